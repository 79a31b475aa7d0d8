// The engine's tuning record: scheduling options, prefetch levels, thread settings, load-balancing limits,
// metering intervals and tracing switches, each at its built-in default until the properties file says
// otherwise.
#pragma once

#include "foundation/system/CpuInfo.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Morvellan::AudioEngine {

// 0 is a name that was not recognised; the barrier factory refuses it.
enum BarrierType : int32_t
{
	kNoBarrier = 0,
	kSemaphoreBarrier = 1,
	kFastTriggerBarrier = 2,
	kTreeBarrier = 3
};

struct BarrierThreshold
{
	int32_t minimumThreads = 0;
	BarrierType barrierType = kNoBarrier;
	bool operator==(const BarrierThreshold&) const = default;
};

// Read in order: the first pair whose minimum is at most the thread count gives the barrier type.
using BarrierThresholds = std::vector<BarrierThreshold>;

struct SpinSettings
{
	int64_t first = 0;
	int64_t second = 0;
	int64_t third = 0;
	bool operator==(const SpinSettings&) const = default;
};

struct ThreadKindSettings
{
	bool affinityEnabled = false;
	BarrierThresholds barrierThresholds;
	SpinSettings spin;
};

struct VorrelLevel
{
	int32_t blockSize = 0;
	float seconds = 0.0f;
};

struct ThreadLimits
{
	int32_t realtime = 0;
	int32_t prefetch = 0;
	int32_t catchUp = 0;
};

struct LoadBalancerSettings
{
	// 1 selects the macOS balancing, any other value the Windows one.
	int32_t platform = 0;
	int32_t threshold = 0;
	ThreadLimits belowThreshold;
	ThreadLimits atOrAboveThreshold;
};

struct MeteringSettings
{
	int64_t realtimeAggregationMs = 50;
	int64_t prefetchAggregationMs = 50;
	int64_t updateIntervalMs = 25;
	int64_t initialDelayMs = 3000;
	bool tracing = false;
};

enum VorrelLevelIndex : int32_t
{
	kVorrelLow = 0,
	kVorrelMid = 1,
	kVorrelHigh = 2
};

// Spin triples of a host that runs natively on Intel processors.
inline constexpr SpinSettings kRealtimeSpinDefault{60, 600, 20};
inline constexpr SpinSettings kPrefetchSpinDefault{0, 0, 20};
inline constexpr SpinSettings kCatchUpSpinDefault{60, 60, 20};

struct AudioEngineProperties
{
	// Every field at its default, with the Intel spin triples; the processor record, the topology and the
	// load-balancer block stay empty until the factory fills them from the machine.
	AudioEngineProperties();

	bool displayAlways = false;
	bool legacyEnabled = true;
	bool noneEnabled = false;
	bool lowLatencyEnabled = true;
	bool balancedEnabled = true;
	bool allCoresEnabled = false;

	std::unordered_map<int32_t, VorrelLevel> vorrelLevels;
	int64_t vorrelBufferingTimeoutMs = 1000;
	float vorrelUnderrunMaxSeconds = 0.03f;
	int32_t catchUpTimeoutMs = 1000;

	// Empty in a default record.
	CPU::Info cpuInfo;
	const CPU::ITopology* cpuTopology = nullptr;

	int32_t threadsTimeoutMs = 5000;
	int32_t scrubSpeedRampMs = 75;
	int32_t scrubVolumeRampMs = 8;
	// 1 "instruments", 3 any other kind.
	int32_t tracingType = 1;

	ThreadKindSettings realtimeThreads;
	ThreadKindSettings prefetchThreads;
	ThreadKindSettings catchUpThreads;

	LoadBalancerSettings loadBalancerSettings;
	MeteringSettings metering;

	bool traceLockUnlockProcessing = false;
	bool traceProcessingStage = false;
	bool traceMetering = false;

	uint64_t prefetchWorkersMax = 64;
	uint64_t realtimeWorkersMax = 32;
	uint64_t realtimePrioThreadsMax = 64;

	std::optional<uint64_t> catchUpWorkersAmount;
	std::optional<uint64_t> prefetchWorkersAmount;
	std::optional<uint64_t> realtimeWorkersAmount;
};

} // namespace Morvellan::AudioEngine
