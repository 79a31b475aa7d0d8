// The native file system's volume questions, answered from the kernel's mount table, statvfs and
// pathconf.
#include "foundation/filesystem/FNFileSystem.h"

#include "foundation/components/TranslatedText.h"
#include "foundation/filesystem/ArchiveUrl.h"
#include "foundation/filesystem/IArchiveManager.h"
#include "foundation/filesystem/NativeItem.h"
#include "foundation/filesystem/linux/MountTable.h"

#include <climits>
#include <dirent.h>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Morvellan {

using NativeItem::NativeArg;
using NativeItem::nativeOf;
using NativeItem::Text;

namespace {

// The resolved text of the path, or of its parent when it does not exist yet.
std::string resolvedText(FNPath& path)
{
	Text text(path);
	if (text.empty())
		return {};
	return MountTable::resolve(text.text);
}

bool findVolume(FPath* path, std::vector<MountTable::Mount>& mounts, const MountTable::Mount*& volume)
{
	NativeArg native = nativeOf(path);
	if (!native)
		return false;
	std::string resolved = resolvedText(*native);
	if (resolved.empty())
		return false;
	mounts = MountTable::read();
	volume = MountTable::findContaining(mounts, resolved);
	return volume != nullptr;
}

FNPath* newFolderPath(const std::string& text)
{
	return FNPath::newFolderPath(text);
}

bool assignUtf8(String& result, const std::string& text)
{
	String decoded;
	if (!decoded.fromUTF8(text.c_str()))
		return false;
	result.take(decoded);
	return true;
}

} // namespace

