#include "audioengine/base/MeteringManager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <pthread.h>
#include <string>

namespace Morvellan::AudioEngine {
namespace {

class Listener final : public IMeteringListener
{
public:
	uint32_t addRef() override { return ++refs; }
	uint32_t release() override { return --refs; }
	void changed(const MeteringManagerChangeEvent& event) override
	{
		std::lock_guard<std::mutex> guard(mutex);
		char name[32] = {};
		pthread_getname_np(pthread_self(), name, sizeof name);
		threadName = name;
		++events;
		if (event.dropout)
			++dropouts;
		lastRealtime = event.realtime;
		lastPrefetch = event.prefetch;
		signal.notify_all();
	}

	std::mutex mutex;
	std::condition_variable signal;
	std::atomic<uint32_t> refs{1};
	std::string threadName;
	int events = 0;
	int dropouts = 0;
	MeterResult lastRealtime;
	MeterResult lastPrefetch;
};

MeteringSettings quietSettings()
{
	// The thread waits out a long first delay: the test drives the ticks itself.
	return {50, 50, 25, 600000, false};
}

TEST(MeteringManager, PrepareRefusesAnEmptyFormat)
{
	MeteringManager manager;
	MeteringManager other;
	EXPECT_TRUE(manager == other);
	other.configure(quietSettings());
	EXPECT_FALSE(manager == other);
	EXPECT_FALSE(manager.prepare({0, 256}, 1024));
	EXPECT_FALSE(manager.prepare({48000, 0}, 1024));
	EXPECT_FALSE(manager.prepare({48000, 256}, 0));
	EXPECT_FALSE(manager.isMetering());
	EXPECT_EQ(manager.getWindowDuration(), 0);
}

TEST(MeteringManager, CyclesBeforeTheFirstTickAreIgnoredAndDropoutsAreSpacedOut)
{
	MeteringManager manager;
	manager.configure(quietSettings());
	ASSERT_TRUE(manager.prepare({48000, 256}, 1024));
	EXPECT_EQ(manager.getWindowDuration(), 26);
	ASSERT_TRUE(manager.startMetering());
	EXPECT_FALSE(manager.isMetering());
	manager.realtimeBegin();
	manager.realtimeEnd(1.0);
	Listener listener;
	manager.addListener(&listener);
	EXPECT_EQ(listener.refs.load(), 2u);

	manager.tick();
	EXPECT_TRUE(manager.isMetering());
	EXPECT_EQ(listener.events, 1);
	EXPECT_EQ(listener.lastRealtime, MeterResult{});

	EXPECT_FALSE(manager.reportDropout());
	EXPECT_TRUE(manager.reportDropout());
	manager.tick();
	EXPECT_EQ(listener.dropouts, 1);
	EXPECT_TRUE(listener.lastPrefetch.overload);
	for (int i = 0; i < 9; ++i)
		manager.tick();
	EXPECT_FALSE(listener.lastPrefetch.overload);
	manager.reportDropout();
	manager.tick();
	EXPECT_TRUE(listener.lastPrefetch.overload);
	EXPECT_EQ(listener.dropouts, 1);
	for (int i = 0; i < 40; ++i)
		manager.tick();
	manager.reportDropout();
	manager.tick();
	EXPECT_EQ(listener.dropouts, 2);

	manager.removeListener(&listener);
	EXPECT_EQ(listener.refs.load(), 1u);
	EXPECT_TRUE(manager.stopMetering());
	EXPECT_FALSE(manager.isMetering());
}

TEST(MeteringManager, NonsenseDurationsStillMeter)
{
	MeteringManager manager;
	manager.configure({-5, 0, -1, 600000, false});
	ASSERT_TRUE(manager.prepare({48000, 256}, 1024));
	EXPECT_EQ(manager.getWindowDuration(), 2);
	ASSERT_TRUE(manager.startMetering());
	manager.tick();
	for (int i = 0; i < 10; ++i)
	{
		manager.realtimeBegin();
		manager.realtimeEnd(0.0);
		manager.prefetchBegin();
		manager.prefetchEnd(0.0);
	}
	manager.tick();
	EXPECT_TRUE(manager.stopMetering());
}

TEST(MeteringManager, PublishesOnItsOwnThread)
{
	MeteringManager manager;
	manager.configure({50, 50, 10, 0, false});
	ASSERT_TRUE(manager.prepare({48000, 256}, 1024));
	Listener listener;
	manager.addListener(&listener);
	ASSERT_TRUE(manager.startMetering());
	std::unique_lock<std::mutex> guard(listener.mutex);
	// Cycles keep coming until a published load shows them.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (listener.lastRealtime.peakLoad == 0.0 && std::chrono::steady_clock::now() < deadline)
	{
		guard.unlock();
		manager.realtimeBegin();
		volatile double work = 0;
		for (int i = 0; i < 20000; ++i)
			work = work + i;
		manager.realtimeEnd(work);
		guard.lock();
		listener.signal.wait_for(guard, std::chrono::milliseconds(1));
	}
	EXPECT_GT(listener.lastRealtime.peakLoad, 0.0);
	EXPECT_EQ(listener.threadName, "AudioPerfMeter");
	guard.unlock();
	EXPECT_TRUE(manager.stopMetering());
	manager.removeListener(&listener);
}

} // namespace
} // namespace Morvellan::AudioEngine
