// File times through statx, which reports the birth time where the file system keeps one.
#include "foundation/filesystem/linux/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace Morvellan::FileTimes {

bool read(const char8* path, Times& times)
{
	if (!path || !path[0])
		return false;
	struct statx info{};
	if (::statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0)
		return false;
	if (!(info.stx_mask & STATX_MTIME))
		return false;
	Times read;
	read.modified = static_cast<std::time_t>(info.stx_mtime.tv_sec);
	if (info.stx_mask & STATX_BTIME)
	{
		read.created = static_cast<std::time_t>(info.stx_btime.tv_sec);
		read.createdIsBirthTime = true;
	}
	else if (info.stx_mask & STATX_CTIME)
		read.created = std::min(read.modified, static_cast<std::time_t>(info.stx_ctime.tv_sec));
	else
		read.created = read.modified;
	times = read;
	return true;
}

} // namespace Morvellan::FileTimes
