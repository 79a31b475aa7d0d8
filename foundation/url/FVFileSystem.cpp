// The virtual file system: choosing the inner file system, mapping paths below the root, and the
// operations guarded by the presence of an inner file system and the writable flag.
#include "foundation/url/FVFileSystem.h"

#include "foundation/base/objects/IPtr.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/ProgressHook.h"
#include "foundation/url/FVFileIterator.h"
#include "foundation/url/FVfsHandler.h"

#include <vector>

namespace Morvellan {

MetaClass FVFileSystem::metaClassRecord("FVFileSystem", nullptr, nullptr, &FFileSystem::metaClassRecord, 0);

namespace {

constexpr char16 kSlash = u'/';

// The non-empty components of the path's full text.
std::vector<String> componentsOf(const FPath& path)
{
	String full;
	path.getFullPath(full);
	std::vector<String> components;
	int32 n = full.length();
	int32 start = 0;
	for (int32 i = 0; i <= n; ++i)
	{
		if (i < n && full.getChar16(i) != kSlash)
			continue;
		if (i > start)
		{
			String component;
			full.extract(component, start, i - start);
			components.push_back(component);
		}
		start = i + 1;
	}
	return components;
}

bool isParentComponent(const String& component)
{
	return component.length() == 2 && component.getChar16(0) == u'.' && component.getChar16(1) == u'.';
}

// Holds a mapped path for one call.
using Mapped = OPtr<FPath>;

} // namespace

// ---- construction ------------------------------------------------------------------------------

FVFileSystem::FVFileSystem(FPath* path, bool readOnly)
: modeFlags(static_cast<uint8>(readOnly ? kModeAlways : kModeAlways | kModeWritable))
{
	if (!path)
		return;
	sourcePath = static_cast<FPath*>(path->clone());
	if (!sourcePath || !sourcePath->isTypeOf("FNPath", true))
		return;
	FNFileSystem& native = FNFileSystem::instance();
	if (native.isFolder(sourcePath))
	{
		inner = &native;
		nativeInner = true;
		root = static_cast<FNPath*>(sourcePath->clone());
		return;
	}
	if (FVfsHandler* handler = FVfsHandler::findHandler(sourcePath->getFileType()))
	{
		// Only the first matching handler is asked, even when it makes nothing.
		if (VfsCreator creator = handler->getCreator())
			inner = creator(sourcePath);
	}
}

FVFileSystem::FVFileSystem(FFileSystem* fileSystem, bool readOnly)
: inner(fileSystem), modeFlags(static_cast<uint8>(readOnly ? kModeAlways : kModeAlways | kModeWritable))
{
	nativeInner = fileSystem && fileSystem == &FNFileSystem::instance();
}

FVFileSystem::~FVFileSystem()
{
	if (sourcePath)
		sourcePath->release();
	if (inner && !nativeInner)
		inner->release();
	if (root)
		root->release();
}

void FVFileSystem::setWritable(bool writable)
{
	if (writable)
		modeFlags = static_cast<uint8>(modeFlags | kModeWritable);
	else
		modeFlags = static_cast<uint8>(modeFlags & ~kModeWritable);
}

// ---- paths -------------------------------------------------------------------------------------

FPath* FVFileSystem::mapPath(FPath* path) const
{
	if (!path)
		return nullptr;
	if (!root)
		return static_cast<FPath*>(path->clone());
	std::vector<String> components = componentsOf(*path);
	for (const String& component : components)
		if (isParentComponent(component))
			return nullptr;
	// Always a copy: operations may change the path they are given (rename sets its name).
	auto* mapped = static_cast<FNPath*>(root->clone());
	if (path->isRoot())
		return mapped;
	for (std::size_t i = 0; i < components.size(); ++i)
	{
		bool last = i + 1 == components.size();
		int32 kind = (last && path->getKindWord() == FPath::kFile) ? FPath::kFile : FPath::kFolder;
		mapped->descend(components[i], kind);
	}
	return mapped;
}

FPath* FVFileSystem::unmapPath(FPath* path) const
{
	if (!path)
		return nullptr;
	if (!root)
		return static_cast<FPath*>(path->clone());
	String rootText;
	root->getFullPath(rootText);
	String folderPart(path->getPath());
	int32 at = rootText.isEmpty() ? -1 : folderPart.findNext(0, rootText);
	if (at >= 0)
		folderPart.remove(at, rootText.length());
	return new FPath(path->getName(), folderPart, path->isFolder() ? FPath::kFolder : FPath::kFile);
}

bool FVFileSystem::copyFolder(FFileSystem* source, FPath* folder, FFileSystem* target, ProgressHook* progress)
{
	if (!source || !target)
		return false;
	if (progress)
		progress->begin();
	bool ok = true;
	OPtr<FFileIterator> iterator = source->createIterator(folder, true, true);
	if (!iterator)
		ok = false;
	while (ok)
	{
		FPath* item = iterator ? iterator->next() : nullptr;
		if (!item)
			break;
		if (item->isFolder())
		{
			// The iterator's entry changes with its next call: the walk below uses a copy.
			OPtr<FPath> subfolder = static_cast<FPath*>(item->clone());
			ok = (target->exists(subfolder) || target->createFolder(subfolder)) &&
				 copyFolder(source, subfolder, target, progress);
		}
		else
		{
			ok = copyBetween(source, item, target, item, progress, true, nullptr) != nullptr;
		}
	}
	if (progress)
		progress->end();
	return ok;
}

// ---- operations --------------------------------------------------------------------------------

FStream* FVFileSystem::createFile(FPath* path, int32 mode, int32* error)
{
	if (!canWrite())
		return nullptr;
	Mapped mapped = mapPath(path);
	return mapped ? inner->createFile(mapped, mode, error) : nullptr;
}

FStream* FVFileSystem::openFile(FPath* path, int32 mode, int32* error)
{
	if (!inner)
		return nullptr;
	Mapped mapped = mapPath(path);
	return mapped ? inner->openFile(mapped, mode, error) : nullptr;
}

bool FVFileSystem::closeStream(FStream* stream)
{
	return inner ? inner->closeStream(stream) : false;
}

bool FVFileSystem::deleteFile(FPath* path)
{
	if (!canWrite())
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->deleteFile(mapped);
}

bool FVFileSystem::exists(FPath* path)
{
	if (!inner)
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->exists(mapped);
}

bool FVFileSystem::rename(FPath* path, const ConstString& newName)
{
	if (!canWrite())
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->rename(mapped, newName);
}

bool FVFileSystem::move(FPath* source, FPath* destination, bool updateSource)
{
	if (!canWrite())
		return false;
	Mapped from = mapPath(source);
	Mapped to = mapPath(destination);
	return from && to && inner->move(from, to, updateSource);
}

FPath* FVFileSystem::copy(FPath* source, FPath* destination, ProgressHook* progress, int32* error)
{
	if (!inner)
		return nullptr;
	Mapped from = mapPath(source);
	Mapped to = mapPath(destination);
	if (!from || !to)
		return nullptr;
	FPath* copied = inner->copy(from, to, progress, error);
	// The inner copy answers its own path (the mapped one, or one it made for the caller).
	if (copied && copied != to.get())
		copied->release();
	return copied ? destination : nullptr;
}

bool FVFileSystem::createFolder(FPath* path)
{
	if (!canWrite())
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->createFolder(mapped);
}

bool FVFileSystem::setCurrentFolder(FPath* path)
{
	if (!inner)
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->setCurrentFolder(mapped);
}

bool FVFileSystem::getVolumeName(FPath* path, String& name)
{
	if (!inner)
	{
		name.assign(ConstString(u""));
		return false;
	}
	Mapped mapped = mapPath(path);
	return mapped && inner->getVolumeName(mapped, name);
}

bool FVFileSystem::deleteFolder(FPath* path, bool recursive)
{
	if (!canWrite())
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->deleteFolder(mapped, recursive);
}

bool FVFileSystem::getFileTimes(FPath* path, CmTime& modified, CmTime& created)
{
	if (!inner)
		return false;
	Mapped mapped = mapPath(path);
	return mapped && inner->getFileTimes(mapped, modified, created);
}

int64 FVFileSystem::getFileSize(FPath* path)
{
	if (!inner)
		return 0;
	Mapped mapped = mapPath(path);
	return mapped ? inner->getFileSize(mapped) : 0;
}

int64 FVFileSystem::getStreamSize(FStream* stream)
{
	return inner ? inner->getStreamSize(stream) : 0;
}

bool FVFileSystem::makeLegalName(String& name, char16 replacement, bool trim)
{
	return inner ? inner->makeLegalName(name, replacement, trim) : false;
}

FFileIterator* FVFileSystem::createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection)
{
	if (!exists(folder))
		return nullptr;
	return new FVFileIterator(this, folder, resolveAliases, skipTypeDetection);
}

} // namespace Morvellan
