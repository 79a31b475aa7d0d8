// Calibration of the spin unit (also on clocks too coarse to see one batch), conversions and the stopwatch text.
#include "foundation/thread/RealtimeClock.h"
#include "foundation/thread/SpinTiming.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <sys/resource.h>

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

// Times this thread lost the processor without giving it up.
long threadPreemptions()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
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

namespace {

// Calibrates on first use and checks what follows; answers a description of every check that failed.
std::string firstUseFailures()
{
    std::ostringstream failures;
    // The lower bound uses the wall clock, the upper bound this thread's processor time: a loaded machine stretches
    // the wall-clock time of the spinning, never the processor time it takes.
    const long startPreemptions = threadPreemptions();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = threadCpuSeconds();
    const double rate = spinUnitsPerSecond();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = threadCpuSeconds() - startCpu;
    const long preemptions = threadPreemptions() - startPreemptions;
    if (!(rate > 0.0))
        failures << "rate " << rate << "\n";
    // A preempted first batch looks slow and shortens the calibration by as much; only a calibration that kept the
    // processor throughout must have lasted about a second.
    if (preemptions == 0 && !(seconds > 0.1))
        failures << "calibration took " << seconds << " s without being preempted\n";
    if (!(cpuSeconds < 5.0))
        failures << "calibration spun " << cpuSeconds << " s of processor time\n";

    if (microsecondsToSpinUnits(0) != 0)
        failures << "0 us gives " << microsecondsToSpinUnits(0) << " units\n";
    if (std::abs(microsecondsToSpinUnits(1000000) - rate) > 1.0)
        failures << "1 s gives " << microsecondsToSpinUnits(1000000) << " units at rate " << rate << "\n";
    if (std::abs(microsecondsToSpinUnits(-250) + rate / 4000.0) > 1.0)
        failures << "-250 us gives " << microsecondsToSpinUnits(-250) << " units at rate " << rate << "\n";

    // Spinning for 2 ms takes about 2 ms of processor time; preemption during calibration makes the rate look lower
    // and the spin shorter, by at most the share of the calibration's wall-clock time spent off the processor.
    const double spinStartCpu = threadCpuSeconds();
    spinFor(2000);
    const double spunCpuMicroseconds = (threadCpuSeconds() - spinStartCpu) * 1e6;
    const double shortestCpuMicroseconds = 2000.0 * cpuSeconds / seconds;
    if (!(spunCpuMicroseconds > shortestCpuMicroseconds / 4 && spunCpuMicroseconds < 2000.0 * 4))
        failures << "spinning 2 ms took " << spunCpuMicroseconds << " us of processor time, calibration had "
                 << cpuSeconds << " s of it in " << seconds << " s\n";
    return failures.str();
}

} // namespace

TEST(SpinTimingTest, FirstUseCalibratesForAboutOneSecondAndConversionsFollowTheRate)
{
    // The rate is measured once per process and other tests may have used it already: first use needs a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failures = firstUseFailures();
            std::fputs(failures.c_str(), stderr);
            std::exit(failures.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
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
