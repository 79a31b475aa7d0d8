// Host-time reads and conversions for the engine's processing code, and a stopwatch that prints lap times.
#pragma once

#include <cstdint>

namespace Morvellan::Thread {

// Current host time in nanoseconds.
uint64_t nowNanoseconds();
// Current host time in host ticks.
uint64_t hostTimeNow();
// ns x (host ticks per nanosecond), truncated; the factor is read once and cached.
uint64_t nanosecondsToHostTicks(uint64_t nanoseconds);

class Stopwatch
{
public:
    Stopwatch();

    // Sets the end to now and prints.
    void finish(const char* label);
    // Prints "label: <ms> ms ".
    void print(const char* label) const;
    // Sets the end to now, prints and starts again from now.
    void lap(const char* label);

    int64_t start;
    int64_t end;
};

} // namespace Morvellan::Thread
