// The engine's processing-load meter: the engine core brackets every real-time and prefetch cycle here; the
// thread "AudioPerfMeter" turns the stamps into average and peak load, detects overloads and publishes both
// figures to its listeners, with a record of the busy nodes when an overload occurs.
#pragma once

#include "audioengine/base/Meter.h"
#include "audioengine/base/MeteringManagerInterface.h"
#include "audioengine/base/PerformanceMonitor.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/core/ListenerList.h"
#include "foundation/thread/PeriodicTask.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace Morvellan::AudioEngine {

// Which nodes were how busy when an overload occurred.
class DropoutInformation final : public CmObject
{
public:
	DropoutInformation(std::shared_ptr<const DependencyGraph> graph, std::unordered_map<uint64_t, float> loads)
	: graph(std::move(graph)), loads(std::move(loads))
	{
	}
	MORV_TYPE_TEST(DropoutInformation, CmObject)
	CmObject* clone() const override { return new DropoutInformation(graph, loads); }

	std::shared_ptr<const DependencyGraph> graph;
	std::unordered_map<uint64_t, float> loads;
};

class MeteringManager final : public IMeteringManager
{
public:
	using Clock = std::chrono::steady_clock;
	static constexpr int64_t kWindowMarginMs = 1;
	static constexpr int32_t kBeginSlots = 4;
	static constexpr int32_t kDropoutCooldownTicks = 40;

	MeteringManager();
	// Stops publishing first.
	~MeteringManager() override;

	void configure(MeteringSettings settings) override;
	bool prepare(MeteringFormat format, int32_t prefetchBlockSize) override;
	void reset() override;
	bool isMetering() const override;
	bool startMetering() override;
	bool stopMetering() override;
	// The cycle calls: cheap, never blocking, never throwing; ignored while suspended.
	void prefetchBegin() override;
	void prefetchEnd(double value) override;
	void realtimeBegin() override;
	void realtimeEnd(double value) override;
	MeterResult getPrefetchResult() const override { return prefetchMeter.getResult(); }
	MeterResult getRealtimeResult() const override { return realtimeMeter.getResult(); }
	bool reportDropout() override { return dropoutReported.exchange(true); }
	bool addListener(IMeteringListener* listener) override;
	bool removeListener(IMeteringListener* listener) override;
	IPerformanceMonitor& getPerformanceMonitor() override { return monitor; }
	std::pair<MeteringFormat, int32_t> getFormat() const override { return {format, prefetchBlockSize}; }
	int64_t getWindowDuration() const override { return windowMs; }

	// The four durations, the interval and both meters.
	bool operator==(const MeteringManager& other) const;

	// One run of the publishing thread; public for the thread's body and for tests.
	void tick();
	PerformanceMonitor& getMonitor() { return monitor; }

private:
	int64_t now() const;
	void publish(const MeterResult& realtime, const MeterResult& prefetch);
	void trace(const char* text, int64_t timestamp);

	int64_t realtimeAggregationMs = 50;
	int64_t prefetchAggregationMs = 50;
	int64_t updateIntervalMs = 25;
	int64_t initialDelayMs = 3000;
	bool tracing = false;
	Meter prefetchMeter;
	Meter realtimeMeter;
	MeteringFormat format;
	int32_t prefetchBlockSize = 0;
	int64_t windowMs = 0;
	std::atomic<bool> suspended{true};
	const Clock::time_point createdAt;
	Thread::PeriodicTask task;
	int32_t intervalMs = 0;
	std::atomic<bool> running{false};
	// The main thread adds and removes while the metering thread notifies.
	std::recursive_mutex listenersLock;
	Model::CountedListenerList<IMeteringListener> listeners;
	int32_t dropoutCooldown = 0;
	PerformanceMonitor monitor;
	Clock::time_point lastCleanup{};
	std::atomic<bool> dropoutReported{false};
};

} // namespace Morvellan::AudioEngine
