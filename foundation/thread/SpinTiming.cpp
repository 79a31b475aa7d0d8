// Spin unit, its one-time calibration against the steady clock and conversions from microseconds.
#include "foundation/thread/SpinTiming.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace Morvellan::Thread {

namespace {

constexpr int64_t kUnitsPerBatch = 10000;
// A coarse clock is read over at most this many batches before calibration gives up.
constexpr int64_t kMaxBatchesForOneTick = 1000;

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Real-time. Kept out of line so that one unit is one call.
__attribute__((noinline)) void spinUnit()
{
    for (int i = 0; i < 10; ++i)
        cpuPause();
}

// Real-time.
void spinUnits(int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        spinUnit();
}

// Real-time once the rate is known.
void spinFor(double microseconds)
{
    static const double rate = spinUnitsPerSecond();
    spinUnits(static_cast<int64_t>(std::trunc(microseconds * rate / 1000000.0)));
}

double measureSpinUnitsPerSecond(NanosecondClock now, SpinRoutine spin)
{
    const int64_t start = now();
    spin(kUnitsPerBatch);
    int64_t elapsed = now() - start;
    double nanosecondsPerBatch = static_cast<double>(elapsed);
    if (elapsed <= 0)
    {
        // The clock did not move during one batch: keep spinning until it does and share the time out.
        int64_t batches = 1;
        while (elapsed <= 0 && batches < kMaxBatchesForOneTick)
        {
            spin(kUnitsPerBatch);
            ++batches;
            elapsed = now() - start;
        }
        if (elapsed <= 0)
            return 0.0;
        nanosecondsPerBatch = static_cast<double>(elapsed) / static_cast<double>(batches);
    }

    int64_t rounds = static_cast<int64_t>(std::trunc(1000000000.0 / nanosecondsPerBatch));
    if (rounds < 1)
        rounds = 1;

    int64_t total = 0;
    for (int64_t round = 0; round < rounds; ++round)
    {
        const int64_t roundStart = now();
        spin(kUnitsPerBatch);
        total += now() - roundStart;
    }
    if (total <= 0)
        return 0.0;
    return static_cast<double>(rounds) * static_cast<double>(kUnitsPerBatch) * (1000000000.0 / static_cast<double>(total));
}

double spinUnitsPerSecond()
{
    static const double rate = measureSpinUnitsPerSecond(steadyNanoseconds, spinUnits);
    return rate;
}

int32_t microsecondsToSpinUnits(double microseconds)
{
    static const double rate = spinUnitsPerSecond();
    const double units = std::round(microseconds * rate / 1000000.0); // halves away from zero
    if (std::isnan(units))
        return 0;
    if (units >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (units <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(units);
}

} // namespace Morvellan::Thread
