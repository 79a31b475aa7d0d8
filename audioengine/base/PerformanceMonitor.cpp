#include "audioengine/base/PerformanceMonitor.h"

#include <bit>
#include <cmath>
#include <thread>

namespace Morvellan::AudioEngine {

namespace {

constexpr int kReadyWaits = 10;
constexpr auto kReadyWait = std::chrono::milliseconds(50);
constexpr auto kStaleAfter = std::chrono::seconds(60);

// The cycle period in whole milliseconds (halves to even), as the loads are figured; a period that rounds
// to nothing keeps its exact value so that short cycles still get a load.
double periodMs(const CycleFormat& format)
{
	if (format.sampleRate <= 0 || format.blockSize <= 0)
		return 0.0;
	const float exact = float(format.blockSize) / float(format.sampleRate) * 1000.0f;
	const float whole = std::nearbyint(exact);
	return whole > 0.0f ? double(whole) : double(exact);
}

float alpha(const CycleFormat& format, float timeConstant)
{
	if (format.sampleRate <= 0 || format.blockSize <= 0)
		return 1.0f;
	const float seconds = float(format.blockSize) / float(format.sampleRate);
	return 1.0f - std::exp(-seconds / (0.2f * timeConstant));
}

} // namespace

NodeTimingRing::NodeTimingRing(uint32_t requested)
: capacity(std::bit_ceil(uint64_t(std::max<uint32_t>(requested, 4)))), mask(capacity - 1),
  slots(std::make_unique<Slot[]>(capacity))
{
}

bool NodeTimingRing::push(const NodeTiming& record)
{
	uint64_t write = writeIndex.load(std::memory_order_relaxed);
	do
	{
		const uint64_t read = readIndex.load(std::memory_order_acquire);
		if (capacity + read - write < 3)
			return false;
	} while (!writeIndex.compare_exchange_weak(write, write + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
	Slot& slot = slots[write & mask];
	slot.record = record;
	slot.ready.store(true, std::memory_order_release);
	return true;
}

void NodeTimingRing::popFront()
{
	readIndex.fetch_add(1, std::memory_order_release);
}

PerformanceMonitor::PerformanceMonitor(uint32_t ringSize) : ring(ringSize)
{
	loads.max_load_factor(1.0f);
}

float PerformanceMonitor::getLoad(uint64_t key)
{
	std::lock_guard<std::mutex> guard(lock);
	const auto found = loads.find(key);
	return found == loads.end() ? 0.0f : found->second.load;
}

bool PerformanceMonitor::setDependencyGraph(std::unique_ptr<DependencyGraph>& newGraph)
{
	std::lock_guard<std::mutex> guard(lock);
	if (!newGraph)
	{
		graph.reset();
		return false;
	}
	if (graph && graph->equals(*newGraph))
		return true;
	graph = std::shared_ptr<const DependencyGraph>(newGraph.release());
	return false;
}

std::shared_ptr<const DependencyGraph> PerformanceMonitor::getDependencyGraph() const
{
	std::lock_guard<std::mutex> guard(lock);
	return graph;
}

void PerformanceMonitor::configure(const CycleFormat& realtime, const CycleFormat& prefetch)
{
	std::lock_guard<std::mutex> guard(lock);
	realtimePeriodMs = periodMs(realtime);
	prefetchPeriodMs = periodMs(prefetch);
	realtimeAlpha = alpha(realtime, timeConstant);
	prefetchAlpha = alpha(prefetch, timeConstant);
}

void PerformanceMonitor::drain(Clock::time_point now)
{
	while (ring.hasPending())
	{
		NodeTimingRing::Slot& slot = ring.front();
		for (int wait = 0; wait < kReadyWaits && !slot.ready.load(std::memory_order_acquire); ++wait)
			std::this_thread::sleep_for(kReadyWait);
		if (slot.ready.load(std::memory_order_acquire))
		{
			const NodeTiming& record = slot.record;
			std::lock_guard<std::mutex> guard(lock);
			double period = 0.0;
			float weight = 1.0f;
			if (record.kind == 0 || record.kind == 2)
			{
				period = realtimePeriodMs;
				weight = realtimeAlpha;
			}
			else if (record.kind == 1)
			{
				period = prefetchPeriodMs;
				weight = prefetchAlpha;
			}
			float load = 0.0f;
			if (period > 0.0)
				load = (float(record.elapsedNs) / 1e9f) / (float(period) / 1e3f);
			Entry& entry = loads[record.key];
			entry.load = load * weight + (1.0f - weight) * entry.load;
			entry.lastUpdate = now;
			slot.ready.store(false, std::memory_order_relaxed);
		}
		ring.popFront();
	}
}

void PerformanceMonitor::cleanup(Clock::time_point now)
{
	std::lock_guard<std::mutex> guard(lock);
	std::erase_if(loads, [now](const auto& item) { return now - item.second.lastUpdate >= kStaleAfter; });
}

} // namespace Morvellan::AudioEngine
