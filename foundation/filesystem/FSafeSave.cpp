// Saving through a synced temporary file and an atomic rename.
#include "foundation/filesystem/FSafeSave.h"

#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/stream/FFileStream.h"

#include <cerrno>
#include <cstdio>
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

FStream* FSafeSave::open(int32* error)
{
	if (stream)
		return stream;
	char8 text[FNPath::kNativePathBytes];
	if (!target)
		return nullptr;
	target->getNativePath(text);
	FNFileSystem& fileSystem = FNFileSystem::instance();
	if (!text[0] || !fileSystem.createFolder(target))
		return nullptr;

	std::string path = text;
	std::string::size_type slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
	std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	// Hidden and unique beside the target, so that the rename stays on one file system.
	std::string pattern = folder + "." + name + ".save-XXXXXX";
	int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
	if (descriptor < 0)
	{
		if (error)
			*error = errno;
		return nullptr;
	}
	// The new file keeps the permissions of the one it replaces.
	struct stat info;
	if (::stat(text, &info) == 0)
		::fchmod(descriptor, info.st_mode & 07777);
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
	char8 text[FNPath::kNativePathBytes];
	target->getNativePath(text);
	if (ok && (!text[0] || std::rename(temporaryText.c_str(), text) != 0))
	{
		failure = text[0] ? errno : ENAMETOOLONG;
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
	std::string path = text;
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
