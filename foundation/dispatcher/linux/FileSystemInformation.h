// The volume a file descriptor lives on: file-system figures and the mount point that names the volume.
#pragma once

#include "foundation/dispatcher/AsyncIO.h"

#include <string>
#include <string_view>

namespace Morvellan::Dispatcher::Detail {

// Fills info for the descriptor's volume; false (and info all zero) when the system cannot tell. The mount point
// stays empty when no mount lists the descriptor's device.
bool readFileSystemInformation(int fd, AsyncIO::FileSystemInformation& info);

// The mount point of the device major:minor in a mountinfo text; empty when no mount has it. Among several mounts
// of one device (bind mounts), the longest mount point wins; the first listed wins a tie.
std::string mountPointOfDevice(std::string_view mountInfo, unsigned major, unsigned minor);

} // namespace Morvellan::Dispatcher::Detail
