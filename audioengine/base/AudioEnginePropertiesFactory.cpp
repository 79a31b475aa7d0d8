#include "audioengine/base/AudioEnginePropertiesFactory.h"

#include "audioengine/base/HostQuery.h"
#include "audioengine/base/PropertyTable.h"

#include <algorithm>

namespace Morvellan::AudioEngine {

namespace {

// The file is the user's to edit: keep timeouts, spins and thread counts in ranges the engine can live with.
constexpr int64_t kMaxTimeoutMs = 600000;

int64_t clampTimeout(int64_t value)
{
	return std::clamp<int64_t>(value, 0, kMaxTimeoutMs);
}

SpinSettings clampSpin(SpinSettings spin)
{
	return {std::max<int64_t>(spin.first, 0), std::max<int64_t>(spin.second, 0), std::max<int64_t>(spin.third, 0)};
}

std::optional<uint64_t> clampAmount(std::optional<uint64_t> amount)
{
	if (amount)
		*amount = std::min(*amount, kMaxWorkers);
	return amount;
}

// P <= 0 counts as unlimited.
int32_t limitBy(int32_t processors, int32_t limit)
{
	return processors <= 0 ? limit : std::min(processors, limit);
}

void readThreadKind(const PropertyTable& table, const char* kind, ThreadKindSettings& settings, bool affinity,
                    SpinSettings spinDefault)
{
	const std::string prefix = std::string("audioengine.threads.") + kind;
	settings.affinityEnabled = table.getBool(prefix + ".affinity.enabled", affinity);
	settings.barrierThresholds = table.getBarrierThresholds(prefix + ".barriers", settings.barrierThresholds);
	settings.spin = clampSpin(table.getSpin(prefix + ".spinning", spinDefault));
}

} // namespace

MachineFacts MachineFacts::current()
{
	return {[] { return CPU::Info(); }, [] { return &CPU::getTopology(); }, [] { return AudioEngine::lacksArm64Support(); }};
}

AudioEnginePropertiesFactory::AudioEnginePropertiesFactory()
: AudioEnginePropertiesFactory(std::make_unique<PropertiesFileReader>(), MachineFacts::current())
{
}

AudioEnginePropertiesFactory::AudioEnginePropertiesFactory(std::unique_ptr<IFileReader> reader, MachineFacts facts)
: reader(std::move(reader)), facts(std::move(facts))
{
}

AudioEngineProperties AudioEnginePropertiesFactory::createProperties() const
{
	return createProperties(PropertyTable(reader->readLines("audioengine.properties")));
}

AudioEngineProperties AudioEnginePropertiesFactory::createProperties(const PropertyTable& table) const
{
	AudioEngineProperties properties;

	properties.cpuInfo = facts.cpuInfo();
	properties.cpuTopology = facts.topology();
	properties.cpuInfo.latest = table.getIsa("audioengine.cpuinfo.isa.latest", properties.cpuInfo.latest);

	properties.threadsTimeoutMs =
	    int32_t(clampTimeout(table.getInt32("audioengine.threads.timeout.ms", properties.threadsTimeoutMs)));
	properties.scrubSpeedRampMs =
	    table.getInt32("transport.scrubbing.ramping.speed.duration.ms", properties.scrubSpeedRampMs);
	properties.scrubVolumeRampMs =
	    table.getInt32("transport.scrubbing.ramping.volume.duration.ms", properties.scrubVolumeRampMs);
	properties.tracingType = table.getTracingType("tracing.type", properties.tracingType);
	properties.traceLockUnlockProcessing =
	    table.getBool("audioengine.tracing.lockunlockprocessing", properties.traceLockUnlockProcessing);
	properties.traceMetering = table.getBool("audioengine.tracing.metering", properties.traceMetering);
	properties.traceProcessingStage = table.getBool("audioengine.tracing.processingStage", properties.traceProcessingStage);

	properties.displayAlways = table.getBool("audioengine.scheduling.options.displayalways", properties.displayAlways);
	properties.legacyEnabled = table.getBool("audioengine.scheduling.strategy.legacy.enabled", properties.legacyEnabled);
	properties.noneEnabled = table.getBool("audioengine.scheduling.strategy.none.enabled", properties.noneEnabled);
	properties.lowLatencyEnabled =
	    table.getBool("audioengine.scheduling.strategy.lowlatency.enabled", properties.lowLatencyEnabled);
	properties.balancedEnabled =
	    table.getBool("audioengine.scheduling.strategy.balanced.enabled", properties.balancedEnabled);
	properties.allCoresEnabled =
	    table.getBool("audioengine.scheduling.strategy.allcores.enabled", properties.allCoresEnabled);

	static const char* const kLevelNames[] = {"low", "mid", "high"};
	static const VorrelLevel kLevelDefaults[] = {{256, 0.018f}, {512, 0.035f}, {1024, 0.1f}};
	for (int32_t level = kVorrelLow; level <= kVorrelHigh; ++level)
	{
		const std::string prefix = std::string("audioengine.vorrel.level.") + kLevelNames[level];
		VorrelLevel value;
		value.blockSize = table.getInt32(prefix + ".block.size", kLevelDefaults[level].blockSize);
		value.seconds = table.getFloat(prefix + ".seconds", kLevelDefaults[level].seconds);
		properties.vorrelLevels[level] = value;
	}
	properties.vorrelBufferingTimeoutMs = clampTimeout(
	    table.getInt32("audioengine.vorrel.buffering.timeout.ms", int32_t(properties.vorrelBufferingTimeoutMs)));
	properties.vorrelUnderrunMaxSeconds =
	    table.getFloat("audioengine.vorrel.underrun.max.seconds", properties.vorrelUnderrunMaxSeconds);

	// Translated on Apple silicon the threads do not spin by default.
	const bool intel = facts.lacksArm64Support();
	const SpinSettings none{};
	readThreadKind(table, "realtime", properties.realtimeThreads, true, intel ? kRealtimeSpinDefault : none);
	readThreadKind(table, "prefetch", properties.prefetchThreads, false, intel ? kPrefetchSpinDefault : none);
	readThreadKind(table, "catchup", properties.catchUpThreads, true, intel ? kCatchUpSpinDefault : none);
	properties.catchUpTimeoutMs =
	    int32_t(clampTimeout(table.getInt32("audioengine.threads.catchup.timeout.ms", properties.catchUpTimeoutMs)));
	properties.realtimePrioThreadsMax = std::min(
	    table.getUInt64("audioengine.threads.scheduling.realtimepriothreads.max", properties.realtimePrioThreadsMax),
	    kMaxWorkers);
	properties.prefetchWorkersMax = std::min(
	    table.getUInt64("audioengine.threads.scheduling.prefetchworkers.max", properties.prefetchWorkersMax), kMaxWorkers);
	properties.realtimeWorkersMax = std::min(
	    table.getUInt64("audioengine.threads.scheduling.realtimeworkers.max", properties.realtimeWorkersMax), kMaxWorkers);
	properties.catchUpWorkersAmount =
	    clampAmount(table.getOptionalUInt64("audioengine.threads.scheduling.catchupworkers.amount"));
	properties.prefetchWorkersAmount =
	    clampAmount(table.getOptionalUInt64("audioengine.threads.scheduling.prefetchworkers.amount"));
	properties.realtimeWorkersAmount =
	    clampAmount(table.getOptionalUInt64("audioengine.threads.scheduling.realtimeworkers.amount"));

	const CPU::Info fresh = facts.cpuInfo();
	const auto level0 = fresh.logicalProcessors.find(0);
	const int32_t processors = level0 == fresh.logicalProcessors.end() ? 0 : level0->second;
	LoadBalancerSettings& balancer = properties.loadBalancerSettings;
	balancer.platform = 1;
	const std::string lt = "audioengine.loadbalancer.strategy.lt.threshold.threads.limit.";
	const std::string ge = "audioengine.loadbalancer.strategy.ge.threshold.threads.limit.";
	balancer.threshold = table.getInt32("audioengine.loadbalancer.strategyselectionthreshold", 14);
	balancer.belowThreshold.realtime = table.getInt32(lt + "realtime", limitBy(processors, 14));
	balancer.belowThreshold.prefetch = table.getInt32(lt + "prefetch", 14);
	balancer.belowThreshold.catchUp = table.getInt32(lt + "catchup", limitBy(processors, 14));
	balancer.atOrAboveThreshold.realtime = table.getInt32(ge + "realtime", limitBy(processors, 24));
	balancer.atOrAboveThreshold.prefetch = table.getInt32(ge + "prefetch", 32);
	balancer.atOrAboveThreshold.catchUp = table.getInt32(ge + "catchup", limitBy(processors, 6));

	MeteringSettings& metering = properties.metering;
	metering.initialDelayMs = table.getMillis("audioengine.metering.initial.delay.ms", metering.initialDelayMs);
	metering.updateIntervalMs = table.getMillis("audioengine.metering.update.interval.ms", metering.updateIntervalMs);
	metering.prefetchAggregationMs =
	    table.getMillis("audioengine.metering.update.prefetch.aggregation.duration.ms", metering.prefetchAggregationMs);
	metering.realtimeAggregationMs =
	    table.getMillis("audioengine.metering.update.realtime.aggregation.duration.ms", metering.realtimeAggregationMs);
	metering.tracing = table.getBool("audioengine.tracing.metering", metering.tracing);
	return properties;
}

} // namespace Morvellan::AudioEngine
