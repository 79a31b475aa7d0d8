// The engine's process timers: the real-time timer that the driver cycle advances and that relates positions to
// the host clock, and the prefetch and catch-up timers that follow it.
#pragma once

#include "audioengine/core/IProcessTimers.h"
#include "audioengine/core/threads/IProcessTimer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Morvellan::AudioEngine {
class IEngine;
}

namespace Morvellan::Time {

class IPositionSyncSource
{
public:
	virtual ~IPositionSyncSource() = default;
	// 0 with a position, 2 when it has none (the clock is used), other values when not ready.
	virtual int32_t getSyncedPosition(int64_t devicePosition, int64_t& position) = 0;
	virtual bool checkSyncLoss(int64_t hostTime, int64_t devicePosition, int32_t frames, double value) = 0;
	virtual int32_t query() = 0;
};

class IProcessTimerListener
{
public:
	virtual ~IProcessTimerListener() = default;
	virtual void onCycle(int64_t devicePosition, int64_t position, bool synced) = 0;
};

struct TimerHistoryEntry
{
	int64_t position = 0;
	int64_t realtimeTimestamp = 0;
	bool synced = false;
};

class PrefetchProcessTimer;

class RealtimeProcessTimer final : public IRealtimeProcessTimer, public IProcessTimer
{
public:
	static constexpr int32_t kListenerSlots = 10;
	static constexpr uint32_t kHistorySize = 16;

	// engine: null for the engine context's engine (sample rate, prefetch flag).
	explicit RealtimeProcessTimer(AudioEngine::IEngine* engine = nullptr);
	~RealtimeProcessTimer() override;
	RealtimeProcessTimer(const RealtimeProcessTimer&) = delete;
	RealtimeProcessTimer& operator=(const RealtimeProcessTimer&) = delete;

	int64_t getReferencePosition() const override { return referencePosition.load(std::memory_order_acquire); }
	int64_t getPosition(bool current) const override;
	bool isSynced() const override { return (appliedRequest.load(std::memory_order_acquire) & 1u) != 0; }
	bool isStable() const override;
	void processCycle(int64_t hostTime, int64_t devicePosition, int32_t frames, double value) override;
	void idle() {}
	int64_t getCycleHostTime() const { return cycleHostTime.load(std::memory_order_acquire); }
	bool takeSyncLoss();
	void requestReferenceUpdate();
	void setReferencePosition(int64_t position);
	void latchReference();
	void setNextPosition(int64_t position);
	TimerHistoryEntry getLatestHistoryEntry();
	void requestHistoryEntry() { historyRequest.fetch_add(1, std::memory_order_acq_rel); }
	void setSyncSource(IPositionSyncSource* source) { syncSource.store(source, std::memory_order_release); }
	// The slot taken (0 to 9), or -1 when all are taken.
	int32_t addListener(IProcessTimerListener* listener);
	// The slot freed, or -1. Returns only when no cycle still calls the listener (bounded wait).
	int32_t removeListener(IProcessTimerListener* listener);
	int32_t querySyncSource();
	IRefClock* getRefClock() override;

	// The real-time context's timestamp that history entries take; null reads 0.
	void setRealtimeTimestamp(const int64_t* timestamp) { realtimeTimestamp = timestamp; }
	void setPrefetchTimer(PrefetchProcessTimer* timer) { prefetchTimer = timer; }
	int64_t getDevicePositionAtReference() const { return devicePositionAtReference.load(std::memory_order_acquire); }

	// Reference clock conversions (any thread).
	int32_t setClockReference(double systemTime, double position);
	double positionAtSystemTime(double systemTime) const;
	double systemTimeAtPosition(double position) const;

private:
	class RefClockProvider;

	void writeHistoryEntry(bool prefetchOn);
	void notify(int64_t devicePosition);
	void snapshot(int64_t& hostTime, int64_t& position) const;
	double sampleRate() const;
	bool prefetchFlag() const;
	static uint32_t nextEven(uint32_t value) { return value + ((value & 1u) ? 1u : 2u); }
	static uint32_t nextOdd(uint32_t value) { return value + ((value & 1u) ? 2u : 1u); }
	void raiseRequest(bool odd);

