// Smoothed load per processing node. The processing threads hand in one record per node and cycle through a
// lock-free ring; the metering thread drains it, smooths each node's load and forgets nodes not heard of
// for a minute.
#pragma once

#include "audioengine/base/DependencyGraph.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Morvellan::AudioEngine {

struct NodeTiming
{
	int64_t first = 0;
	int64_t elapsedNs = 0;
	uint64_t key = 0;
	// 0 and 2 are timed against the real-time cycle, 1 against the prefetch cycle.
	int32_t kind = 0;
	double value = 0.0;
	bool ready = false;
};

// A multi-producer, single-consumer ring. Its counters are 64-bit and only grow (they never wrap in practice);
// a writer reserves its slot with one compare-and-swap, so two writers never share one, and at most
// capacity - 2 records are outstanding.
class NodeTimingRing
{
public:
	explicit NodeTimingRing(uint32_t requested);
	bool push(const NodeTiming& record);
	uint64_t getCapacity() const { return capacity; }

	struct Slot
	{
		NodeTiming record;
		std::atomic<bool> ready{false};
	};
	// Reader side.
	bool hasPending() const { return writeIndex.load(std::memory_order_acquire) > readIndex.load(std::memory_order_relaxed); }
	Slot& front() { return slots[readIndex.load(std::memory_order_relaxed) & mask]; }
	void popFront();

private:
	uint64_t capacity;
	uint64_t mask;
	std::atomic<uint64_t> readIndex{0};
	std::atomic<uint64_t> writeIndex{0};
	std::unique_ptr<Slot[]> slots;
};

struct CycleFormat
{
	int32_t sampleRate = 0;
	int32_t blockSize = 0;
};

class IPerformanceMonitor
{
public:
	virtual ~IPerformanceMonitor() = default;
	virtual float getLoad(uint64_t key) = 0;
	// Any processing thread; false when the ring is full.
	virtual bool push(const NodeTiming& record) = 0;
	// Takes the graph unless it equals the one held (then the caller keeps it and true is answered).
	virtual bool setDependencyGraph(std::unique_ptr<DependencyGraph>& graph) = 0;
};

class PerformanceMonitor final : public IPerformanceMonitor
{
public:
	using Clock = std::chrono::steady_clock;
	static constexpr uint32_t kRingSize = 1u << 20;

	explicit PerformanceMonitor(uint32_t ringSize = kRingSize);

	float getLoad(uint64_t key) override;
	bool push(const NodeTiming& record) override { return ring.push(record); }
	bool setDependencyGraph(std::unique_ptr<DependencyGraph>& graph) override;

	void configure(const CycleFormat& realtime, const CycleFormat& prefetch);
	// Metering thread: every pending record; a slot reserved but not yet filled is waited for (outside the
	// lock) up to ten times 50 ms, then skipped.
	void drain(Clock::time_point now = Clock::now());
	void cleanup(Clock::time_point now = Clock::now());

	struct Entry
	{
		float load = 0.0f;
		Clock::time_point lastUpdate;
	};
	// Metering thread only: the map is changed on that thread alone.
	const std::unordered_map<uint64_t, Entry>& getLoads() const { return loads; }
	std::shared_ptr<const DependencyGraph> getDependencyGraph() const;
	double getRealtimePeriodMs() const { return realtimePeriodMs; }

private:
	NodeTimingRing ring;
	std::unordered_map<uint64_t, Entry> loads;
	double realtimePeriodMs = 0.0;
	double prefetchPeriodMs = 0.0;
	float timeConstant = 1.0f;
	float realtimeAlpha = 1.0f;
	float prefetchAlpha = 1.0f;
	std::shared_ptr<const DependencyGraph> graph;
	mutable std::mutex lock;
};

} // namespace Morvellan::AudioEngine
