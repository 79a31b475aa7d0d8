// The freedesktop.org trash layout: <trash>/files/<name> holds the item, <trash>/info/<name>.trashinfo
// records where it came from and when. The info record is made first with O_EXCL, which reserves the
// name against other programs trashing at the same moment.
#include "foundation/filesystem/linux/Trash.h"

#include "foundation/filesystem/linux/MountTable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan::Trash {

namespace {

bool makeFolder(const std::string& path, mode_t mode)
{
	if (::mkdir(path.c_str(), mode) == 0)
		return true;
	struct stat info;
	return errno == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolders(const std::string& path, mode_t mode)
{
	for (std::string::size_type at = 1; at < path.size(); ++at)
		if (path[at] == '/' && !makeFolder(path.substr(0, at), mode))
			return false;
	return makeFolder(path, mode);
}

std::string homeTrash()
{
	const char8* data = std::getenv("XDG_DATA_HOME");
	if (data && data[0] == '/')
		return std::string(data) + "/Trash";
	const char8* home = std::getenv("HOME");
	if (home && home[0] == '/')
		return std::string(home) + "/.local/share/Trash";
	return {};
}

std::string percentEncoded(const std::string& path)
{
	static const char8 kHex[] = "0123456789ABCDEF";
	std::string result;
	for (unsigned char c : path)
	{
		bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
					 c == '-' || c == '_' || c == '.' || c == '~';
		if (plain)
			result += static_cast<char8>(c);
		else
		{
			result += '%';
			result += kHex[c >> 4];
			result += kHex[c & 15];
		}
	}
	return result;
}

bool writeAll(int descriptor, const std::string& text)
{
	std::size_t done = 0;
	while (done < text.size())
	{
		ssize_t put = ::write(descriptor, text.data() + done, text.size() - done);
		if (put < 0 && errno == EINTR)
			continue;
		if (put <= 0)
			return false;
		done += static_cast<std::size_t>(put);
	}
	return true;
}

bool renameNoReplace(const std::string& from, const std::string& to, bool& taken)
{
	taken = false;
	if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
		return true;
	if (errno == EEXIST)
	{
		taken = true;
		return false;
	}
	if (errno != EINVAL && errno != ENOSYS)
		return false;
	// File systems without the no-replace flag: check first, accepting the small race.
	struct stat info;
	if (::lstat(to.c_str(), &info) == 0)
	{
		taken = true;
		return false;
	}
	return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

Result moveToTrash(const char8* nativePath, const std::tm& deletedAt)
{
	if (!nativePath || nativePath[0] != '/')
		return Result::failed;
	struct stat item;
	if (::lstat(nativePath, &item) != 0)
		return Result::failed;

	std::string path = nativePath;
	std::string::size_type slash = path.rfind('/');
	std::string name = path.substr(slash + 1);
	if (name.empty() || name == "." || name == "..")
		return Result::failed;
	// The item itself is never resolved (a link goes to the trash, not its target); its folder is.
	std::string folder = MountTable::resolve(slash == 0 ? std::string("/") : path.substr(0, slash));
	if (folder.empty())
		return Result::failed;
	std::string absolute = (folder == "/" ? "" : folder) + "/" + name;

	// The home trash when the item shares its file system, else the trash at the top of its volume.
	std::string trash = homeTrash();
	std::string recordedPath = absolute;
	struct stat trashInfo;
	bool home = !trash.empty() && makeFolders(trash, 0700) && ::stat(trash.c_str(), &trashInfo) == 0 &&
				trashInfo.st_dev == item.st_dev;
	if (!home)
	{
		std::vector<MountTable::Mount> mounts = MountTable::read();
		const MountTable::Mount* volume = MountTable::findContaining(mounts, absolute);
		if (!volume)
			return Result::failed;
		const std::string& top = volume->mountPoint;
		trash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(::getuid());
		if (!makeFolder(trash, 0700) || ::stat(trash.c_str(), &trashInfo) != 0 || trashInfo.st_dev != item.st_dev)
			return Result::failed;
		// Records in a volume's trash name the item relative to the volume's top.
		recordedPath = top == "/" ? absolute.substr(1) : absolute.substr(top.size() + 1);
	}
	std::string files = trash + "/files";
	std::string infos = trash + "/info";
	if (!makeFolder(files, 0700) || !makeFolder(infos, 0700))
		return Result::failed;

	std::string target = files + "/" + name;
	std::string record = infos + "/" + name + ".trashinfo";
	struct stat existing;
	if (::lstat(target.c_str(), &existing) == 0)
		return Result::nameTaken;

	int descriptor = ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
	if (descriptor < 0)
		return errno == EEXIST ? Result::nameTaken : Result::failed;
	char8 date[96];
	std::snprintf(date, sizeof(date), "%04d-%02d-%02dT%02d:%02d:%02d", deletedAt.tm_year + 1900, deletedAt.tm_mon + 1,
				  deletedAt.tm_mday, deletedAt.tm_hour, deletedAt.tm_min, deletedAt.tm_sec);
	std::string text = "[Trash Info]\nPath=" + percentEncoded(recordedPath) + "\nDeletionDate=" + date + "\n";
	bool written = writeAll(descriptor, text);
	if (::close(descriptor) != 0)
		written = false;
	if (!written)
	{
		::unlink(record.c_str());
		return Result::failed;
	}

	bool taken = false;
	if (!renameNoReplace(path, target, taken))
	{
		::unlink(record.c_str());
		return taken ? Result::nameTaken : Result::failed;
	}
	return Result::moved;
}

} // namespace Morvellan::Trash
