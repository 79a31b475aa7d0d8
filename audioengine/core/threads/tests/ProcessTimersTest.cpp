#include "audioengine/core/threads/ProcessTimers.h"

#include "audioengine/base/EngineContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace Morvellan::Time {
namespace {

struct Listener final : IProcessTimerListener
{
	void onCycle(int64_t device, int64_t position, bool synced) override { calls.push_back({device, position, synced}); }
	struct Call
	{
		int64_t device;
		int64_t position;
		bool synced;
	};
	std::vector<Call> calls;
};

struct Source final : IPositionSyncSource
{
	int32_t getSyncedPosition(int64_t, int64_t& position) override
	{
		position = given;
		return answer;
	}
	bool checkSyncLoss(int64_t, int64_t, int32_t, double) override { return lost; }
	int32_t query() override { return 42; }
	int32_t answer = 2;
	int64_t given = 0;
	bool lost = false;
};

struct ProcessTimersTest : ::testing::Test
{
	ProcessTimersTest()
	{
		engine.setSampleRate(48000.0);
		AudioEngine::MultiprocessingState state;
		state.applied.prefetching = true;
		engine.setMultiprocessingState(state);
		timers.realtime.setRealtimeTimestamp(&timestamp);
	}
	// One real-time cycle of 64 frames, one ms apart.
	void cycle(int32_t frames = 64)
	{
		timers.realtime.processCycle(hostTime, device, frames, 0.0);
		hostTime += 1'000'000;
		device += frames;
		timestamp += frames;
	}

