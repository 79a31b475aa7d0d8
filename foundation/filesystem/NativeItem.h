// Small helpers shared by the native file system's sources: the native path behind a path
// argument, its UTF-8 text for system calls and the archive side of archive-URL paths.
#pragma once

#include "foundation/base/objects/IPtr.h"
#include "foundation/path/FNPath.h"

#include <utility>

namespace Morvellan {

class FFileSystem;

namespace NativeItem {

// The native path behind a path argument, alive for the holder's lifetime: a native path itself (no
// reference added), or one made from a "file" URL's file part with its escapes decoded. Null for
// every other path. Converts only as a named holder, so that a made path cannot be left dangling.
class NativeArg
{
public:
	NativeArg() = default;
	explicit NativeArg(FNPath* borrowed) : path(borrowed) {}
	explicit NativeArg(IPtr<FNPath> made) : held(std::move(made)), path(held.get()) {}

	operator FNPath*() const& { return path; }
	operator FNPath*() const&& = delete;
	FNPath* operator->() const { return path; }
	FNPath& operator*() const { return *path; }
	FNPath* get() const { return path; }

private:
	IPtr<FNPath> held;
	FNPath* path = nullptr;
};

NativeArg nativeOf(FPath* path);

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
