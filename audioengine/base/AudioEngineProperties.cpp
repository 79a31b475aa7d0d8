#include "audioengine/base/AudioEngineProperties.h"

namespace Morvellan::AudioEngine {

namespace {

// A machine without anything: the default record's processor information is empty.
class NoDetection final : public CPU::IRuntimeDetection
{
public:
	std::string processorName() const override { return {}; }
	std::set<int64_t> detectFeatures() const override { return {}; }
	std::pair<std::set<int64_t>, int64_t> detectIsas() const override { return {}; }
	std::unique_ptr<CPU::ITopology> createTopology() const override { return nullptr; }
};

class NoTopology final : public CPU::ITopology
{
public:
	int32_t logicalProcessors(int64_t) const override { return 0; }
	int32_t physicalProcessors(int64_t) const override { return 0; }
	CPU::TopologyDetails details() const override { return {}; }
};

CPU::Info emptyInfo()
{
	CPU::Info info(NoDetection{}, NoTopology{}, CPU::kOtherArchitecture);
	info.logicalProcessors.clear();
	info.physicalProcessors.clear();
	return info;
}

} // namespace

AudioEngineProperties::AudioEngineProperties() : cpuInfo(emptyInfo())
{
	vorrelLevels[kVorrelLow] = {256, 0.018f};
	vorrelLevels[kVorrelMid] = {512, 0.035f};
	vorrelLevels[kVorrelHigh] = {1024, 0.1f};
	const BarrierThresholds semaphores{{0, kSemaphoreBarrier}};
	realtimeThreads = {true, semaphores, kRealtimeSpinDefault};
	prefetchThreads = {false, semaphores, kPrefetchSpinDefault};
	catchUpThreads = {true, semaphores, kCatchUpSpinDefault};
}

} // namespace Morvellan::AudioEngine
