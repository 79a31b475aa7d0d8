// Host-time helpers on the platform clock and the printing stopwatch.
#include "foundation/thread/RealtimeClock.h"

#include "foundation/thread/linux/SpinPlatform.h"

#include <cmath>
#include <cstdio>

namespace Morvellan::Thread {

// Real-time.
uint64_t nowNanoseconds()
{
    return hostClockNanoseconds();
}

// Real-time.
uint64_t hostTimeNow()
{
    return hostClockNanoseconds();
}

// Real-time after the first call.
uint64_t nanosecondsToHostTicks(uint64_t nanoseconds)
{
    static const double ticksPerNanosecond = hostTicksPerNanosecond();
    if (ticksPerNanosecond == 1.0)
        return nanoseconds; // exact beyond the 53 bits a double holds
    return static_cast<uint64_t>(std::trunc(static_cast<double>(nanoseconds) * ticksPerNanosecond));
}

Stopwatch::Stopwatch()
    : start(static_cast<int64_t>(nowNanoseconds()))
    , end(start)
{
}

void Stopwatch::finish(const char* label)
{
    end = static_cast<int64_t>(nowNanoseconds());
    print(label);
}

void Stopwatch::print(const char* label) const
{
    std::printf("%s", label);
    std::printf(": %f ms \n", static_cast<double>(static_cast<float>(static_cast<double>(end - start) / 1e6)));
}

void Stopwatch::lap(const char* label)
{
    end = static_cast<int64_t>(nowNanoseconds());
    print(label);
    start = static_cast<int64_t>(nowNanoseconds());
}

} // namespace Morvellan::Thread
