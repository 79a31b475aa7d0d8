// Calibration of the spin unit (also on clocks too coarse to see one batch), conversions and the stopwatch text.
#include "foundation/thread/RealtimeClock.h"
#include "foundation/thread/SpinTiming.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

using namespace Morvellan::Thread;

namespace {

// Simulated processor: every spin unit takes a fixed time; the clock shows that time in whole ticks.
double simulatedNanoseconds = 0;
double nanosecondsPerUnit = 0;
int64_t clockTick = 1;

int64_t simulatedClock()
{
    return static_cast<int64_t>(simulatedNanoseconds) / clockTick * clockTick;
}

void simulatedSpin(int64_t units)
{
    simulatedNanoseconds += static_cast<double>(units) * nanosecondsPerUnit;
}

int64_t frozenClock()
{
    return 42;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

TEST(SpinTimingTest, CalibrationFindsTheRateOnFineAndCoarseClocks)
{
    struct Case
    {
        double nanosecondsPerUnit;
        int64_t tick;
    };
    // 10,000 units take 400 us, 4 us and 20 us; the 1 ms and 10 ms clocks cannot see one batch.
    const Case cases[] = {{40.0, 1}, {0.4, 1000000}, {2.0, 10000000}};
    for (const Case& c : cases)
    {
        simulatedNanoseconds = 123456789.0;
        nanosecondsPerUnit = c.nanosecondsPerUnit;
        clockTick = c.tick;
        const double expected = 1e9 / c.nanosecondsPerUnit;
        const double rate = measureSpinUnitsPerSecond(simulatedClock, simulatedSpin);
        EXPECT_NEAR(rate, expected, expected * 0.05) << "tick " << c.tick;
        // About one second of (simulated) spinning in all; less where the coarse clock overrates one batch.
        EXPECT_NEAR(simulatedNanoseconds - 123456789.0, 0.9e9, 0.6e9) << "tick " << c.tick;
    }
}

TEST(SpinTimingTest, CalibrationOnAClockThatNeverMovesGivesNoRate)
{
    nanosecondsPerUnit = 1.0;
    EXPECT_EQ(measureSpinUnitsPerSecond(frozenClock, simulatedSpin), 0.0);
}

TEST(SpinTimingTest, FirstUseCalibratesForAboutOneSecondAndConversionsFollowTheRate)
{
    // The lower bound uses the wall clock, the upper bound this thread's processor time: a loaded machine stretches
    // the wall-clock time of the spinning, never the processor time it takes.
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = threadCpuSeconds();
    const double rate = spinUnitsPerSecond();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = threadCpuSeconds() - startCpu;
    EXPECT_GT(rate, 0.0);
    EXPECT_GT(seconds, 0.1); // less when the first timed batch was preempted
    EXPECT_LT(cpuSeconds, 5.0);

    EXPECT_EQ(microsecondsToSpinUnits(0), 0);
    EXPECT_NEAR(microsecondsToSpinUnits(1000000), rate, 1.0);
    EXPECT_NEAR(microsecondsToSpinUnits(-250), -rate / 4000.0, 1.0);

    // Spinning for 2 ms takes 2 ms at the rate calibration saw: preemption during calibration makes the rate look
    // lower, by the share of the wall-clock time the calibration did not get the processor, and the spin shorter.
    const double spinStartCpu = threadCpuSeconds();
    spinFor(2000);
    const double spunCpuMicroseconds = (threadCpuSeconds() - spinStartCpu) * 1e6;
    const double expectedCpuMicroseconds = 2000.0 * cpuSeconds / seconds;
    EXPECT_GT(spunCpuMicroseconds, expectedCpuMicroseconds / 4);
    EXPECT_LT(spunCpuMicroseconds, expectedCpuMicroseconds * 4);
}

TEST(SpinTimingTest, StopwatchPrintsLabelAndMilliseconds)
{
    Stopwatch watch;
    watch.start = 1000;
    watch.end = 2501000;
    testing::internal::CaptureStdout();
    watch.print("mix");
    watch.lap("lap");
    const std::string text = testing::internal::GetCapturedStdout();
    const std::string first = "mix: 2.500000 ms \n";
    ASSERT_EQ(text.substr(0, first.size()), first);
    const std::string second = text.substr(first.size());
    double milliseconds = -1;
    EXPECT_EQ(std::sscanf(second.c_str(), "lap: %lf", &milliseconds), 1) << second;
    EXPECT_TRUE(second.ends_with(" ms \n")) << second;
    EXPECT_GT(milliseconds, 0.0);
    EXPECT_GE(watch.start, watch.end); // lap starts again after the end stamp
}

TEST(SpinTimingTest, HostTimeIsTheMonotonicClockInNanoseconds)
{
    const uint64_t before = nowNanoseconds();
    const uint64_t ticks = hostTimeNow();
    EXPECT_GE(ticks, before);
    EXPECT_EQ(nanosecondsToHostTicks(2000000), 2000000u);
    EXPECT_EQ(nanosecondsToHostTicks(0xFFFFFFFFFFFFFull), 0xFFFFFFFFFFFFFull); // beyond a double's 53 bits
}
