#include "audioengine/base/MeteringManager.h"

#include "audioengine/base/EngineContext.h"

#include <algorithm>

namespace Morvellan::AudioEngine {

namespace {

// A duration the user wrote into the properties file: at least one millisecond, so that no buffer is
// empty and the thread does not spin.
int64_t atLeastOneMs(int64_t value)
{
	return std::max<int64_t>(value, 1);
}

} // namespace

MeteringManager::MeteringManager() : createdAt(Clock::now()) {}

MeteringManager::~MeteringManager()
{
	stopMetering();
}

bool MeteringManager::operator==(const MeteringManager& other) const
{
	return realtimeAggregationMs == other.realtimeAggregationMs &&
	       prefetchAggregationMs == other.prefetchAggregationMs && updateIntervalMs == other.updateIntervalMs &&
	       initialDelayMs == other.initialDelayMs && intervalMs == other.intervalMs &&
	       prefetchMeter == other.prefetchMeter && realtimeMeter == other.realtimeMeter;
}

void MeteringManager::configure(MeteringSettings settings)
{
	realtimeAggregationMs = settings.realtimeAggregationMs;
	prefetchAggregationMs = settings.prefetchAggregationMs;
	updateIntervalMs = settings.updateIntervalMs;
	initialDelayMs = settings.initialDelayMs;
	tracing = settings.tracing;
}

bool MeteringManager::prepare(MeteringFormat newFormat, int32_t newPrefetchBlockSize)
{
	running.store(false);
	task.stop();
	if (task.waitUntilIdle())
		trace("metering stopped", now());
	if (newFormat.sampleRate <= 0 || newFormat.realtimeBlockSize <= 0 || newPrefetchBlockSize <= 0)
		return false;
	format = newFormat;
	prefetchBlockSize = newPrefetchBlockSize;
	const int64_t interval = atLeastOneMs(updateIntervalMs);
	windowMs = kWindowMarginMs + interval;
	intervalMs = int32_t(std::min<int64_t>(interval, INT32_MAX));
	prefetchMeter.setup({format.sampleRate, prefetchBlockSize, windowMs, atLeastOneMs(prefetchAggregationMs), kBeginSlots});
	realtimeMeter.setup(
	    {format.sampleRate, format.realtimeBlockSize, windowMs, atLeastOneMs(realtimeAggregationMs), kBeginSlots});
	monitor.configure({format.sampleRate, format.realtimeBlockSize}, {format.sampleRate, prefetchBlockSize});

	Thread::PeriodicTask::Config config;
	config.period = intervalMs;
	config.level = Thread::Priority::Default;
	config.name = "AudioPerfMeter";
	config.task = [this] { tick(); };
	config.maximumCalls = -1;
	config.duration = Thread::PeriodicTask::kUnlimited;
	config.startDelay = uint32_t(std::clamp<int64_t>(initialDelayMs, 0, INT32_MAX));
	return task.start(config);
}

void MeteringManager::reset()
{
	prefetchMeter.reset();
	realtimeMeter.reset();
}

bool MeteringManager::isMetering() const
{
	return running.load() && !suspended.load();
}

bool MeteringManager::startMetering()
{
	suspended.store(true);
	const bool started = task.run();
	if (started)
		task.waitUntilRunning();
	running.store(started);
	if (started)
		trace("metering started", now());
	return started;
}

bool MeteringManager::stopMetering()
{
	running.store(false);
	task.stop();
	const bool stopped = task.waitUntilIdle();
	if (stopped)
		trace("metering stopped", now());
	return stopped;
}

int64_t MeteringManager::now() const
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - createdAt).count();
}

void MeteringManager::trace(const char* text, int64_t timestamp)
{
	getTracer(tracing).event("", text, timestamp);
}

void MeteringManager::prefetchBegin()
{
	if (suspended.load(std::memory_order_acquire))
		return;
	const int64_t timestamp = now();
	trace("prefetchBegin", timestamp);
	prefetchMeter.begin(timestamp);
}

void MeteringManager::prefetchEnd(double value)
{
	if (suspended.load(std::memory_order_acquire))
		return;
	const int64_t timestamp = now();
	trace("prefetchEnd", timestamp);
	prefetchMeter.end(timestamp, value);
}

void MeteringManager::realtimeBegin()
{
	if (suspended.load(std::memory_order_acquire))
		return;
	realtimeMeter.begin(now());
}

void MeteringManager::realtimeEnd(double value)
{
	if (suspended.load(std::memory_order_acquire))
		return;
	realtimeMeter.end(now(), value);
}

bool MeteringManager::addListener(IMeteringListener* listener)
{
	std::lock_guard<std::recursive_mutex> guard(listenersLock);
	return listeners.add(listener);
}

bool MeteringManager::removeListener(IMeteringListener* listener)
{
	std::lock_guard<std::recursive_mutex> guard(listenersLock);
	return listeners.remove(listener);
}

void MeteringManager::tick()
{
	if (suspended.load())
	{
		prefetchMeter.reset();
		realtimeMeter.reset();
		suspended.store(false, std::memory_order_release);
		dropoutReported.store(false);
	}
	prefetchMeter.update();
	realtimeMeter.update();
	MeterResult prefetch = prefetchMeter.getResult();
	prefetch.overload = dropoutReported.load();
	publish(realtimeMeter.getResult(), prefetch);
	monitor.drain();
	const Clock::time_point current = Clock::now();
	if (current - lastCleanup >= std::chrono::seconds(60))
	{
		lastCleanup = current;
		monitor.cleanup(current);
	}
}

void MeteringManager::publish(const MeterResult& realtime, const MeterResult& prefetch)
{
	if (dropoutCooldown > 0)
		--dropoutCooldown;
	std::lock_guard<std::recursive_mutex> guard(listenersLock);
	DropoutInformation* dropout = nullptr;
	if (!listeners.isEmpty() && (realtime.overload || prefetch.overload) && dropoutCooldown == 0)
	{
		std::unordered_map<uint64_t, float> copied;
		for (const auto& [key, entry] : monitor.getLoads())
			copied.emplace(key, entry.load);
		dropout = new DropoutInformation(monitor.getDependencyGraph(), std::move(copied));
		dropoutCooldown = kDropoutCooldownTicks;
	}
	const MeteringManagerChangeEvent event{realtime, prefetch, dropout};
	listeners.notifyEach([&event](IMeteringListener* listener) {
		listener->changed(event);
		return true;
	});
	dropoutReported.store(false);
	if (dropout)
		dropout->release();
}

} // namespace Morvellan::AudioEngine
