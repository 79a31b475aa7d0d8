// Platform timers on the main loop: ticks on the pumping thread, stop, the timer switch, nested loops.
#include "foundation/base/time/MacPlatformTimer.h"
#include "foundation/base/time/MainLoop.h"
#include "foundation/base/time/TimeBase.h"
#include "foundation/base/time/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace Morvellan {
namespace {

struct TickRecorder : ITimerCallback
{
	void onTimer(Timer* timer) override
	{
		threads.push_back(std::this_thread::get_id());
		times.push_back(MainLoop::now());
		if (action)
			action(timer);
	}
	size_t ticks() const { return times.size(); }

	std::vector<std::thread::id> threads;
	std::vector<double> times;
	std::function<void(Timer*)> action;
};

// Pumps the main loop until done() or a generous limit, so a slow machine fails only on a real fault.
bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10.0)
{
	const double end = MainLoop::now() + limitSeconds;
	while (!done() && MainLoop::now() < end)
		MainLoop::instance().runOnce(10);
	return done();
}

void sleepMs(int ms)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(TimerTest, TenMillisecondTimerTicksOnTheMainLoopThreadAfterItsInterval)
{
	TickRecorder recorder;
	const double created = MainLoop::now();
	Timer* timer = Timer::create(&recorder, 10);
	ASSERT_NE(timer, nullptr);
	ASSERT_TRUE(pumpUntil([&] { return recorder.ticks() >= 3; }));
	// Ticks keep the rhythm of their creation time, however late any one of them runs.
	for (size_t i = 0; i < 3; ++i)
		EXPECT_GE(recorder.times[i] - created, 0.0099 * double(i + 1)) << "tick " << i;
	for (std::thread::id thread : recorder.threads)
		EXPECT_EQ(thread, std::this_thread::get_id());

	timer->stop();
	const size_t ticks = recorder.ticks();
	MainLoop::instance().runFor(40);
	EXPECT_EQ(recorder.ticks(), ticks);
	timer->stop();
	timer->release();
}

TEST(TimerTest, TicksComeOnlyFromThePumpAndMissedTicksAreNotBunched)
{
	TickRecorder recorder;
	Timer* timer = Timer::create(&recorder, 10);
	ASSERT_NE(timer, nullptr);
	// No thread of its own calls back: without pumping nothing ticks.
	sleepMs(45);
	EXPECT_EQ(recorder.ticks(), 0u);
	EXPECT_EQ(MainLoop::instance().runOnce(0), 1);
	EXPECT_EQ(recorder.ticks(), 1u);

	// Another thread cannot pump the main loop.
	int32 offThread = 0;
	std::thread([&] { offThread = MainLoop::instance().runOnce(30); }).join();
	EXPECT_EQ(offThread, -1);
	EXPECT_EQ(recorder.ticks(), 1u);
	timer->release();
}

// Another thread stops the timer and drops its last reference while the timer's tick is running: the tick holds a
// reference of its own, so the timer stays whole until the tick is over.
TEST(TimerTest, TimerReleasedOnAnotherThreadDuringItsTickLivesUntilTheTickEnds)
{
	TickRecorder recorder;
	Timer* timer = Timer::create(&recorder, 5);
	ASSERT_NE(timer, nullptr);
	uint32 referencesDuringTick = 0;
	bool scheduledDuringTick = true;
	recorder.action = [&](Timer* ticking) {
		if (recorder.ticks() != 1)
			return;
		std::thread([timer] {
			timer->stop();
			timer->release();
		}).join();
		referencesDuringTick = ticking->addRef();
		ticking->release();
		scheduledDuringTick = static_cast<MacPlatformTimer*>(ticking)->isScheduled();
	};
	ASSERT_TRUE(pumpUntil([&] { return recorder.ticks() >= 1; }));
	EXPECT_EQ(referencesDuringTick, 2u) << "the tick's own reference and the one just added";
	EXPECT_FALSE(scheduledDuringTick);
	MainLoop::instance().runFor(20);
	EXPECT_EQ(recorder.ticks(), 1u);
}