void FNFileSystem::getVolumes(std::vector<IPtr<FNPath>>& result, uint32 kindMask)
{
	if (kindMask & kVolumeArchive)
		if (IArchiveManager* manager = ArchiveManagerLink::get())
			manager->collectArchiveRoots(result);
	for (const MountTable::Mount& mount : MountTable::read())
	{
		// Mounts of single files (bind mounts of configuration files) are no volumes.
		struct stat info;
		if (::stat(mount.mountPoint.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
			continue;
		int32 kind = MountTable::kindOf(mount);
		bool wanted = kindMask == kHiddenVolumesOnly ? kind == kVolumeHidden : (kindMask & uint32(kind)) != 0;
		if (!wanted)
			continue;
		FNPath* root = newFolderPath(mount.mountPoint);
		result.emplace_back(root);
		root->release();
	}
}

int32 FNFileSystem::getVolumeKind(FPath* path)
{
	if (ArchiveUrl::isArchiveUrl(path))
		return kVolumeArchive;
	std::vector<MountTable::Mount> mounts;
	const MountTable::Mount* volume = nullptr;
	return findVolume(path, mounts, volume) ? MountTable::kindOf(*volume) : 0;
}

namespace {

const char8* volumeTextContext()
{
	static const FString context = TranslatedText::makeContext(String(__FILE__));
	return context.narrowText();
}

// Made on first use, so that callers during static initialisation find them built.
TranslatedText& volumeKindText(int32 index)
{
	static TranslatedText texts[] = {
		TranslatedText(u"Harddisk", volumeTextContext()),
		TranslatedText(u"Removable Drive", volumeTextContext()),
		TranslatedText(u"Compact Disc", volumeTextContext()),
		TranslatedText(u"Network Drive", volumeTextContext()),
	};
	return texts[index];
}

} // namespace

const char16* FNFileSystem::getVolumeKindText(int32 kind)
{
	switch (kind)
	{
	case kVolumeHarddisk:
		return volumeKindText(0).get();
	case kVolumeRemovable:
		return volumeKindText(1).get();
	case kVolumeCompactDisc:
		return volumeKindText(2).get();
	case kVolumeNetwork:
		return volumeKindText(3).get();
	default:
		return nullptr;
	}
}

FNPath* FNFileSystem::getVolumeRoot(FPath* path)
{
	std::vector<MountTable::Mount> mounts;
	const MountTable::Mount* volume = nullptr;
	if (ArchiveUrl::isArchiveUrl(path) || !findVolume(path, mounts, volume))
		return nullptr;
	return newFolderPath(volume->mountPoint);
}

bool FNFileSystem::getFreeSpace(FPath* path, uint64& freeBytes, uint64* totalBytes)
{
	if (totalBytes)
		*totalBytes = 0;
	if (ArchiveUrl::isArchiveUrl(path))
	{
		freeBytes = 0;
		return true;
	}
	NativeArg native = nativeOf(path);
	std::string resolved = native ? resolvedText(*native) : std::string();
	// The deepest existing folder on the way stands for an item not made yet.
	while (!resolved.empty())
	{
		struct statvfs info;
		if (::statvfs(resolved.c_str(), &info) == 0)
		{
			freeBytes = uint64(info.f_bavail) * info.f_frsize;
			if (totalBytes)
				*totalBytes = uint64(info.f_blocks) * info.f_frsize;
			return true;
		}
		if (resolved == "/")
			break;
		std::string::size_type slash = resolved.rfind('/');
		resolved = slash == 0 ? std::string("/") : resolved.substr(0, slash);
	}
	freeBytes = 0x7FFFFFFF;
	return false;
}

bool FNFileSystem::getVolumeName(FPath* path, String& name)
{
	if (ArchiveUrl::isArchiveUrl(path))
		return ArchiveUrl::getArchiveRootUrl(path, name);
	std::vector<MountTable::Mount> mounts;
	const MountTable::Mount* volume = nullptr;
	if (!findVolume(path, mounts, volume))
		return false;
	// The file system's label when it has one, else the mount point's last component.
	if (volume->source.rfind("/dev/", 0) == 0)
	{
		char8 device[PATH_MAX];
		if (::realpath(volume->source.c_str(), device))
		{
			std::string labels = "/dev/disk/by-label";
			if (DIR* listing = ::opendir(labels.c_str()))
			{
				std::string label;
				while (dirent* entry = ::readdir(listing))
				{
					char8 target[PATH_MAX];
					std::string link = labels + "/" + entry->d_name;
					if (entry->d_name[0] != '.' && ::realpath(link.c_str(), target) &&
						std::string(target) == device)
					{
						label = entry->d_name;
						break;
					}
				}
				::closedir(listing);
				if (!label.empty() && assignUtf8(name, label))
					return true;
			}
		}
	}
	const std::string& root = volume->mountPoint;
	return assignUtf8(name, root == "/" ? root : root.substr(root.rfind('/') + 1));
}

bool FNFileSystem::isFileSizeLimited(FNPath* path)
{
	if (!path)
		return true;
	std::string resolved = resolvedText(*path);
	struct statvfs info;
	while (!resolved.empty() && ::statvfs(resolved.c_str(), &info) != 0)
	{
		if (resolved == "/")
			return true;
		std::string::size_type slash = resolved.rfind('/');
		resolved = slash == 0 ? std::string("/") : resolved.substr(0, slash);
	}
	if (resolved.empty())
		return true;
	// Files of 4 GB and more need more than 32 bits of size; unknown counts as limited.
	long bits = ::pathconf(resolved.c_str(), _PC_FILESIZEBITS);
	return bits <= 32;
}

bool FNFileSystem::getDiskId(FPath* path, String& id)
{
	std::vector<MountTable::Mount> mounts;
	const MountTable::Mount* volume = nullptr;
	if (!findVolume(path, mounts, volume) || volume->source.empty())
		return false;
	const std::string& source = volume->source;
	return assignUtf8(id, source.rfind("/dev/", 0) == 0 ? source.substr(5) : source);
}

bool FNFileSystem::getWholeDiskId(FPath* path, String& id)
{
	std::vector<MountTable::Mount> mounts;
	const MountTable::Mount* volume = nullptr;
	if (!findVolume(path, mounts, volume) || volume->source.empty())
		return false;
	const std::string& source = volume->source;
	if (source.rfind("/dev/", 0) != 0)
		return assignUtf8(id, source);
	// A partition's sysfs folder lies inside its disk's folder: sda1 belongs to sda, nvme0n1p2 to
	// nvme0n1.
	std::string device = source.substr(5);
	std::string sysfs = "/sys/dev/block/" + std::to_string(volume->major) + ":" + std::to_string(volume->minor);
	struct stat info;
	if (::stat((sysfs + "/partition").c_str(), &info) == 0)
	{
		char8 parent[PATH_MAX];
		if (::realpath((sysfs + "/..").c_str(), parent))
		{
			std::string disk = parent;
			device = disk.substr(disk.rfind('/') + 1);
		}
	}
	return assignUtf8(id, device);
}

} // namespace Morvellan
