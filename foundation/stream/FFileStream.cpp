// The stream over an open file.
#include "foundation/stream/FFileStream.h"

#include "foundation/stream/ProgressHook.h"
#include "foundation/stream/FBufferedStream.h"
#include "foundation/stream/FileSpace.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan {

namespace {

FUnknown* createFileStream()
{
	return static_cast<FObject*>(new FFileStream(0));
}

int whence(int32 mode)
{
	switch (mode)
	{
	case 0:
		return SEEK_SET;
	case 1:
		return SEEK_CUR;
	case 2:
		return SEEK_END;
	default:
		return -1;
	}
}

} // namespace

MetaClass FFileStream::metaClassRecord("FFileStream", &createFileStream, nullptr, &FStream::metaClassRecord, 0);

FFileStream::FFileStream(int32 openMode) : openMode(openMode) {}

FFileStream::~FFileStream()
{
	close();
	if (pathObject)
		pathObject->release();
}

tresult FFileStream::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, ISizeableStream::iid.toTUID()))
	{
		*obj = static_cast<ISizeableStream*>(this);
		addRef();
		return resultOk;
	}
	return FStream::queryInterface(id, obj);
}

void FFileStream::adoptPathObject(CmObject* path)
{
	if (pathObject && pathObject != path)
		pathObject->release();
	pathObject = path;
}

void FFileStream::recordError(int32 errnoValue)
{
	if (error == 0)
		error = errnoValue != 0 ? errnoValue : EIO;
}

bool FFileStream::attachFile(FILE* newFile)
{
	if (!newFile || isOpen())
		return false;
	file = newFile;
	lastDirection = -1;
	stdioBuffer = static_cast<char8*>(std::malloc(kStdioBufferSize));
	// Without our buffer the C library picks its own size; the stream still works.
	if (stdioBuffer && std::setvbuf(file, stdioBuffer, _IOFBF, kStdioBufferSize) != 0)
	{
		std::free(stdioBuffer);
		stdioBuffer = nullptr;
	}
	return true;
}

bool FFileStream::attachDescriptor(int32 newDescriptor, int32 newBlockSize)
{
	if (newDescriptor < 0 || isOpen())
		return false;
	descriptor = newDescriptor;
	blockSize = newBlockSize > 0 ? newBlockSize : 0;
	off_t here = ::lseek(descriptor, 0, SEEK_CUR);
	position = here < 0 ? 0 : here;
	preallocated = 0;
	return true;
}

bool FFileStream::close()
{
	bool ok = true;
	if (file)
	{
		// fclose writes what the C stream still buffers; its failure means lost data.
		if (std::fclose(file) != 0)
		{
			recordError(errno);
			ok = false;
		}
		file = nullptr;
		std::free(stdioBuffer);
		stdioBuffer = nullptr;
	}
	if (descriptor >= 0)
	{
		if (::close(descriptor) != 0 && errno != EINTR)
		{
			recordError(errno);
			ok = false;
		}
		descriptor = -1;
	}
	lastDirection = -1;
	return ok;
}

void FFileStream::setProgressHook(ProgressHook* hook, int32)
{
	progressHook = hook;
}

bool FFileStream::moveProgress(int64 count)
{
	if (!progressHook)
		return true;
	if (progressHook->isCancelFlagSet())
		return false;
	int64 unit = progressHook->getScale();
	progressHook->setProgress(static_cast<int32>(progressHook->getProgress() + count / unit));
	return true;
}

int64 FFileStream::readRaw(void* buffer, int64 count)
{
	if (count <= 0 || !buffer || !isOpen())
		return 0;
	if (!moveProgress(count))
		return -1;
	if (descriptor >= 0)
	{
		auto* bytes = static_cast<char8*>(buffer);
		int64 done = 0;
		while (done < count)
		{
			ssize_t got = ::read(descriptor, bytes + done, static_cast<size_t>(count - done));
			if (got < 0)
			{
				if (errno == EINTR)
					continue;
				recordError(errno);
				break;
			}
			if (got == 0)
				break;
			done += got;
		}
		position += done;
		return done;
	}
	if (file)
	{
		if (lastDirection == 2)
			::fseeko(file, 0, SEEK_CUR);
		errno = 0;
		size_t got = std::fread(buffer, 1, static_cast<size_t>(count), file);
		if (std::ferror(file))
			recordError(errno);
		lastDirection = 1;
		return static_cast<int64>(got);
	}
	return 0;
}

int64 FFileStream::writeDescriptor(const void* buffer, int64 count)
{
	bool raw = (openMode & kModeRaw) != 0;
	int64 start = position;
	if (raw && !preallocationUnsupported && preallocated < start + count)
	{
		// Whole 8 MiB steps, enough to hold this write, right after what is already reserved.
		int64 missing = start + count - preallocated;
		int64 bytes = (missing + kPreallocationStep - 1) / kPreallocationStep * kPreallocationStep;
		preallocated += FileSpace::preallocate(descriptor, preallocated, bytes, preallocationUnsupported);
	}
	const auto* bytes = static_cast<const char8*>(buffer);
	int64 done = 0;
	while (done < count)
	{
		ssize_t put = ::write(descriptor, bytes + done, static_cast<size_t>(count - done));
		if (put < 0)
		{
			if (errno == EINTR)
				continue;
			recordError(errno);
			break;
		}
		if (put == 0)
		{
			recordError(EIO);
			break;
		}
		done += put;
	}
	position += done;
	if (raw && done > 0)
	{
		// Bytes that did not reach the disk were not written, whatever write() said.
		if (::fsync(descriptor) != 0)
		{
			recordError(errno);
			return -1;
		}
		FileSpace::dropCachedRange(descriptor, start, done);
	}
	return done;
}

