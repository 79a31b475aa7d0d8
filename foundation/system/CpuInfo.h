// What the audio engine knows about its processor: architecture, name, x86 instruction-set levels and
// features, and logical and physical processor counts in total and per performance level.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Morvellan {
class ICpuIdentification;
}

namespace Morvellan::CPU {

enum Architecture : int32_t
{
	kX86_64 = 1,
	kArm64 = 3,
	kOtherArchitecture = 5
};

struct CpuIdRequest
{
	uint32_t leaf = 0;
	uint32_t subleaf = 0;
	bool useSubleaf = false;
};

struct CpuIdResult
{
	uint32_t eax = 0;
	uint32_t ebx = 0;
	uint32_t ecx = 0;
	uint32_t edx = 0;
};

class ICpuId
{
public:
	virtual ~ICpuId() = default;
	virtual CpuIdResult query(const CpuIdRequest& request) const = 0;
};

class IXgetbv
{
public:
	virtual ~IXgetbv() = default;
	// XCR0 as (low, high); only asked after cpuid reported OSXSAVE.
	virtual std::pair<uint32_t, uint32_t> read() const = 0;
};

// Both sit on the thread library's processor identification (replaceable in tests).
class CpuIdMac final : public ICpuId
{
public:
	explicit CpuIdMac(const ICpuIdentification& identification);
	CpuIdResult query(const CpuIdRequest& request) const override;

private:
	const ICpuIdentification& identification;
};

class XgetbvMac final : public IXgetbv
{
public:
	explicit XgetbvMac(const ICpuIdentification& identification);
	std::pair<uint32_t, uint32_t> read() const override;

private:
	const ICpuIdentification& identification;
};

using Detection = std::function<bool(const ICpuId&, const IXgetbv&)>;
using DetectionList = std::vector<std::pair<int64_t, Detection>>;

struct DetectionsX86
{
	DetectionList features;
	DetectionList isas;
	static DetectionsX86 create();
};

struct TopologyDetails
{
	std::map<int64_t, int64_t> levels;
	int64_t first = 0;
	int64_t second = 0;
	int64_t third = 0;
};

class ITopology
{
public:
	virtual ~ITopology() = default;
	// Level -1: all processors; 0 and 1: the performance levels as the system numbers them.
	virtual int32_t logicalProcessors(int64_t level) const = 0;
	virtual int32_t physicalProcessors(int64_t level) const = 0;
	virtual TopologyDetails details() const = 0;
};

// Counts from the machine's settings; a level without its own settings answers 0, except level 0, which
// then carries the totals.
class TopologyMac final : public ITopology
{
public:
	explicit TopologyMac(std::string root = "/sys");
	int32_t logicalProcessors(int64_t level) const override;
	int32_t physicalProcessors(int64_t level) const override;
	TopologyDetails details() const override { return {}; }

private:
	int32_t read(const char* levelName, const char* fallbackName) const;
	std::string root;
};

class IRuntimeDetection
{
public:
	virtual ~IRuntimeDetection() = default;
	virtual std::string processorName() const = 0;
	virtual std::set<int64_t> detectFeatures() const = 0;
	// The detected ids and the last one detected in table order (0 when none).
	virtual std::pair<std::set<int64_t>, int64_t> detectIsas() const = 0;
	virtual std::unique_ptr<ITopology> createTopology() const = 0;
};

class RuntimeDetection : public IRuntimeDetection
{
public:
	std::unique_ptr<ITopology> createTopology() const override;
};

class RuntimeDetectionX86 final : public RuntimeDetection
{
public:
	// The process's processor; or the given identification (not owned).
	RuntimeDetectionX86();
	explicit RuntimeDetectionX86(const ICpuIdentification& identification);
	std::string processorName() const override;
	std::set<int64_t> detectFeatures() const override;
	std::pair<std::set<int64_t>, int64_t> detectIsas() const override;

private:
	CpuIdMac cpuId;
	XgetbvMac xgetbv;
};

struct Info
{
	// The process-wide detection (cached once per process) and topology.
	Info();
	// The given detection and topology, read afresh.
	Info(const IRuntimeDetection& detection, const ITopology& topology, int32_t architecture);

	int32_t architecture = kOtherArchitecture;
	std::string processorName;
	std::set<int64_t> isas;
	int64_t latest = 0;
	std::set<int64_t> features;
	std::unordered_map<int64_t, int32_t> logicalProcessors;
	std::unordered_map<int64_t, int32_t> physicalProcessors;
};

const IRuntimeDetection& getRuntimeDetection();
const ITopology& getTopology();
const std::string& getProcessorName();
int32_t getArchitecture();

// Table names; unknown ids throw std::runtime_error "no mapping for <id>", unknown names
// "no mapping for <name>". Names match exactly.
std::string isaName(int64_t id);
std::string featureName(int64_t id);
int64_t isaFromName(const std::string& name);
int64_t featureFromName(const std::string& name);

} // namespace Morvellan::CPU
