// The mount observer over /proc/self/mountinfo: poll for the kernel's change signal, diff the table, report.
#include "foundation/filesystem/linux/MountObserver.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Morvellan {

namespace {

bool sameVolume(const MountTable::Mount& a, const MountTable::Mount& b)
{
	return a.mountPoint == b.mountPoint && a.source == b.source && a.fileSystem == b.fileSystem &&
	       a.major == b.major && a.minor == b.minor;
}

bool containsVolume(const std::vector<MountTable::Mount>& volumes, const MountTable::Mount& wanted)
{
	for (const MountTable::Mount& volume : volumes)
		if (sameVolume(volume, wanted))
			return true;
	return false;
}

} // namespace

std::vector<MountTable::Mount> MountObserver::volumesOf(const std::vector<MountTable::Mount>& table)
{
	std::vector<MountTable::Mount> volumes;
	for (const MountTable::Mount& mount : table)
	{
		if (MountTable::kindOf(mount) == 0)
			continue;
		// Bind mounts of single files (configuration files in containers) are no volumes.
		struct stat info;
		if (::stat(mount.mountPoint.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
			continue;
		volumes.push_back(mount);
	}
	return volumes;
}

std::vector<MountObserver::Notice> MountObserver::changes(const std::vector<MountTable::Mount>& before,
                                                          const std::vector<MountTable::Mount>& after)
{
	std::vector<Notice> notices;
	for (const MountTable::Mount& volume : before)
		if (!containsVolume(after, volume))
			notices.push_back({"VolUnmount", volume.mountPoint});
	for (const MountTable::Mount& volume : after)
		if (!containsVolume(before, volume))
			notices.push_back({"VolMount", volume.mountPoint});
	return notices;
}

MountObserver::MountObserver(Notify notify, const char8* mountInfoFile)
: notify(std::move(notify)), mountInfoFile(mountInfoFile ? mountInfoFile : "")
{
	tableDescriptor = ::open(this->mountInfoFile.c_str(), O_RDONLY | O_CLOEXEC);
	stopDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (tableDescriptor < 0 || stopDescriptor < 0)
		return;
	volumes = volumesOf(MountTable::read(this->mountInfoFile.c_str()));
	try
	{
		watcher = std::thread(&MountObserver::watch, this);
	}
	catch (const std::system_error&)
	{
		// Without a thread there are no notices; the file system works on without them.
	}
}

MountObserver::~MountObserver()
{
	if (watcher.joinable())
	{
		uint64_t one = 1;
		while (::write(stopDescriptor, &one, sizeof one) < 0 && errno == EINTR)
		{
		}
		watcher.join();
	}
	if (tableDescriptor >= 0)
		::close(tableDescriptor);
	if (stopDescriptor >= 0)
		::close(stopDescriptor);
}

void MountObserver::watch()
{
	for (;;)
	{
		pollfd watched[2] = {{tableDescriptor, POLLPRI, 0}, {stopDescriptor, POLLIN, 0}};
		int ready = ::poll(watched, 2, -1);
		if (ready < 0)
		{
			if (errno == EINTR)
				continue;
			return;
		}
		if (watched[1].revents)
			return;
		if (watched[0].revents & POLLNVAL)
			return;
		if (!(watched[0].revents & (POLLPRI | POLLERR)))
			continue;
		std::vector<MountTable::Mount> table = MountTable::read(mountInfoFile.c_str());
		// A table that cannot be read says nothing about the volumes; it must not unmount them all.
		if (table.empty())
			continue;
		std::vector<MountTable::Mount> now = volumesOf(table);
		for (const Notice& notice : changes(volumes, now))
			notify(notice.name, notice.mountPoint);
		volumes = std::move(now);
	}
}

} // namespace Morvellan
