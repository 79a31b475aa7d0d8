// Iterator of a virtual file system: lists a folder through the inner file system's iterator and
// hands out its entries as paths relative to the virtual file system's root.
#pragma once

#include "foundation/filesystem/FFileIterator.h"

namespace Morvellan {

class FVFileSystem;

class FVFileIterator : public FFileIterator
{
public:
	// The virtual file system must outlive the iterator.
	FVFileIterator(FVFileSystem* fileSystem, FPath* folder, bool resolveAliases, bool skipTypeDetection);
	~FVFileIterator() override;

	MORV_TYPE_TEST(FVFileIterator, FFileIterator)

	FPath* current() override { return currentItem; }
	FPath* next() override;
	void first() override;

private:
	FVFileSystem* fileSystem;
	FFileIterator* innerIterator = nullptr;
	FPath* currentItem = nullptr;
	FPath* mappedFolder = nullptr;
};

} // namespace Morvellan
