// Saving a file without risking the only copy: the new content goes to a temporary file in the
// same folder, is synced, and then replaces the old file in one rename. A failed save leaves the
// old file as it was and removes only the temporary file. A target that is a symbolic link stays one:
// the file it leads to is replaced, keeping its owner and permissions.
#pragma once

#include "foundation/base/objects/IPtr.h"
#include "foundation/path/FNPath.h"

namespace Morvellan {

class FFileStream;
class FStream;

class FSafeSave
{
public:
	explicit FSafeSave(FNPath* target);
	FSafeSave(const FSafeSave&) = delete;
	FSafeSave& operator=(const FSafeSave&) = delete;
	// Abandons a save that was not committed.
	~FSafeSave();

	// The stream to write the new content to (owned by the save), or null with the system error
	// number in error (may be null). Missing folders of the target are created.
	FStream* open(int32* error = nullptr);
	// Writes out and syncs the content, closes it and puts it in place of the target. False when
	// any of these failed; the target is then untouched and the temporary file gone.
	bool commit(int32* error = nullptr);
	// Removes the temporary file; the target is untouched.
	void abandon();

	const FNPath* getTarget() const { return target; }

private:
	IPtr<FNPath> target;
	std::string temporaryText;
	// The target, or the file its symbolic links lead to.
	std::string replacedText;
	FFileStream* stream = nullptr;
};

} // namespace Morvellan
