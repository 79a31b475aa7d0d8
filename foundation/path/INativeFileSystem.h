// The questions a native path puts to the native file system, which lives in the file-system area
// above this one and installs itself here when it is built.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class ConstString;
class String;
class FPath;
class FStream;

class INativeFileSystem
{
public:
	virtual ~INativeFileSystem() = default;

	// Archive roots, else exactly "/".
	virtual bool isRootText(const ConstString& text) = 0;
	// False for a folder part beginning with ".."; true for archive paths and for "/..." folders.
	virtual bool isAbsolutePath(const FPath* path) = 0;
	// Trims when asked, cuts to 1024 characters and replaces "/", "*", "?", tab, line feed and
	// carriage return; true when anything changed.
	virtual bool makeLegalName(String& name, char16 replacement, bool trim) = 0;
	// Replaces "?" and "*" in a folder part; true when anything changed.
	virtual bool makeLegalFolderPart(String& folderPart, char16 replacement) = 0;
	// Sets the kind of a path whose kind word is marked undetermined, from the disk.
	virtual bool determineKind(FPath* path) = 0;
	virtual bool isFolder(FPath* path) = 0;
	virtual bool exists(FPath* path) = 0;
	virtual bool createFolder(FPath* path) = 0;
	// The stream belongs to the caller and goes back through closeStream.
	virtual FStream* openFile(FPath* path, int32 mode, int32* error) = 0;
	virtual bool closeStream(FStream* stream) = 0;
};

namespace NativeFileSystem {

// The process-wide native file system, null while none exists.
INativeFileSystem* get();
// Called by the native file system's constructor and, with null, by its destructor.
void install(INativeFileSystem* fileSystem);

} // namespace NativeFileSystem

} // namespace Morvellan
