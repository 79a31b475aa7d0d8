// The system's mounted volumes as the kernel lists them in /proc/self/mountinfo, their kinds, and
// the volume that holds a given path.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <string>
#include <vector>

namespace Morvellan::MountTable {

struct Mount
{
	std::string mountPoint;
	std::string source;     // device path, share address or a pseudo name
	std::string fileSystem; // file-system type name
	uint32 major = 0;
	uint32 minor = 0;
};

// The visible mounts in kernel order; a mount point that is mounted over appears once, with the
// mount on top. Empty when the table cannot be read.
std::vector<Mount> read(const char8* mountInfoFile = "/proc/self/mountinfo");

// The mount whose mount point is the longest whole-component prefix of the absolute path
// (/data2 is not inside /data), or null.
const Mount* findContaining(const std::vector<Mount>& mounts, const std::string& absolutePath);

// The volume kind of a mount: 0 hidden (system and pseudo file systems), 32 network, 4 removable
// block device, 2 any other disk.
int32 kindOf(const Mount& mount);

// The path with symbolic links and "." and ".." resolved; for an item that does not exist yet the
// deepest existing ancestor is resolved and the rest appended. Empty when nothing can be resolved.
std::string resolve(const std::string& path);

} // namespace Morvellan::MountTable
