// Saving through a synced temporary file and an atomic rename.
#include "foundation/filesystem/FSafeSave.h"

#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/stream/FFileStream.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {

FSafeSave::FSafeSave(FNPath* targetPath) : target(targetPath) {}

FSafeSave::~FSafeSave()
{
	abandon();
}

namespace {

// The file a save replaces: a symbolic link is followed to its target (also a missing one), so that the
// link stays and the file it names gets the new content. Relative link texts count from the link's folder.
std::string fileToReplace(const std::string& path)
{
	std::string current = path;
	for (int depth = 0; depth < 40; ++depth)
	{
		struct stat info;
		if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
			return current;
		std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
		ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
		if (length <= 0 || static_cast<std::size_t>(length) >= link.size())
			return current;
		link.resize(static_cast<std::size_t>(length));
		if (link[0] == '/')
			current = link;
		else
			current = current.substr(0, current.rfind('/') + 1) + link;
	}
	return current; // a loop of links: the rename then fails as the open would
}

} // namespace

FStream* FSafeSave::open(int32* error)
{
	if (stream)
		return stream;
	char8 text[FNPath::kNativePathBytes];
	if (!target)
		return nullptr;
	target->getNativePath(text);
	FNFileSystem& fileSystem = FNFileSystem::instance();
	errno = 0;
	if (!text[0] || !fileSystem.createFolder(target))
	{
		if (error)
			*error = text[0] ? (errno ? errno : EIO) : ENAMETOOLONG;
		return nullptr;
	}

	std::string path = fileToReplace(text);
	std::string::size_type slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
	std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	// Hidden and unique beside the file it replaces, so that the rename stays on one file system.
	std::string pattern = folder + "." + name + ".save-XXXXXX";
	int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
	if (descriptor < 0)
	{
		if (error)
			*error = errno;
		return nullptr;
	}
	// The new file keeps the owner and the permissions of the one it replaces (owner first: a change of
	// owner clears the set-id bits). Only a privileged process may give a file away; others keep their own.
	struct stat info;
	if (::stat(path.c_str(), &info) == 0)
	{
		if (::fchown(descriptor, info.st_uid, info.st_gid) != 0)
		{
			[[maybe_unused]] int groupOnly = ::fchown(descriptor, static_cast<uid_t>(-1), info.st_gid);
		}
		::fchmod(descriptor, info.st_mode & 07777);
	}
	else
	{
		mode_t mask = ::umask(0);
		::umask(mask);
		::fchmod(descriptor, 0666 & ~mask);
	}
	FILE* file = ::fdopen(descriptor, "wb+");
	if (!file)
	{
		if (error)
			*error = errno;
		::close(descriptor);
		::unlink(pattern.c_str());
		return nullptr;
	}
	temporaryText = pattern;
	replacedText = path;
	stream = new FFileStream(FFileSystem::kModeReadWrite);
	stream->setPathObject(static_cast<FPath*>(target->clone()));
	stream->setFileType(target->peekFileType());
	stream->attachFile(file);
	return stream;
}

bool FSafeSave::commit(int32* error)
{
	if (!stream)
		return false;
	// flush writes the buffer and syncs the file: the content is on disk before it replaces anything.
	bool ok = stream->flush();
	ok = stream->close() && ok;
	int32 failure = stream->getErrorCode(true);
	if (ok && std::rename(temporaryText.c_str(), replacedText.c_str()) != 0)
	{
		failure = errno;
		ok = false;
	}
	if (!ok)
	{
		if (error)
			*error = failure ? failure : EIO;
		abandon();
		return false;
	}
	stream->release();
	stream = nullptr;
	temporaryText.clear();
	// The rename itself is made durable by syncing the folder that holds it.
	std::string path = replacedText;
	std::string folder = path.substr(0, path.rfind('/') + 1);
	int folderDescriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folderDescriptor >= 0)
	{
		::fsync(folderDescriptor);
		::close(folderDescriptor);
	}
	return true;
}

void FSafeSave::abandon()
{
	if (stream)
	{
		stream->close();
		stream->release();
		stream = nullptr;
	}
	if (!temporaryText.empty())
	{
		::unlink(temporaryText.c_str());
		temporaryText.clear();
	}
}

} // namespace Morvellan
