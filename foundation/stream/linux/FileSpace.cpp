// File-system services of the raw file stream on Linux: fallocate with the size kept, fadvise
// instead of a cache bypass, statvfs for the block size.
#include "foundation/stream/FileSpace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>

namespace Morvellan::FileSpace {

int64 preallocate(int32 descriptor, int64 offset, int64 bytes, bool& unsupported)
{
	unsupported = false;
	if (descriptor < 0 || bytes <= 0 || offset < 0)
		return 0;
	int result;
	do
		result = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, offset, bytes);
	while (result != 0 && errno == EINTR);
	if (result == 0)
		return bytes;
	unsupported = errno == EOPNOTSUPP || errno == ENOSYS;
	return 0;
}

void dropCachedRange(int32 descriptor, int64 offset, int64 length)
{
	if (descriptor >= 0 && length > 0)
		::posix_fadvise(descriptor, offset, length, POSIX_FADV_DONTNEED);
}

int32 blockSize(int32 descriptor)
{
	struct statvfs info = {};
	if (descriptor < 0 || ::fstatvfs(descriptor, &info) != 0)
		return 0;
	return info.f_bsize > 0 && info.f_bsize <= 0x40000000 ? static_cast<int32>(info.f_bsize) : 0;
}

} // namespace Morvellan::FileSpace
