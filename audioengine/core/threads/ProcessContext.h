// The per-mode records of block size, timestamp, timer and thread synchronisation, and the record that holds the
// three of them with the thread lists.
#pragma once

#include "audioengine/core/graph/TimeConversionCache.h"
#include "audioengine/core/threads/IAudioThread.h"
#include "audioengine/core/threads/IProcessTimer.h"
#include "audioengine/realtime/VstArrayList.h"
#include "foundation/thread/ITriggerBarrier.h"
#include "foundation/thread/SemaphoreBarrier.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvellan::AudioEngine {

class IEngine;
class VstProcessor;

struct BufferConfiguration
{
	int32_t realtimeFrames = 0;
	int32_t prefetchFrames = 0;
	int32_t rampLength = 0;
	int32_t pacingSignalsPerPrefetchCycle = 0;
	int32_t prefetchCycles = 0;
};

class ProcessContext
{
public:
	enum Kind : int32_t
	{
		kRealtime = 0,
		kPrefetch = 1,
		kCatchUp = 2
	};

	virtual ~ProcessContext() = default;
	ProcessContext(const ProcessContext&) = delete;
	ProcessContext& operator=(const ProcessContext&) = delete;

	virtual void resetTimestamp() { timestamp = 0; }
	virtual bool isPrefetch() const = 0;
	// The frame-change bits of this mode.
	virtual int32_t applyBufferConfiguration(const BufferConfiguration& configuration);
	// Asks the engine's process timers again; null without them.
	virtual Time::IProcessTimer* getProcessTimer() const = 0;
	virtual int32_t getFrameChangeMask(const BufferConfiguration& configuration) const = 0;
	virtual int32_t getConfiguredFrames(const BufferConfiguration& configuration) const = 0;

	// Brings the time-conversion cache up to date from the timer, or from the offline frame counter.
	void updateTimeConversion();

	std::atomic<int32_t> waitingThreads{0};
	int32_t lifecyclePhase = 8;
	Time::IProcessTimer* processTimer = nullptr;
	int32_t framesPerCycle = 0;
	TimeConversionCache timeConversion;
	int32_t kind;
	double framesReciprocal = 0.0;
	int64_t timestamp = 0;

protected:
	ProcessContext(int32_t contextKind, IEngine* contextEngine);
	IEngine* engine() const;

private:
	IEngine* engineOverride;
};

class RealtimeContext final : public ProcessContext
{
public:
	// engine: null for the engine context's engine.
	explicit RealtimeContext(IEngine* engine = nullptr);
	bool isPrefetch() const override { return false; }
	Time::IProcessTimer* getProcessTimer() const override;
	int32_t getFrameChangeMask(const BufferConfiguration& c) const override
	{
		return framesPerCycle != c.realtimeFrames ? 0x10000 : 0;
	}
	int32_t getConfiguredFrames(const BufferConfiguration& c) const override { return c.realtimeFrames; }

	// One per real-time cycle slot.
	std::vector<std::unique_ptr<Thread::ITriggerBarrier>> triggerBarriers;
};

struct PrefetchCycleArrival
{
	int32_t expected = 0;
	std::atomic<int32_t> arrived{0};
};

class PrefetchContext final : public ProcessContext
{
public:
	explicit PrefetchContext(IEngine* engine = nullptr);
	bool isPrefetch() const override { return true; }
	int32_t applyBufferConfiguration(const BufferConfiguration& configuration) override;
	Time::IProcessTimer* getProcessTimer() const override;
	int32_t getFrameChangeMask(const BufferConfiguration& c) const override
	{
		return framesPerCycle != c.prefetchFrames ? 0x100 : 0;
	}
	int32_t getConfiguredFrames(const BufferConfiguration& c) const override { return c.prefetchFrames; }
	int32_t getPrefetchBufferSize() const { return prefetchBufferSize; }

	int64_t lastProcessedTimestamp = 0;
	int32_t prefetchCycles = 0;
	int32_t pacingSignalsPerCycle = 0;
	std::vector<std::unique_ptr<PrefetchCycleArrival>> cycleArrivals;
	float underrunMaxSeconds = 0.03f;
	int32_t underrunMaxSamples = 0;
	int64_t bufferingTimeoutMs = 1000;
	int32_t prefetchBufferSize = 0;
};

class CatchUpContext final : public ProcessContext
{
public:
	explicit CatchUpContext(IEngine* engine = nullptr);
	void resetTimestamp() override
	{
		timestamp = 0;
		resultState.store(1, std::memory_order_release);
	}
	bool isPrefetch() const override { return true; }
	Time::IProcessTimer* getProcessTimer() const override;
	int32_t getFrameChangeMask(const BufferConfiguration&) const override { return 0; }
	int32_t getConfiguredFrames(const BufferConfiguration& c) const override { return c.realtimeFrames; }

	std::unique_ptr<Thread::SemaphoreBarrier> startBarrier;
	std::unique_ptr<Thread::SemaphoreBarrier> endBarrier;
	// 0 running, 1 target passed in time, 2 deadline passed or no time-out.
	std::atomic<int32_t> resultState{1};
	int64_t targetTimestamp = 0;
	int64_t startTimestamp = -1;
	uint32_t timeoutMs = 1000;
};

class AudioThreadsContext
{
public:
	explicit AudioThreadsContext(IEngine* engine = nullptr);
	AudioThreadsContext(const AudioThreadsContext&) = delete;
	AudioThreadsContext& operator=(const AudioThreadsContext&) = delete;

	// Bit 0 prefetch cycles, bit 8 prefetch frames, bit 16 real-time frames changed.
	int32_t updateBufferConfiguration(const BufferConfiguration& configuration);
	// Every family's lifecycle is created-and-stopped (6) or without threads (8).
	bool areThreadsStopped() const;
	void updatePrefetchOffset();

	RealtimeContext realtime;
	PrefetchContext prefetch;
	CatchUpContext catchUp;
	Structures::Realtime::VstArrayList<IAudioThread*> realtimeThreads{16};
	Structures::Realtime::VstArrayList<IAudioThread*> prefetchThreads{16};
	Structures::Realtime::VstArrayList<IAudioThread*> catchUpThreads{16};
	int32_t realtimeCycleIndex = 0;
	VstProcessor* driverProcessor = nullptr;
	int64_t consumedTimestamp = 0;
	int32_t prefetchToRealtimeRatio = 1;
	int32_t prefetchOffset = 0;
	uint32_t threadsTimeoutMs = 5000;

private:
	IEngine* engineOverride;
};

} // namespace Morvellan::AudioEngine
