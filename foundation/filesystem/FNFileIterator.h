// Lists the entries of one folder on disk: the folder is read once, entries are examined only when
// asked for. Entries come with their kind (file, folder, link, package), hidden flag and size, names
// in precomposed form (bytes that are not UTF-8 shown as U+FFFD) while each path keeps the bytes that reach
// the entry on disk; "." and "..", dangling links and special files are passed over.
#pragma once

#include "foundation/filesystem/FFileIterator.h"

#include <dirent.h>
#include <string>

namespace Morvellan {

class FNPath;

class FNFileIterator : public FFileIterator
{
public:
	FNFileIterator(FNPath* folder, bool resolveAliases, bool skipTypeDetection);
	~FNFileIterator() override;

	MORV_TYPE_TEST(FNFileIterator, FFileIterator)

	FPath* current() override;
	FPath* next() override;
	void first() override { cursor = 1; }

	// Directory entries read, -1 when the folder could not be read.
	int32 getCount() const { return count; }

private:
	FNPath* entry;
	std::string folderText; // native text of the folder, ending with "/"
	[[maybe_unused]] bool resolveAliases;
	bool skipTypeDetection;
	int32 cursor = 1;
	int32 count = -1;
	dirent** entries = nullptr;
};

} // namespace Morvellan
