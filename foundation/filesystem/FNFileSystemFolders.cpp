// The native file system's folder operations: creating, deleting without following links,
// copying trees, trashing, searching and name-case correction.
#include "foundation/filesystem/FNFileSystem.h"

#include "foundation/filesystem/ArchiveUrl.h"
#include "foundation/filesystem/FNFileIterator.h"
#include "foundation/filesystem/FNFolderWalker.h"
#include "foundation/filesystem/NativeItem.h"
#include "foundation/filesystem/linux/Trash.h"
#include "foundation/path/linux/ProgramFolders.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {

using NativeItem::NativeArg;
using NativeItem::nativeOf;
using NativeItem::Text;

namespace {

std::atomic<FNFileSystem::LocalTimeSource> timeSource{nullptr};

std::tm localTimeNow()
{
	if (FNFileSystem::LocalTimeSource source = timeSource.load())
		return source();
	std::time_t now = std::time(nullptr);
	std::tm result = {};
	::localtime_r(&now, &result);
	return result;
}

// Deletes the contents of an open folder, then the folder, through descriptors relative to their
// parent so that no symbolic link met on the way is ever followed (a link is removed, not entered).
bool removeTree(int parent, const char8* name)
{
	int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (folder < 0)
		return false;
	DIR* listing = ::fdopendir(folder);
	if (!listing)
	{
		::close(folder);
		return false;
	}
	bool ok = true;
	while (ok)
	{
		errno = 0;
		dirent* entry = ::readdir(listing);
		if (!entry)
		{
			ok = errno == 0;
			break;
		}
		if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
			continue;
		struct stat info;
		if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
			ok = false;
		else if (S_ISDIR(info.st_mode))
			ok = removeTree(folder, entry->d_name);
		else
			ok = ::unlinkat(folder, entry->d_name, 0) == 0;
	}
	::closedir(listing);
	return ok && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace

void FNFileSystem::setLocalTimeSource(LocalTimeSource source)
{
	timeSource.store(source);
}

bool FNFileSystem::isFolder(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	if (ArchiveUrl::isArchiveUrl(native))
	{
		NativeItem::ArchiveSide side;
		if (!NativeItem::findArchiveSide(native, side))
			return false;
		side.inner->setKindWord(FPath::kFolder);
		return side.fileSystem->exists(side.inner);
	}
	Text text(*native);
	struct stat info;
	if (text.empty() || ::stat(text, &info) != 0 || !S_ISDIR(info.st_mode))
		return false;
	// A package is a folder too; it keeps its kind.
	if (!native->isPackage())
		native->setKindWord(FPath::kFolder);
	return true;
}

bool FNFileSystem::determineKind(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	if (!(native->getKindWord() & FPath::kKindUndetermined))
		return true;
	Text text(*native);
	if (text.empty())
		return false;
	struct stat info;
	struct stat linkInfo;
	bool isLink = ::lstat(text, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
	if (::stat(text, &info) == 0 && S_ISDIR(info.st_mode))
		native->setKindWord(FPath::kFolder);
	else if (::stat(text, &info) == 0 && S_ISREG(info.st_mode))
		native->setKindWord(FPath::kFile);
	else if (!isLink)
		return false;
	if (isLink)
		native->setKindWord(FPath::kLink);
	else if (native->getKindWord() == FPath::kFolder && ProgramFolders::isPackage(text))
		native->setKindWord(FPath::kPackage);
	return true;
}

bool FNFileSystem::createFolder(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native || native->getPath().isEmpty())
		return false;
	if (native->isFile())
	{
		FNPath holder(*native);
		holder.ascend();
		return createFolder(&holder);
	}
	if (isFolder(native))
		return true;
	if (native->isRoot())
		return false;
	FNPath parent(*native);
	parent.ascend();
	if (!createFolder(&parent))
		return false;
	Text text(*native);
	if (text.empty())
		return false;
	// Another thread or program may have made it since the check above.
	if (::mkdir(text, 0777) != 0 && !(errno == EEXIST && isFolder(native)))
		return false;
	if (!native->isPackage())
		native->setKindWord(FPath::kFolder);
	return true;
}

bool FNFileSystem::setCurrentFolder(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text text(*native);
	return !text.empty() && ::chdir(text) == 0;
}

bool FNFileSystem::deleteFolder(FPath* path, bool recursive)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	Text text(*native);
	if (text.empty())
		return false;
	if (recursive)
		return removeTree(AT_FDCWD, text);
	return ::rmdir(text) == 0;
}

bool FNFileSystem::removeEmptySubfolders(FPath* folder)
{
	IPtr<FFileIterator> iterator = createIterator(folder, false, true);
	if (!iterator)
		return false;
	iterator->release(); // the pointer keeps the only reference
	bool onlyEmptyFolders = true;
	while (FPath* entry = iterator->next())
	{
		if (entry->getKindWord() != FPath::kFolder)
		{
			onlyEmptyFolders = false;
			continue;
		}
		FNPath subfolder(*static_cast<FNPath*>(entry));
		if (!removeEmptySubfolders(&subfolder) || !deleteFolder(&subfolder, false))
			onlyEmptyFolders = false;
	}
	return onlyEmptyFolders;
}

bool FNFileSystem::isFolderEmpty(FPath* folder)
{
	FFileIterator* iterator = createIterator(folder, false, true);
	if (!iterator)
		return false;
	bool empty = iterator->current() == nullptr;
	iterator->release();
	return empty;
}

bool FNFileSystem::copyFolderContents(FPath* source, FPath* destination, int32 depth, bool overwrite)
{
	NativeArg target = nativeOf(destination);
	FFileIterator* iterator = target ? createIterator(source, true, true) : nullptr;
	if (!iterator)
		return false;
	bool ok = true;
	while (FPath* entry = iterator->next())
	{
		if (entry->getKindWord() == FPath::kFolder)
		{
			if (depth == 0)
				continue;
			FNPath entryCopy(*static_cast<FNPath*>(entry));
			FNPath folder(entry->getName(), *target, FPath::kFolder);
			if (!createFolder(&folder) ||
				!copyFolderContents(&entryCopy, &folder, depth < 0 ? -1 : depth - 1, overwrite))
				ok = false;
		}
		else if (entry->getKindWord() == FPath::kFile)
		{
			FNPath file(entry->getName(), *target, FPath::kFile);
			FPath* copied = copyFile(entry, &file, nullptr, overwrite);
			if (!copied)
				ok = false;
			else if (copied != &file)
				copied->release();
		}
	}
	iterator->release();
	return ok;
}

bool FNFileSystem::copyFolderStructure(FPath* source, FPath* destination)
{
	NativeArg from = nativeOf(source);
	NativeArg to = nativeOf(destination);
	if (!from || !to)
		return false;
	bool destinationInside = to->isDescendantOf(from);
	FNFolderWalker walker(from);
	while (FPath* entry = walker.next())
	{
		if (entry->getKindWord() != FPath::kFolder)
			continue;
		if (destinationInside && (entry->isEqual(to) || entry->isDescendantOf(to)))
			continue;
		// The names from this folder up to the source, nearest last.
		std::vector<String> names;
		FNPath up(*static_cast<FNPath*>(entry));
		while (!up.isEqual(from))
		{
			names.push_back(up.getName());
			if (!up.ascend())
				return false;
		}
		FNPath target(*to);
		target.setKindWord(FPath::kFolder);
		for (auto name = names.rbegin(); name != names.rend(); ++name)
			target.descend(*name, FPath::kFolder);
		createFolder(&target);
	}
	return true;
}

bool FNFileSystem::renameForTrash(FNPath& item)
{
	std::tm now = localTimeNow();
	String name(item.getName());
	String extension;
	int32 dot = name.findPrevChar16(-1, u'.');
	if (dot > 0)
	{
		name.extract(extension, dot);
		name.remove(dot);
	}
	String stamp;
	stamp.printf(" %d-%d-%d", now.tm_hour, now.tm_min, now.tm_sec);
	name.append(stamp);
	name.append(extension);
	return rename(&item, name);
}

bool FNFileSystem::moveToTrash(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native || ArchiveUrl::isArchiveUrl(native))
		return false;
	// Each clash renames the item once; a trash that keeps clashing gives up rather than loop.
	for (int32 attempt = 0; attempt < 16; ++attempt)
	{
		Text text(*native);
		if (text.empty())
			return false;
		switch (Trash::moveToTrash(text, localTimeNow()))
		{
		case Trash::Result::moved:
			return true;
		case Trash::Result::failed:
			return false;
		case Trash::Result::nameTaken:
			if (!renameForTrash(*native))
				return false;
			break;
		}
	}
	return false;
}

