// Processor detection: cpuid through the thread library's identification seam, the operating system's
// register-state support through XCR0, and the topology from the machine's settings.
#include "foundation/system/CpuInfo.h"

#include "foundation/system/SystemSettings.h"
#include "foundation/thread/SimdFeatureWord.h"

#include <mutex>
#include <stdexcept>

namespace Morvellan::CPU {

namespace {

const std::vector<std::pair<int64_t, const char*>>& isaTable()
{
	static const std::vector<std::pair<int64_t, const char*>> table = {
	    {0, "UNDEFINED"}, {1, "GEN"},    {2, "MMX"},    {3, "SSE"},  {4, "SSE2"},     {5, "SSE3"}, {6, "SSSE3"},
	    {7, "SSE41"},     {8, "SSE42"},  {9, "AVX"},    {10, "AVX2"}, {11, "AVX512F"}, {12, "A32"}, {13, "A64"}};
	return table;
}

const std::vector<std::pair<int64_t, const char*>>& featureTable()
{
	static const std::vector<std::pair<int64_t, const char*>> table = {
	    {0, "UNDEFINED"}, {1, "EXTENDED_TOPOLOGY_ENUM_LEAF"}, {2, "AArch32"}, {3, "AArch64"}, {4, "NEON"}};
	return table;
}

CpuIdResult leaf(const ICpuId& cpu, uint32_t number)
{
	return cpu.query({number, 0, false});
}

CpuIdResult leafWithSubleaf(const ICpuId& cpu, uint32_t number, uint32_t subleaf)
{
	return cpu.query({number, subleaf, true});
}

uint32_t highestLeaf(const ICpuId& cpu)
{
	return leaf(cpu, 0).eax;
}

bool leaf1Edx(const ICpuId& cpu, int bit)
{
	return highestLeaf(cpu) >= 1 && (leaf(cpu, 1).edx >> bit & 1);
}

bool leaf1Ecx(const ICpuId& cpu, int bit)
{
	return highestLeaf(cpu) >= 1 && (leaf(cpu, 1).ecx >> bit & 1);
}

// Leaf 7 exists only when the highest basic leaf reaches it.
bool leaf7Ebx(const ICpuId& cpu, int bit)
{
	return highestLeaf(cpu) >= 7 && (leafWithSubleaf(cpu, 7, 0).ebx >> bit & 1);
}

// The register state the system saves on a context switch; XCR0 may only be read with OSXSAVE.
bool systemSaves(const ICpuId& cpu, const IXgetbv& xgetbv, uint32_t mask)
{
	if (!leaf1Ecx(cpu, 27))
		return false;
	return (xgetbv.read().first & mask) == mask;
}

constexpr uint32_t kXcr0SseAvx = 0x6;
constexpr uint32_t kXcr0Avx512 = 0xE6;

template <class Key, class Answer, class Search>
Answer cachedLookup(std::unordered_map<Key, Answer>& cache, const Key& key, Search search)
{
	if (auto found = cache.find(key); found != cache.end())
		return found->second;
	Answer answer = search();
	cache.emplace(key, answer);
	return answer;
}

std::string nameOf(const std::vector<std::pair<int64_t, const char*>>& table, int64_t id)
{
	for (const auto& [tableId, name] : table)
		if (tableId == id)
			return name;
	throw std::runtime_error("no mapping for " + std::to_string(id));
}

int64_t idOf(const std::vector<std::pair<int64_t, const char*>>& table, const std::string& name)
{
	for (const auto& [id, tableName] : table)
		if (name == tableName)
			return id;
	throw std::runtime_error("no mapping for " + name);
}

struct DetectedSets
{
	std::set<int64_t> features;
	std::set<int64_t> isas;
	int64_t latest = 0;
};

const DetectedSets& detectedSets()
{
	static const DetectedSets sets = [] {
		DetectedSets detected;
		detected.features = getRuntimeDetection().detectFeatures();
		std::tie(detected.isas, detected.latest) = getRuntimeDetection().detectIsas();
		return detected;
	}();
	return sets;
}

void fillCounts(Info& info, const ITopology& topology)
{
	for (int64_t level : {-1, 1, 0})
		info.logicalProcessors[level] = topology.logicalProcessors(level);
	for (int64_t level : {-1, 1, 0})
		info.physicalProcessors[level] = topology.physicalProcessors(level);
}

} // namespace

CpuIdMac::CpuIdMac(const ICpuIdentification& identification) : identification(identification) {}

CpuIdResult CpuIdMac::query(const CpuIdRequest& request) const
{
	CpuidRegisters registers = identification.cpuid(request.leaf, request.useSubleaf ? request.subleaf : 0);
	return {registers.eax, registers.ebx, registers.ecx, registers.edx};
}

XgetbvMac::XgetbvMac(const ICpuIdentification& identification) : identification(identification) {}

std::pair<uint32_t, uint32_t> XgetbvMac::read() const
{
	const uint64_t xcr0 = identification.xgetbv0();
	return {static_cast<uint32_t>(xcr0), static_cast<uint32_t>(xcr0 >> 32)};
}

DetectionsX86 DetectionsX86::create()
{
	DetectionsX86 lists;
	lists.features.emplace_back(1, [](const ICpuId& cpu, const IXgetbv&) {
		return highestLeaf(cpu) >= 11 && leafWithSubleaf(cpu, 11, 0).ebx != 0;
	});
	auto edx = [](int bit) { return [bit](const ICpuId& cpu, const IXgetbv&) { return leaf1Edx(cpu, bit); }; };
	auto ecx = [](int bit) { return [bit](const ICpuId& cpu, const IXgetbv&) { return leaf1Ecx(cpu, bit); }; };
	lists.isas.emplace_back(2, edx(23));
	lists.isas.emplace_back(3, edx(25));
	lists.isas.emplace_back(4, edx(26));
	lists.isas.emplace_back(5, ecx(0));
	lists.isas.emplace_back(6, ecx(9));
	lists.isas.emplace_back(7, ecx(19));
	lists.isas.emplace_back(8, ecx(20));
	// AVX and AVX2 need the system to save the vector state as well: the instructions fault otherwise.
	lists.isas.emplace_back(9, [](const ICpuId& cpu, const IXgetbv& xgetbv) {
		return leaf1Ecx(cpu, 28) && systemSaves(cpu, xgetbv, kXcr0SseAvx);
	});
	lists.isas.emplace_back(10, [](const ICpuId& cpu, const IXgetbv& xgetbv) {
		return leaf7Ebx(cpu, 5) && systemSaves(cpu, xgetbv, kXcr0SseAvx);
	});
	lists.isas.emplace_back(11, [](const ICpuId& cpu, const IXgetbv& xgetbv) {
		return systemSaves(cpu, xgetbv, kXcr0Avx512) && leaf7Ebx(cpu, 16);
	});
	return lists;
}

TopologyMac::TopologyMac(std::string root) : root(std::move(root)) {}

int32_t TopologyMac::read(const char* levelName, const char* fallbackName) const
{
	SystemSettings settings(root);
	std::optional<int64_t> value = settings.readInt64(levelName);
	if (!value && fallbackName)
		value = settings.readInt64(fallbackName);
	return value ? static_cast<int32_t>(*value) : 0;
}

int32_t TopologyMac::logicalProcessors(int64_t level) const
{
	switch (level)
	{
	case 1: return read("hw.perflevel1.logicalcpu_max", nullptr);
	case 0: return read("hw.perflevel0.logicalcpu_max", "hw.logicalcpu_max");
	case -1: return read("hw.logicalcpu_max", nullptr);
	default: return 0;
	}
}

int32_t TopologyMac::physicalProcessors(int64_t level) const
{
	switch (level)
	{
	case 1: return read("hw.perflevel1.physicalcpu_max", nullptr);
	case 0: return read("hw.perflevel0.physicalcpu_max", "hw.physicalcpu_max");
	case -1: return read("hw.physicalcpu_max", nullptr);
	default: return 0;
	}
}

std::unique_ptr<ITopology> RuntimeDetection::createTopology() const
{
	return std::make_unique<TopologyMac>();
}

RuntimeDetectionX86::RuntimeDetectionX86() : RuntimeDetectionX86(processorIdentification()) {}

RuntimeDetectionX86::RuntimeDetectionX86(const ICpuIdentification& identification)
: cpuId(identification), xgetbv(identification)
{
}

std::string RuntimeDetectionX86::processorName() const
{
	// The brand leaves exist only when the highest extended leaf reaches them.
	if (leaf(cpuId, 0x80000000).eax < 0x80000004)
		return {};
	char text[49] = {};
	for (uint32_t i = 0; i < 3; ++i)
	{
		CpuIdResult r = leafWithSubleaf(cpuId, 0x80000002 + i, 0);
		const uint32_t words[4] = {r.eax, r.ebx, r.ecx, r.edx};
		for (int w = 0; w < 4; ++w)
			for (int b = 0; b < 4; ++b)
				text[i * 16 + w * 4 + b] = static_cast<char>(words[w] >> (8 * b));
	}
	return std::string(text);
}

std::set<int64_t> RuntimeDetectionX86::detectFeatures() const
{
	static const DetectionsX86 lists = DetectionsX86::create();
	std::set<int64_t> found;
	for (const auto& [id, detection] : lists.features)
		if (detection(cpuId, xgetbv))
			found.insert(id);
	return found;
}

std::pair<std::set<int64_t>, int64_t> RuntimeDetectionX86::detectIsas() const
{
	static const DetectionsX86 lists = DetectionsX86::create();
	std::set<int64_t> found;
	int64_t latest = 0;
	for (const auto& [id, detection] : lists.isas)
		if (detection(cpuId, xgetbv))
		{
			found.insert(id);
			latest = id;
		}
	return {found, latest};
}

Info::Info()
{
	architecture = getArchitecture();
	processorName = getProcessorName();
	const DetectedSets& sets = detectedSets();
	features = sets.features;
	isas = sets.isas;
	latest = sets.latest;
	fillCounts(*this, getTopology());
}

Info::Info(const IRuntimeDetection& detection, const ITopology& topology, int32_t architecture)
: architecture(architecture), processorName(detection.processorName()), features(detection.detectFeatures())
{
	std::tie(isas, latest) = detection.detectIsas();
	fillCounts(*this, topology);
}

const IRuntimeDetection& getRuntimeDetection()
{
	static const RuntimeDetectionX86 detection;
	return detection;
}

const ITopology& getTopology()
{
	static const std::unique_ptr<ITopology> topology = getRuntimeDetection().createTopology();
	return *topology;
}

const std::string& getProcessorName()
{
	static const std::string name = getRuntimeDetection().processorName();
	return name;
}

int32_t getArchitecture()
{
	if (sysctlBool("hw.optional.arm64", false))
		return kArm64;
	if (sysctlBool("hw.optional.x86_64", false))
		return kX86_64;
	return kOtherArchitecture;
}

// The caches are not guarded: the engine asks for names while it builds its properties, on one thread.
std::string isaName(int64_t id)
{
	static std::unordered_map<int64_t, std::string> cache;
	return cachedLookup<int64_t, std::string>(cache, id, [&] { return nameOf(isaTable(), id); });
}

std::string featureName(int64_t id)
{
	static std::unordered_map<int64_t, std::string> cache;
	return cachedLookup<int64_t, std::string>(cache, id, [&] { return nameOf(featureTable(), id); });
}

int64_t isaFromName(const std::string& name)
{
	static std::unordered_map<std::string, int64_t> cache;
	return cachedLookup<std::string, int64_t>(cache, name, [&] { return idOf(isaTable(), name); });
}

int64_t featureFromName(const std::string& name)
{
	static std::unordered_map<std::string, int64_t> cache;
	return cachedLookup<std::string, int64_t>(cache, name, [&] { return idOf(featureTable(), name); });
}

} // namespace Morvellan::CPU
