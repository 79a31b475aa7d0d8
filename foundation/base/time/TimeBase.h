// The millisecond time base of the program: system time and time since the program started.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

// Milliseconds of the system's monotonic clock.
uint64 systemTimeMilliseconds();
// Milliseconds since the program started, in 32 bits: wraps after about 49.7 days.
uint32 millisecondsSinceStart();

} // namespace Morvellan
