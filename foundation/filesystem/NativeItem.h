// Small helpers shared by the native file system's sources: the native path behind a path
// argument, its UTF-8 text for system calls and the archive side of archive-URL paths.
#pragma once

#include "foundation/base/IPtr.h"
#include "foundation/path/FNPath.h"

namespace Morvellan {

class FFileSystem;

namespace NativeItem {

// The path as a native path (no reference added), or null for paths of other classes.
inline FNPath* nativeOf(FPath* path)
{
	return path && path->isTypeOf("FNPath", true) ? static_cast<FNPath*>(path) : nullptr;
}

// The native text of a path in a stack buffer; empty when it does not fit.
struct Text
{
	explicit Text(const FNPath& path) { path.getNativePath(text); }
	bool empty() const { return text[0] == 0; }
	operator const char8*() const { return text; }

	char8 text[FNPath::kNativePathBytes];
};

// The archive file system that holds an archive-URL path and the path inside it.
struct ArchiveSide
{
	FFileSystem* fileSystem = nullptr;
	IPtr<FPath> inner;
};
// False when no archive manager is installed or it does not know the archive.
bool findArchiveSide(FPath* path, ArchiveSide& side);

} // namespace NativeItem

} // namespace Morvellan