	AudioEngine::IEngine* engineOverride;
	std::atomic<int64_t> position{0};
	std::atomic<int64_t> referencePosition{0};
	std::atomic<int64_t> pendingReferencePosition{0};
	std::atomic<int64_t> referenceHostTime{0};
	std::atomic<int64_t> pendingReferenceHostTime{0};
	std::atomic<int64_t> devicePositionAtReference{0};
	std::atomic<int64_t> cycleHostTime{0};
	std::atomic<int64_t> cycleDevicePosition{0};
	std::atomic<int64_t> nextPosition{0};
	std::atomic<uint32_t> request{0};
	std::atomic<uint32_t> appliedRequest{0};
	std::atomic<int32_t> syncLoss{0};
	int32_t reportedSyncLoss = 0;
	std::atomic<int32_t> nextPositionRequest{0};
	std::atomic<int32_t> appliedNextPosition{0};
	std::atomic<int32_t> historyRequest{0};
	int32_t appliedHistory = 0;
	std::atomic<IPositionSyncSource*> syncSource{nullptr};
	std::array<std::atomic<IProcessTimerListener*>, kListenerSlots> listeners{};
	std::recursive_mutex listenerLock;
	// Odd while a cycle calls its listeners.
	std::atomic<uint64_t> notifyEpoch{0};
	std::atomic<uint32_t> historyRead{0};
	std::atomic<uint32_t> historyWrite{0};
	std::array<TimerHistoryEntry, kHistorySize> history{};
	const int64_t* realtimeTimestamp = nullptr;
	PrefetchProcessTimer* prefetchTimer = nullptr;
	RefClockProvider* provider;
};

class PrefetchProcessTimer final : public IPrefetchProcessTimer, public IProcessTimer
{
public:
	explicit PrefetchProcessTimer(RealtimeProcessTimer& realtime) : realtimeTimer(realtime) {}
	int64_t getReferencePosition() const override { return realtimeTimer.getReferencePosition(); }
	int64_t getPosition(bool current) const override
	{
		return synced || current ? position : realtimeTimer.getReferencePosition();
	}
	bool isSynced() const override { return synced; }
	bool isStable() const override;
	// Timestamp in place of the device position.
	void processCycle(int64_t hostTime, int64_t timestamp, int32_t frames, double value) override;
	void noteHistoryEntry() { historyCounter.fetch_add(1, std::memory_order_release); }

private:
	RealtimeProcessTimer& realtimeTimer;
	int64_t position = 0;
	TimerHistoryEntry lastEntry;
	bool synced = false;
	std::atomic<int32_t> historyCounter{0};
	int32_t appliedHistory = 0;
};

class CatchUpProcessTimer final : public ICatchUpProcessTimer, public IProcessTimer
{
public:
	explicit CatchUpProcessTimer(RealtimeProcessTimer& realtime) : realtimeTimer(realtime) {}
	int64_t getReferencePosition() const override { return -1; }
	int64_t getPosition(bool current) const override;
	bool isSynced() const override { return realtimeTimer.isSynced(); }
	bool isStable() const override { return synced; }
	void processCycle(int64_t, int64_t, int32_t frames, double) override
	{
		position += frames;
		synced = false;
	}
	void syncToRealtime()
	{
		position = realtimeTimer.getPosition(true);
		synced = true;
	}
	// 0 follow the real-time timer, 1 own position.
	int32_t getMode() const { return mode; }
	void setMode(int32_t newMode) { mode = newMode; }

private:
	RealtimeProcessTimer& realtimeTimer;
	int32_t mode = 0;
	int64_t position = 0;
	bool synced = false;
};

class ProcessTimers final : public IProcessTimers
{
public:
	explicit ProcessTimers(AudioEngine::IEngine* engine = nullptr) : realtime(engine)
	{
		realtime.setPrefetchTimer(&prefetch);
	}
	virtual ~ProcessTimers() = default;
	IRealtimeProcessTimer* realtimeTimer() override { return &realtime; }
	ICatchUpProcessTimer* catchUpTimer() override { return &catchUp; }
	IPrefetchProcessTimer* prefetchTimer() override { return &prefetch; }

	RealtimeProcessTimer realtime;
	CatchUpProcessTimer catchUp{realtime};
	PrefetchProcessTimer prefetch{realtime};
};

} // namespace Morvellan::Time

namespace Morvellan::AudioEngine {

// While the engine processes offline: true, and its offline frame counter.
bool isTimerSyncedOrOffline(const Time::IProcessTimer& timer);
int64_t getTimerPositionOrOffline(bool current, const Time::IProcessTimer& timer);

} // namespace Morvellan::AudioEngine
