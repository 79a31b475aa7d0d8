#include "audioengine/core/threads/ProcessTimers.h"

#include "audioengine/base/EngineContext.h"
#include "audioengine/core/threads/OfflineState.h"

#include <chrono>
#include <thread>

namespace Morvellan::Time {

namespace {

// Set on the audio thread while it calls the listeners, so that a listener removing itself does not wait for
// its own cycle.
thread_local bool notifyingListeners = false;

constexpr auto kRemovalWaitLimit = std::chrono::seconds(1);

} // namespace

class RealtimeProcessTimer::RefClockProvider final : public IRefClock
{
public:
	explicit RefClockProvider(RealtimeProcessTimer* owner) : timer(owner) {}
	uint32_t addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
	uint32_t release() override
	{
		const uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
		if (left == 0)
			delete this;
		return left;
	}
	int32_t setReference(double systemTime, double position) override
	{
		RealtimeProcessTimer* owner = timer.load(std::memory_order_acquire);
		return owner ? owner->setClockReference(systemTime, position) : 1;
	}
	double getPositionAtSystemTime(double systemTime) override
	{
		RealtimeProcessTimer* owner = timer.load(std::memory_order_acquire);
		return owner ? owner->positionAtSystemTime(systemTime) : 0.0;
	}
	double getSystemTimeAtPosition(double position) override
	{
		RealtimeProcessTimer* owner = timer.load(std::memory_order_acquire);
		return owner ? owner->systemTimeAtPosition(position) : 0.0;
	}
	void detach() { timer.store(nullptr, std::memory_order_release); }

private:
	~RefClockProvider() override = default;
	std::atomic<uint32_t> references{1};
	std::atomic<RealtimeProcessTimer*> timer;
};

RealtimeProcessTimer::RealtimeProcessTimer(AudioEngine::IEngine* engine)
    : engineOverride(engine), provider(new RefClockProvider(this))
{
}

RealtimeProcessTimer::~RealtimeProcessTimer()
{
	provider->detach();
	provider->release();
}

IRefClock* RealtimeProcessTimer::getRefClock()
{
	return provider;
}

double RealtimeProcessTimer::sampleRate() const
{
	AudioEngine::IEngine* engine = engineOverride ? engineOverride : AudioEngine::getEngine();
	return engine ? engine->getSampleRate().first : 44100.0;
}

bool RealtimeProcessTimer::prefetchFlag() const
{
	AudioEngine::IEngine* engine = engineOverride ? engineOverride : AudioEngine::getEngine();
	return engine && engine->getMultiprocessingState().applied.prefetching;
}

int64_t RealtimeProcessTimer::getPosition(bool current) const
{
	if (current || isSynced())
		return position.load(std::memory_order_acquire);
	return referencePosition.load(std::memory_order_acquire);
}

bool RealtimeProcessTimer::isStable() const
{
	return request.load(std::memory_order_acquire) == appliedRequest.load(std::memory_order_acquire) &&
	       nextPositionRequest.load(std::memory_order_acquire) == appliedNextPosition.load(std::memory_order_acquire);
}

bool RealtimeProcessTimer::takeSyncLoss()
{
	const int32_t current = syncLoss.load(std::memory_order_acquire);
	if (current == reportedSyncLoss)
		return false;
	reportedSyncLoss = current;
	return true;
}

void RealtimeProcessTimer::raiseRequest(bool odd)
{
	// The pending values were stored before; the release publishes them with the new request.
	uint32_t current = request.load(std::memory_order_relaxed);
	while (!request.compare_exchange_weak(current, odd ? nextOdd(current) : nextEven(current),
	                                      std::memory_order_release, std::memory_order_relaxed))
	{
	}
}

void RealtimeProcessTimer::requestReferenceUpdate()
{
	raiseRequest(false);
}

void RealtimeProcessTimer::setReferencePosition(int64_t value)
{
	pendingReferencePosition.store(value, std::memory_order_relaxed);
	raiseRequest(false);
}

void RealtimeProcessTimer::latchReference()
{
	referencePosition.store(pendingReferencePosition.load(std::memory_order_relaxed), std::memory_order_release);
	referenceHostTime.store(pendingReferenceHostTime.load(std::memory_order_relaxed), std::memory_order_release);
}

void RealtimeProcessTimer::setNextPosition(int64_t value)
{
	nextPosition.store(value, std::memory_order_relaxed);
	nextPositionRequest.fetch_add(1, std::memory_order_release);
}

TimerHistoryEntry RealtimeProcessTimer::getLatestHistoryEntry()
{
	const uint32_t write = historyWrite.load(std::memory_order_acquire);
	const TimerHistoryEntry entry = history[write];
	historyRead.store(write, std::memory_order_release);
	return entry;
}

void RealtimeProcessTimer::writeHistoryEntry(bool prefetchOn)
{
	if (!prefetchOn)
		return;
	const uint32_t write = historyWrite.load(std::memory_order_relaxed);
	const uint32_t read = historyRead.load(std::memory_order_acquire);
	// A full history overwrites its newest entry.
	const uint32_t index = ((write - read) % kHistorySize) >= kHistorySize - 1 ? write : (write + 1) % kHistorySize;
	history[index] = {position.load(std::memory_order_relaxed), realtimeTimestamp ? *realtimeTimestamp : 0,
	                  isSynced()};
	historyWrite.store(index, std::memory_order_release);
	appliedHistory = historyRequest.load(std::memory_order_acquire);
	if (prefetchTimer)
		prefetchTimer->noteHistoryEntry();
}

void RealtimeProcessTimer::processCycle(int64_t hostTime, int64_t devicePosition, int32_t frames, double value)
{
	IPositionSyncSource* source = syncSource.load(std::memory_order_acquire);
	if (isSynced())
	{
		const bool contiguous = devicePosition == cycleDevicePosition.load(std::memory_order_relaxed) + frames;
		if (!contiguous || (source && source->checkSyncLoss(hostTime, devicePosition, frames, value)))
		{
			appliedRequest.fetch_sub(1, std::memory_order_acq_rel);
			syncLoss.fetch_add(1, std::memory_order_acq_rel);
		}
	}
	cycleHostTime.store(hostTime, std::memory_order_release);
	cycleDevicePosition.store(devicePosition, std::memory_order_release);

	const bool prefetchOn = prefetchFlag();
	// The acquire makes the pending reference stored before the request visible here.
	const uint32_t wanted = request.load(std::memory_order_acquire);
	if (wanted != appliedRequest.load(std::memory_order_relaxed))
	{
		if ((wanted & 1u) == 0)
		{
			latchReference();
			appliedRequest.store(wanted, std::memory_order_release);
			const int32_t next = nextPositionRequest.load(std::memory_order_acquire);
			if (next != appliedNextPosition.load(std::memory_order_relaxed))
			{
				position.store(nextPosition.load(std::memory_order_relaxed), std::memory_order_release);
				appliedNextPosition.store(next, std::memory_order_release);
			}
			else
				position.fetch_add(frames, std::memory_order_acq_rel);
			writeHistoryEntry(prefetchOn);
			notify(devicePosition);
			return;
		}
		int32_t result = 2;
		int64_t synced = 0;
		if (source)
			result = source->getSyncedPosition(devicePosition, synced);
		if (result == 0)
		{
			latchReference();
			referencePosition.store(synced, std::memory_order_release);
			position.store(synced, std::memory_order_release);
			devicePositionAtReference.store(devicePosition, std::memory_order_release);
		}
		else if (result == 2)
		{
			latchReference();
			const auto elapsed = static_cast<int64_t>(
			    static_cast<double>(hostTime - referenceHostTime.load(std::memory_order_relaxed)) * sampleRate() * 1e-9);
			position.store(referencePosition.load(std::memory_order_relaxed) + elapsed, std::memory_order_release);
			devicePositionAtReference.store(devicePosition - elapsed, std::memory_order_release);
		}
		if (result == 0 || result == 2)
		{
			appliedRequest.store(wanted, std::memory_order_release);
			writeHistoryEntry(prefetchOn);
			notify(devicePosition);
			return;
		}
	}

	const int32_t next = nextPositionRequest.load(std::memory_order_acquire);
	if (next != appliedNextPosition.load(std::memory_order_relaxed))
	{
		position.store(nextPosition.load(std::memory_order_relaxed), std::memory_order_release);
		appliedNextPosition.store(next, std::memory_order_release);
		writeHistoryEntry(prefetchOn);
	}
	else
	{
		position.fetch_add(frames, std::memory_order_acq_rel);
		if (historyRequest.load(std::memory_order_acquire) != appliedHistory)
			writeHistoryEntry(prefetchOn);
	}
	notify(devicePosition);
}

void RealtimeProcessTimer::notify(int64_t devicePosition)
{
	const bool synced = isSynced();
	int64_t reported;
	if (request.load(std::memory_order_acquire) == appliedRequest.load(std::memory_order_relaxed))
		reported = synced ? position.load(std::memory_order_relaxed) : referencePosition.load(std::memory_order_relaxed);
	else
		reported = pendingReferencePosition.load(std::memory_order_relaxed);

	notifyEpoch.fetch_add(1);
	notifyingListeners = true;
	for (auto& slot : listeners)
		if (IProcessTimerListener* listener = slot.load())
			listener->onCycle(devicePosition, reported, synced);
	notifyingListeners = false;
	notifyEpoch.fetch_add(1);
}

int32_t RealtimeProcessTimer::addListener(IProcessTimerListener* listener)
{
	std::lock_guard<std::recursive_mutex> guard(listenerLock);
	for (int32_t i = 0; i < kListenerSlots; ++i)
		if (!listeners[i].load())
		{
			listeners[i].store(listener);
			return i;
		}
	return -1;
}

int32_t RealtimeProcessTimer::removeListener(IProcessTimerListener* listener)
{
	int32_t index = -1;
	{
		std::lock_guard<std::recursive_mutex> guard(listenerLock);
		for (int32_t i = 0; i < kListenerSlots && index < 0; ++i)
			if (listener && listeners[i].load() == listener)
			{
				listeners[i].store(nullptr);
				index = i;
			}
	}
	if (index < 0 || notifyingListeners)
		return index;
	// A cycle that read the slot before it was cleared is still calling: wait until it has passed.
	const uint64_t epoch = notifyEpoch.load();
	if (epoch & 1u)
	{
		const auto deadline = std::chrono::steady_clock::now() + kRemovalWaitLimit;
		while (notifyEpoch.load() == epoch && std::chrono::steady_clock::now() < deadline)
			std::this_thread::yield();
	}
	return index;
}

int32_t RealtimeProcessTimer::querySyncSource()
{
	IPositionSyncSource* source = syncSource.load(std::memory_order_acquire);
	return source ? source->query() : 0;
}

void RealtimeProcessTimer::snapshot(int64_t& hostTime, int64_t& samples) const
{
	const bool nextPending =
	    nextPositionRequest.load(std::memory_order_acquire) != appliedNextPosition.load(std::memory_order_acquire);
	if (request.load(std::memory_order_acquire) == appliedRequest.load(std::memory_order_acquire))
	{
		int64_t host = cycleHostTime.load(std::memory_order_acquire);
		int64_t pos = position.load(std::memory_order_acquire);
		for (;;)
		{
			const int64_t hostAgain = cycleHostTime.load(std::memory_order_acquire);
			const int64_t posAgain = position.load(std::memory_order_acquire);
			if (hostAgain == host && posAgain == pos)
				break;
			host = hostAgain;
			pos = posAgain;
		}
		hostTime = host;
		samples = nextPending ? nextPosition.load(std::memory_order_relaxed) : pos;
		return;
	}
	hostTime = pendingReferenceHostTime.load(std::memory_order_relaxed);
	samples = nextPending ? nextPosition.load(std::memory_order_relaxed)
	                      : pendingReferencePosition.load(std::memory_order_relaxed);
}

int32_t RealtimeProcessTimer::setClockReference(double systemTime, double positionSeconds)
{
	pendingReferenceHostTime.store(static_cast<int64_t>(systemTime * 1e9), std::memory_order_relaxed);
	pendingReferencePosition.store(static_cast<int64_t>(positionSeconds * sampleRate()), std::memory_order_relaxed);
	raiseRequest(true);
	return 0;
}

double RealtimeProcessTimer::positionAtSystemTime(double systemTime) const
{
	int64_t hostTime = 0;
	int64_t samples = 0;
	snapshot(hostTime, samples);
	const double rate = sampleRate();
	const int64_t ns = static_cast<int64_t>(systemTime * 1e9);
	const int64_t at = samples + static_cast<int64_t>(static_cast<double>(ns - hostTime) * rate * 1e-9);
	return rate > 0.0 ? static_cast<double>(at) * (1.0 / rate) : 0.0;
}

double RealtimeProcessTimer::systemTimeAtPosition(double positionSeconds) const
{
	int64_t hostTime = 0;
	int64_t samples = 0;
	snapshot(hostTime, samples);
	const double rate = sampleRate();
	const double period = rate > 0.0 ? 1.0 / rate : 0.0;
	const int64_t at = static_cast<int64_t>(positionSeconds * rate);
	const int64_t ns = hostTime + static_cast<int64_t>(static_cast<double>(at - samples) * period * 1e9);
	return static_cast<double>(ns) * 1e-9;
}

bool PrefetchProcessTimer::isStable() const
{
	return realtimeTimer.isStable() && historyCounter.load(std::memory_order_acquire) == appliedHistory;
}

void PrefetchProcessTimer::processCycle(int64_t, int64_t timestamp, int32_t frames, double)
{
	const int32_t counter = historyCounter.load(std::memory_order_acquire);
	if (counter == appliedHistory)
	{
		position += frames;
		return;
	}
	lastEntry = realtimeTimer.getLatestHistoryEntry();
	synced = lastEntry.synced;
	position = timestamp + lastEntry.position - lastEntry.realtimeTimestamp;
	appliedHistory = counter;
}

int64_t CatchUpProcessTimer::getPosition(bool current) const
{
	switch (mode)
	{
	case 1: return position;
	case 0: return realtimeTimer.getPosition(current);
	default: return 0;
	}
}

} // namespace Morvellan::Time

namespace Morvellan::AudioEngine {

bool isTimerSyncedOrOffline(const Time::IProcessTimer& timer)
{
	return readOfflineState(getEngine()).offline || timer.isSynced();
}

int64_t getTimerPositionOrOffline(bool current, const Time::IProcessTimer& timer)
{
	const OfflineState state = readOfflineState(getEngine());
	return state.offline ? state.offlineFrames : timer.getPosition(current);
}

} // namespace Morvellan::AudioEngine
