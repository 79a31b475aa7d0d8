// The modification and birth times of a file as the kernel reports them (statx).
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <ctime>

namespace Morvellan::FileTimes {

struct Times
{
	std::time_t modified = 0;
	// The birth time; where the file system keeps none, the earlier of the status-change and the
	// modification time, the latest moment at which the file can have come into being.
	std::time_t created = 0;
	bool createdIsBirthTime = false;
};

// Follows links, as opening the file would. False when the file cannot be examined.
bool read(const char8* path, Times& times);

} // namespace Morvellan::FileTimes