	AudioEngine::SequencerEngine engine;
	ProcessTimers timers{&engine};
	int64_t hostTime = 5'000'000'000;
	int64_t device = 1000;
	int64_t timestamp = 0;
};

TEST_F(ProcessTimersTest, TenListenerSlotsCalledInOrder)
{
	std::vector<Listener> listeners(11);
	for (int32_t i = 0; i < 10; ++i)
		EXPECT_EQ(timers.realtime.addListener(&listeners[i]), i);
	EXPECT_EQ(timers.realtime.addListener(&listeners[10]), -1);
	EXPECT_EQ(timers.realtime.removeListener(&listeners[10]), -1);
	EXPECT_EQ(timers.realtime.removeListener(&listeners[3]), 3);
	EXPECT_EQ(timers.realtime.addListener(&listeners[10]), 3);
	cycle();
	ASSERT_EQ(listeners[10].calls.size(), 1u);
	EXPECT_TRUE(listeners[3].calls.empty());
	EXPECT_EQ(listeners[0].calls[0].device, 1000);
	EXPECT_EQ(listeners[0].calls[0].position, 0);
	EXPECT_FALSE(listeners[0].calls[0].synced);
	EXPECT_EQ(timers.realtime.getPosition(true), 64);
}

TEST_F(ProcessTimersTest, RemovalReturnsOnlyAfterTheRunningCallEnded)
{
	struct Blocking final : IProcessTimerListener
	{
		void onCycle(int64_t, int64_t, bool) override
		{
			entered.store(true);
			while (!proceed.load())
				std::this_thread::yield();
			finished.store(true);
		}
		std::atomic<bool> entered{false}, proceed{false}, finished{false};
	} listener;
	timers.realtime.addListener(&listener);
	std::thread audio([&] { cycle(); });
	while (!listener.entered.load())
		std::this_thread::yield();
	std::atomic<bool> removing{false};
	bool finishedAtReturn = false;
	std::thread remover([&] {
		removing.store(true);
		EXPECT_EQ(timers.realtime.removeListener(&listener), 0);
		finishedAtReturn = listener.finished.load();
	});
	while (!removing.load())
		std::this_thread::yield();
	listener.proceed.store(true);
	remover.join();
	audio.join();
	EXPECT_TRUE(finishedAtReturn);
}

TEST_F(ProcessTimersTest, ClockSyncThenDevicePositionJumpLosesSyncOnce)
{
	IRefClock* clock = timers.realtime.getRefClock();
	// Reference: 5 s host time is position 1 s.
	EXPECT_EQ(clock->setReference(5.0, 1.0), 0);
	EXPECT_FALSE(timers.realtime.isStable());
	hostTime = 5'010'000'000;
	cycle();
	EXPECT_TRUE(timers.realtime.isSynced());
	EXPECT_EQ(timers.realtime.getReferencePosition(), 48000);
	EXPECT_EQ(timers.realtime.getPosition(false), 48000 + 480);
	EXPECT_EQ(timers.realtime.getDevicePositionAtReference(), 1000 - 480);
	EXPECT_FALSE(timers.realtime.takeSyncLoss());
	cycle();
	EXPECT_TRUE(timers.realtime.isSynced());
	EXPECT_EQ(timers.realtime.getPosition(false), 48000 + 480 + 64);

	// The jump drops the sync; the clock request is pending again and synchronises the same cycle afresh.
	device += 5;
	const int64_t jumped = device;
	cycle();
	EXPECT_TRUE(timers.realtime.takeSyncLoss());
	EXPECT_FALSE(timers.realtime.takeSyncLoss());
	EXPECT_TRUE(timers.realtime.isSynced());
	EXPECT_EQ(timers.realtime.getPosition(false), 48000 + 576);
	EXPECT_EQ(timers.realtime.getDevicePositionAtReference(), jumped - 576);
	EXPECT_TRUE(timers.realtime.isStable());
}

TEST_F(ProcessTimersTest, SyncSourceAnswers)
{
	Source source;
	timers.realtime.setSyncSource(&source);
	EXPECT_EQ(timers.realtime.querySyncSource(), 42);
	timers.realtime.getRefClock()->setReference(5.0, 0.0);

	source.answer = 1;
	cycle();
	EXPECT_FALSE(timers.realtime.isSynced());
	EXPECT_FALSE(timers.realtime.isStable());
	EXPECT_EQ(timers.realtime.getPosition(true), 64);

	source.answer = 0;
	source.given = 9000;
	cycle();
	EXPECT_TRUE(timers.realtime.isSynced());
	EXPECT_EQ(timers.realtime.getPosition(false), 9000);
	EXPECT_EQ(timers.realtime.getReferencePosition(), 9000);

	// Reported loss: the source is asked again at once; not ready leaves the timer unsynced.
	source.lost = true;
	source.answer = 1;
	cycle();
	EXPECT_FALSE(timers.realtime.isSynced());
	EXPECT_TRUE(timers.realtime.takeSyncLoss());
	EXPECT_EQ(timers.realtime.getPosition(true), 9064);
}

TEST_F(ProcessTimersTest, LocateAndNextPosition)
{
	Listener listener;
	timers.realtime.addListener(&listener);
	timers.realtime.setReferencePosition(777);
	timers.realtime.setNextPosition(500);
	cycle();
	EXPECT_EQ(timers.realtime.getReferencePosition(), 777);
	EXPECT_EQ(timers.realtime.getPosition(true), 500);
	EXPECT_TRUE(timers.realtime.isStable());
	EXPECT_FALSE(timers.realtime.isSynced());
	EXPECT_EQ(listener.calls.back().position, 777);
	cycle();
	EXPECT_EQ(timers.realtime.getPosition(true), 564);
}

TEST_F(ProcessTimersTest, FullHistoryOverwritesTheNewestEntry)
{
	for (int32_t i = 1; i <= 15; ++i)
	{
		timers.realtime.setNextPosition(i * 100);
		cycle();
	}
	timers.realtime.setNextPosition(9999);
	cycle();
	TimerHistoryEntry newest = timers.realtime.getLatestHistoryEntry();
	EXPECT_EQ(newest.position, 9999);
	EXPECT_EQ(newest.realtimeTimestamp, 15 * 64);

	// Read: the next entry advances again; the prefetch timer follows it.
	timers.realtime.requestHistoryEntry();
	cycle();
	newest = timers.realtime.getLatestHistoryEntry();
	EXPECT_EQ(newest.position, 9999 + 64);
	timers.prefetch.processCycle(-1, 5000, 256, 0.0);
	EXPECT_EQ(timers.prefetch.getPosition(true), 5000 + newest.position - newest.realtimeTimestamp);
	EXPECT_TRUE(timers.prefetch.isStable());
	timers.prefetch.processCycle(-1, 5256, 256, 0.0);
	EXPECT_EQ(timers.prefetch.getPosition(true), 5256 + newest.position - newest.realtimeTimestamp);

	// Without the prefetch flag a request stays pending.
	AudioEngine::MultiprocessingState off;
	off.applied.prefetching = false;
	engine.setMultiprocessingState(off);
	timers.realtime.requestHistoryEntry();
	cycle();
	EXPECT_EQ(timers.realtime.getLatestHistoryEntry().position, 9999 + 64);
}

TEST_F(ProcessTimersTest, ClockConversionsInvertEachOther)
{
	timers.realtime.getRefClock()->setReference(5.0, 2.0);
	cycle();
	IRefClock* clock = timers.realtime.getRefClock();
	for (double seconds : {0.0, 1.5, 2.0, 2.0001, 7.25})
	{
		const double systemTime = clock->getSystemTimeAtPosition(seconds);
		EXPECT_NEAR(clock->getPositionAtSystemTime(systemTime), seconds, 2.0 / 48000.0) << seconds;
	}
	EXPECT_NEAR(clock->getSystemTimeAtPosition(2.0), 5.0, 1e-6);
}

TEST_F(ProcessTimersTest, CatchUpModesAndProviderOutlivingTheTimer)
{
	timers.realtime.setNextPosition(1000);
	cycle();
	EXPECT_EQ(timers.catchUp.getReferencePosition(), -1);
	EXPECT_EQ(timers.catchUp.getPosition(true), 1000);
	timers.catchUp.syncToRealtime();
	EXPECT_TRUE(timers.catchUp.isStable());
	timers.catchUp.setMode(1);
	timers.catchUp.processCycle(-1, 0, 64, 0.0);
	EXPECT_EQ(timers.catchUp.getPosition(false), 1064);
	EXPECT_FALSE(timers.catchUp.isStable());
	timers.catchUp.setMode(2);
	EXPECT_EQ(timers.catchUp.getPosition(true), 0);

	IRefClock* clock = nullptr;
	{
		ProcessTimers own{&engine};
		clock = own.realtime.getRefClock();
		clock->addRef();
	}
	EXPECT_EQ(clock->setReference(1.0, 1.0), 1);
	EXPECT_EQ(clock->getPositionAtSystemTime(1.0), 0.0);
	clock->release();
}

} // namespace
} // namespace Morvellan::Time
