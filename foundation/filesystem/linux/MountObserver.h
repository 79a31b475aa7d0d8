// Watches the kernel's mount table and reports volumes that were mounted or unmounted.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/filesystem/linux/MountTable.h"

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Morvellan {

// The kernel signals a change of the mount table as an exceptional condition (POLLPRI) on an open
// mountinfo file; the observer waits for it on a thread of its own, reads the table again and reports the
// difference. The kernel tells only after the fact, so an unmount is reported once the volume is gone,
// never while it is about to go.
class MountObserver
{
public:
	// "VolMount" or "VolUnmount", and the volume's mount point.
	using Notify = std::function<void(const char8* name, const std::string& mountPoint)>;

	struct Notice
	{
		const char8* name;
		std::string mountPoint;
		// By text: the same literal need not have the same address in every unit.
		bool operator==(const Notice& other) const
		{
			return std::string_view(name) == std::string_view(other.name) && mountPoint == other.mountPoint;
		}
	};

	// Reads the current table as the starting point, then watches; notices run on the observer's thread.
	explicit MountObserver(Notify notify, const char8* mountInfoFile = "/proc/self/mountinfo");
	// Stops the thread and waits for it, so no notice runs after this returns.
	~MountObserver();

	MountObserver(const MountObserver&) = delete;
	MountObserver& operator=(const MountObserver&) = delete;

	// False when the table could not be opened or the thread not started.
	bool isWatching() const { return watcher.joinable(); }

	// The mounts that count as volumes: no system or pseudo file systems, only folders.
	static std::vector<MountTable::Mount> volumesOf(const std::vector<MountTable::Mount>& table);
	// The notices that lead from one set of volumes to the next: unmounts in the old order, then mounts in the
	// new order. A mount point that holds another file system than before is unmounted and mounted again.
	static std::vector<Notice> changes(const std::vector<MountTable::Mount>& before,
	                                   const std::vector<MountTable::Mount>& after);

private:
	void watch();

	Notify notify;
	std::string mountInfoFile;
	std::vector<MountTable::Mount> volumes;
	int tableDescriptor = -1;
	int stopDescriptor = -1;
	std::thread watcher;
};

} // namespace Morvellan