int64 FFileStream::writeRaw(const void* buffer, int64 count)
{
	if (count <= 0 || !buffer || !isOpen())
		return 0;
	if (!moveProgress(count))
		return -1;
	if (file)
	{
		if (lastDirection == 1)
			::fseeko(file, 0, SEEK_CUR);
		errno = 0;
		size_t put = std::fwrite(buffer, 1, static_cast<size_t>(count), file);
		if (std::ferror(file))
			recordError(errno);
		lastDirection = 2;
		return static_cast<int64>(put);
	}
	if (descriptor >= 0)
		return writeDescriptor(buffer, count);
	return 0;
}

int64 FFileStream::seek(int64 offset, int32 mode)
{
	if (progressHook)
	{
		int64 unit = progressHook->getScale();
		if (mode == 0)
			progressHook->setProgress(static_cast<int32>(offset / unit));
		else if (mode == 1)
			progressHook->setProgress(static_cast<int32>(progressHook->getProgress() + offset / unit));
	}
	int origin = whence(mode);
	if (origin < 0)
		return -1;
	if (descriptor >= 0)
	{
		off_t result = ::lseek(descriptor, offset, origin);
		if (result < 0)
			return -1;
		position = result;
		return position;
	}
	if (file)
	{
		lastDirection = -1;
		if (::fseeko(file, offset, origin) != 0)
			return -1;
		return ::ftello(file);
	}
	return -1;
}

int64 FFileStream::tell()
{
	if (descriptor >= 0)
		return ::lseek(descriptor, 0, SEEK_CUR);
	if (file)
		return ::ftello(file);
	return -1;
}

void FFileStream::rewind()
{
	if (progressHook)
		progressHook->setProgress(0);
	if (descriptor >= 0)
	{
		::lseek(descriptor, 0, SEEK_SET);
		position = 0;
	}
	else if (file)
	{
		std::rewind(file);
		lastDirection = -1;
	}
}

bool FFileStream::flush()
{
	if ((openMode & (kModeWrite | kModeWriteAlt)) && file)
	{
		lastDirection = -1;
		if (std::fflush(file) != 0)
		{
			recordError(errno);
			return false;
		}
		if (::fsync(::fileno(file)) != 0)
		{
			recordError(errno);
			return false;
		}
	}
	return error == 0;
}

int64 FFileStream::getLength()
{
	if (descriptor >= 0)
	{
		off_t here = ::lseek(descriptor, 0, SEEK_CUR);
		off_t end = ::lseek(descriptor, 0, SEEK_END);
		::lseek(descriptor, here, SEEK_SET);
		return end < 0 ? 0 : end;
	}
	if (file)
	{
		lastDirection = -1;
		off_t here = ::ftello(file);
		::fseeko(file, 0, SEEK_END);
		off_t end = ::ftello(file);
		::fseeko(file, here, SEEK_SET);
		return end < 0 ? 0 : end;
	}
	return 0;
}

tresult FFileStream::getStreamSize(int64& size)
{
	size = getLength();
	return resultOk;
}

bool FFileStream::truncate(int64 length)
{
	if (length < 0 || !isOpen())
		return false;
	position = length;
	int fd = descriptor;
	if (file)
	{
		// Buffered bytes written after the cut would grow the file again.
		if (std::fflush(file) != 0)
		{
			recordError(errno);
			return false;
		}
		fd = ::fileno(file);
	}
	if (::ftruncate(fd, length) != 0)
	{
		recordError(errno);
		return false;
	}
	// The file's offset follows the kept position, so both agree for the next transfer.
	if (file)
	{
		lastDirection = -1;
		::fseeko(file, length, SEEK_SET);
	}
	else
		::lseek(descriptor, length, SEEK_SET);
	return true;
}

tresult FFileStream::setStreamSize(int64 size)
{
	return truncate(size) ? tresult{resultOk} : tresult{resultInternalError};
}

bool FFileStream::isAtEnd()
{
	if (descriptor >= 0)
	{
		struct stat info = {};
		return ::fstat(descriptor, &info) == 0 && position == info.st_size;
	}
	if (file)
		return std::feof(file) != 0;
	return true;
}

void FFileStream::clearError()
{
	if (file)
		std::clearerr(file);
	error = 0;
}

int32 FFileStream::getErrorCode(bool raw) const
{
	return raw ? error : fileErrorCode(error);
}

int32 FFileStream::fileErrorCode(int32 errnoValue)
{
	switch (errnoValue)
	{
	case 0:
		return 0;
	case EACCES:
	case EPERM:
		return -2006;
	case ENOENT:
		return -2002;
	case EIO:
		return -2001;
	case ENOSPC:
		return -2004;
	case EROFS:
		return -2005;
	case ENAMETOOLONG:
		return -2003;
	default:
		return -2000;
	}
}

int32 FFileStream::bufferSizeFor(FStream* stream, int32 bufferSize)
{
	if (stream && stream->isTypeOf("FFileStream", true))
	{
		int32 block = static_cast<FFileStream*>(stream)->getBlockSize();
		if (block != 0 && (bufferSize < block || bufferSize % block != 0))
			return block;
	}
	return bufferSize;
}

FBufferedStream* FFileStream::openBuffered(FStream* stream, int32 bufferSize)
{
	if (!stream)
		return nullptr;
	return new FBufferedStream(stream, bufferSizeFor(stream, bufferSize), FBufferedStream::kWritable);
}

} // namespace Morvellan