TEST(TimerTest, SuspendedTimersDoNotTickUntilTheSavedStateIsRestored)
{
	TickRecorder recorder;
	Timer* timer = Timer::create(&recorder, 10);
	ASSERT_NE(timer, nullptr);
	uint8 outer = 7, inner = 7;
	suspendTimers(&outer);
	suspendTimers(&inner);
	EXPECT_EQ(outer, 1);
	EXPECT_EQ(inner, 0);
	EXPECT_GT(MainLoop::instance().runFor(50), 0); // the loop still runs the timer, which does nothing
	EXPECT_EQ(recorder.ticks(), 0u);

	setTimersEnabled(&inner);
	MainLoop::instance().runFor(30);
	EXPECT_EQ(recorder.ticks(), 0u);
	setTimersEnabled(&outer);
	EXPECT_TRUE(pumpUntil([&] { return recorder.ticks() >= 1; }));
	timer->release();
}

TEST(TimerTest, NullCallbackIsNeverScheduled)
{
	EXPECT_EQ(Timer::create(nullptr, 10), nullptr);
	auto* timer = new MacPlatformTimer(nullptr, 10);
	EXPECT_FALSE(timer->isScheduled());
	timer->stop();
	timer->release();
}

TEST(TimerTest, NestedLoopInsideATickRunsOtherTimersButNotTheSameOneAgain)
{
	TickRecorder outer, inner;
	size_t innerTicksInNestedLoop = 0;
	size_t outerTicksInNestedLoop = 0;
	outer.action = [&](Timer*) {
		if (outer.ticks() != 1)
			return;
		// At least 80 ms (several outer intervals) and until the inner timer has ticked: a loaded machine may give a
		// fixed 80 ms too few pumps for that.
		const double end = MainLoop::now() + 0.08;
		pumpUntil([&] { return inner.ticks() >= 3 && MainLoop::now() >= end; }, 10.0);
		innerTicksInNestedLoop = inner.ticks();
		outerTicksInNestedLoop = outer.ticks();
	};
	Timer* outerTimer = Timer::create(&outer, 10);
	Timer* innerTimer = Timer::create(&inner, 5);
	ASSERT_TRUE(outerTimer && innerTimer);
	ASSERT_TRUE(pumpUntil([&] { return outer.ticks() >= 2; }));
	EXPECT_GE(innerTicksInNestedLoop, 3u);
	EXPECT_EQ(outerTicksInNestedLoop, 1u);
	innerTimer->release();
	outerTimer->release();
}

TEST(TimerTest, TimerStoppedAndReleasedInsideItsOwnTickEndsCleanly)
{
	TickRecorder recorder;
	recorder.action = [](Timer* timer) {
		timer->stop();
		timer->release();
	};
	ASSERT_NE(Timer::create(&recorder, 5), nullptr);
	ASSERT_TRUE(pumpUntil([&] { return recorder.ticks() >= 1; }));
	MainLoop::instance().runFor(30);
	EXPECT_EQ(recorder.ticks(), 1u);
}

TEST(TimeBaseTest, MillisecondClocksAdvanceTogether)
{
	const uint64 system = systemTimeMilliseconds();
	const uint32 sinceStart = millisecondsSinceStart();
	sleepMs(25);
	// Read in reverse, so that the second clock's interval lies inside the first's whatever the preemption.
	const uint32 sinceStartLater = millisecondsSinceStart();
	const uint64 systemLater = systemTimeMilliseconds();
	EXPECT_GE(systemLater - system, 25u);
	EXPECT_LT(systemLater - system, 1000u);
	EXPECT_GE(sinceStartLater - sinceStart, 24u);
	EXPECT_LE(sinceStartLater - sinceStart, systemLater - system + 1);
}

} // namespace
} // namespace Morvellan