bool FNFileSystem::findFiles(const ConstString& name, FPath* folder, std::vector<IPtr<FNPath>>& result)
{
	std::vector<IPtr<FNPath>> folders;
	if (FFileIterator* iterator = createIterator(folder, true, true))
	{
		while (FPath* entry = iterator->next())
		{
			auto* native = static_cast<FNPath*>(entry);
			if (entry->getName().compare(name) == 0)
			{
				result.emplace_back(new FNPath(*native));
				result.back()->release();
			}
			uint16 kind = entry->getKindWord();
			if (kind == FPath::kFolder || kind == FPath::kPackage)
			{
				folders.emplace_back(new FNPath(*native));
				folders.back()->release();
			}
		}
		iterator->release();
	}
	if (IdleCallback callback = getIdleCallback())
		callback();
	for (IPtr<FNPath>& subfolder : folders)
		findFiles(name, subfolder, result);
	return !result.empty();
}

bool FNFileSystem::correctNameCase(FPath* path)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	FNPath parent(*native);
	if (!parent.ascend())
		return false;
	FFileIterator* iterator = createIterator(&parent, true, true);
	if (!iterator)
		return false;
	bool found = false;
	while (FPath* entry = iterator->next())
	{
		if (entry->getName().compare(native->getName(), 1) == 0)
		{
			native->setName(entry->getName());
			found = true;
			break;
		}
	}
	iterator->release();
	return found;
}

} // namespace Morvellan
