// The process clocks: the default system clock, the standard (wall) clock and a registered clock.
#include "foundation/core/AppContext.h"
#include "foundation/core/DefaultProvider.h"
#include "foundation/system/ProcessClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace Morvellan::Time {
namespace {

int64_t now(clockid_t clock)
{
	timespec t{};
	clock_gettime(clock, &t);
	return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct FixedClock : IProcessClock
{
	int64_t getNanoseconds() override { return 42; }
	int64_t getSystemMilliseconds() override { return 7; }
	uint32_t getMilliseconds() override { return 3; }
};

TEST(ProcessClockTest, SystemClockIsMonotonicAndStandardClockIsTheWallClock)
{
	useSystemProcessClock();
	const int64_t before = now(CLOCK_MONOTONIC);
	const int64_t read = getNanoseconds();
	EXPECT_GE(read, before);
	EXPECT_LE(read, now(CLOCK_MONOTONIC));
	EXPECT_NEAR(static_cast<double>(getSystemMilliseconds()), static_cast<double>(now(CLOCK_MONOTONIC) / 1000000), 2.0);
	// Near 0 right after start (well below a minute for a test program).
	EXPECT_LT(getMilliseconds(), 60000u);

	useStandardProcessClock();
	const int64_t wallMs = now(CLOCK_REALTIME) / 1000000;
	EXPECT_NEAR(static_cast<double>(getSystemMilliseconds()), static_cast<double>(wallMs), 2.0);
	EXPECT_EQ(getNanoseconds() % 1000, 0); // microseconds times 1000
	EXPECT_LT(getMilliseconds(), 60000u);
	useSystemProcessClock();
}

TEST(ProcessClockTest, ClockRegisteredInTheRootContextServesBothProviders)
{
	Core::DefaultProvider<Core::IAppRootContext, Core::AppContext> provider;
	Core::appContextProvider = &provider;
	static FixedClock clock;
	auto& registry = provider.get()->registry();
	registry.add(Core::AnyData("Time::IProcessClock", static_cast<IProcessClock*>(&clock), nullptr));
	useSystemProcessClock();
	EXPECT_EQ(getNanoseconds(), 42);
	useStandardProcessClock();
	EXPECT_EQ(getSystemMilliseconds(), 7);
	EXPECT_EQ(getProcessClock(), &clock);

	// Its removal reaches the current provider at once: the default clock serves again.
	registry.remove("Time::IProcessClock");
	EXPECT_NE(getProcessClock(), &clock);
	EXPECT_GT(getNanoseconds(), 1000000000);
	registry.clear();
	Core::appContextProvider = nullptr;
	useSystemProcessClock();
}

// Readers on other threads while the main thread switches clocks: no lookups, no torn reads (TSan/ASan).
TEST(ProcessClockTest, ReadsOnOtherThreadsWhileTheClockIsSwitched)
{
	std::atomic<bool> stop{false};
	std::thread reader([&] {
		while (!stop.load())
			EXPECT_GT(getNanoseconds(), 0);
	});
	for (int i = 0; i < 200; ++i)
		(i % 2 ? useStandardProcessClock() : useSystemProcessClock());
	stop = true;
	reader.join();
	useSystemProcessClock();
}

} // namespace
} // namespace Morvellan::Time
