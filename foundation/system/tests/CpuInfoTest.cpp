// Processor detection on replayed cpuid and xgetbv answers and on sysfs fixtures.
#include "foundation/system/CpuInfo.h"
#include "foundation/system/SystemSettings.h"
#include "foundation/thread/SimdFeatureWord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <stdexcept>

namespace Morvellan::CPU {
namespace {

// Answers recorded registers per (leaf, sub-leaf); unknown leaves answer zeros. Counts XCR0 reads.
struct ReplayedCpu : ICpuIdentification
{
	std::map<std::pair<uint32_t, uint32_t>, CpuidRegisters> leaves;
	uint64_t xcr0 = 0;
	mutable int xcr0Reads = 0;

	CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) const override
	{
		auto found = leaves.find({leaf, subleaf});
		return found == leaves.end() ? CpuidRegisters{} : found->second;
	}
	uint64_t xgetbv0() const override
	{
		++xcr0Reads;
		return xcr0;
	}
};

constexpr uint32_t kLeaf1Edx = (1u << 23) | (1u << 25) | (1u << 26);                // MMX SSE SSE2
constexpr uint32_t kLeaf1Ecx = 1u | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 28); // SSE3 .. AVX
constexpr uint32_t kOsxsave = 1u << 27;

ReplayedCpu avx2Machine()
{
	ReplayedCpu cpu;
	cpu.leaves[{0, 0}] = {13, 0, 0, 0};
	cpu.leaves[{1, 0}] = {0, 0, kLeaf1Ecx | kOsxsave, kLeaf1Edx};
	cpu.leaves[{7, 0}] = {0, 1u << 5, 0, 0};
	cpu.leaves[{11, 0}] = {0, 2, 0, 0};
	cpu.xcr0 = 0x7;
	const char brand[] = "Replayed CPU @ 3.00GHz";
	cpu.leaves[{0x80000000, 0}] = {0x80000008, 0, 0, 0};
	uint32_t words[12] = {};
	std::memcpy(words, brand, sizeof(brand));
	for (uint32_t i = 0; i < 3; ++i)
		cpu.leaves[{0x80000002 + i, 0}] = {words[4 * i], words[4 * i + 1], words[4 * i + 2], words[4 * i + 3]};
	return cpu;
}

struct FixedTopology : ITopology
{
	int32_t logicalProcessors(int64_t level) const override { return level == 1 ? 0 : 8; }
	int32_t physicalProcessors(int64_t level) const override { return level == 1 ? 0 : 4; }
	TopologyDetails details() const override { return {}; }
};

TEST(CpuInfoTest, Avx2WithoutAvx512GivesIdsTwoToTenLatestTen)
{
	ReplayedCpu cpu = avx2Machine();
	RuntimeDetectionX86 detection(cpu);
	Info info(detection, FixedTopology(), kX86_64);
	EXPECT_EQ(info.isas, (std::set<int64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
	EXPECT_EQ(info.latest, 10);
	EXPECT_EQ(info.features, std::set<int64_t>{1});
	EXPECT_EQ(info.processorName, "Replayed CPU @ 3.00GHz");
	EXPECT_EQ(info.logicalProcessors, (std::unordered_map<int64_t, int32_t>{{-1, 8}, {1, 0}, {0, 8}}));
}

TEST(CpuInfoTest, VectorLevelsNeedTheSystemToSaveTheirState)
{
	struct Case
	{
		const char* what;
		uint32_t ecxExtra;
		uint64_t xcr0;
		uint32_t leaf7Ebx;
		uint32_t highestLeaf;
		int64_t latest;
		bool avx512;
	};
	const Case cases[] = {
	    {"AVX-512 with full state", kOsxsave, 0xE7, (1u << 5) | (1u << 16), 13, 11, true},
	    {"XCR0 lacks 0x80 (ZMM high)", kOsxsave, 0x67, (1u << 5) | (1u << 16), 13, 10, false},
	    {"no YMM state: no AVX, no AVX2", kOsxsave, 0x3, (1u << 5), 13, 8, false},
	    {"no OSXSAVE: XCR0 never read", 0, 0xE7, (1u << 5) | (1u << 16), 13, 8, false},
	    {"highest leaf 6: leaf 7 not asked", kOsxsave, 0xE7, (1u << 5) | (1u << 16), 6, 9, false},
	};
	for (const Case& c : cases)
	{
		ReplayedCpu cpu = avx2Machine();
		cpu.leaves[{0, 0}].eax = c.highestLeaf;
		cpu.leaves[{1, 0}].ecx = kLeaf1Ecx | c.ecxExtra;
		cpu.leaves[{7, 0}].ebx = c.leaf7Ebx;
		cpu.xcr0 = c.xcr0;
		auto [isas, latest] = RuntimeDetectionX86(cpu).detectIsas();
		EXPECT_EQ(latest, c.latest) << c.what;
		EXPECT_EQ(isas.count(11) == 1, c.avx512) << c.what;
		if (!c.ecxExtra)
		{
			EXPECT_EQ(cpu.xcr0Reads, 0) << c.what;
		}
	}
}

TEST(CpuInfoTest, NamesMapBothWaysAndUnknownsThrow)
{
	EXPECT_EQ(isaFromName("AVX2"), 10);
	EXPECT_EQ(isaName(11), "AVX512F");
	EXPECT_EQ(featureName(1), "EXTENDED_TOPOLOGY_ENUM_LEAF");
	EXPECT_EQ(featureFromName("NEON"), 4);
	for (int round = 0; round < 2; ++round) // the second round answers from the caches
	{
		try
		{
			isaFromName("avx2");
			ADD_FAILURE();
		}
		catch (const std::runtime_error& e)
		{
			EXPECT_STREQ(e.what(), "no mapping for avx2");
		}
		try
		{
			isaName(14);
			ADD_FAILURE();
		}
		catch (const std::runtime_error& e)
		{
			EXPECT_STREQ(e.what(), "no mapping for 14");
		}
	}
}

class SysfsFixture
{
public:
	SysfsFixture()
	: root(std::filesystem::temp_directory_path() / ("orv-sysfs-" + std::to_string(::getpid()) + "-" +
	                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
	{
		std::filesystem::remove_all(root);
	}
	~SysfsFixture() { std::filesystem::remove_all(root); }

	void write(const std::string& relative, const std::string& text)
	{
		std::filesystem::path file = root / relative;
		std::filesystem::create_directories(file.parent_path());
		std::ofstream(file) << text << "\n";
	}
	void cpu(int number, int package, int core)
	{
		const std::string base = "devices/system/cpu/cpu" + std::to_string(number) + "/topology/";
		write(base + "physical_package_id", std::to_string(package));
		write(base + "core_id", std::to_string(core));
	}

	std::filesystem::path root;
};

TEST(CpuTopologyTest, WithoutPerformanceLevelsLevelZeroCarriesTheTotals)
{
	SysfsFixture sys;
	sys.write("devices/system/cpu/present", "0-3");
	// Two packages with core ids that repeat: physical counts the distinct pairs.
	sys.cpu(0, 0, 0);
	sys.cpu(1, 0, 0);
	sys.cpu(2, 1, 0);
	sys.cpu(3, 1, 0);
	TopologyMac topology(sys.root.string());
	EXPECT_EQ(topology.logicalProcessors(-1), 4);
	EXPECT_EQ(topology.logicalProcessors(0), 4);
	EXPECT_EQ(topology.logicalProcessors(1), 0);
	EXPECT_EQ(topology.physicalProcessors(-1), 2);
	EXPECT_EQ(topology.physicalProcessors(0), 2);
	EXPECT_EQ(topology.physicalProcessors(1), 0);
	EXPECT_EQ(topology.logicalProcessors(2), 0);
}

TEST(CpuTopologyTest, HybridProcessorHasTwoLevels)
{
	SysfsFixture sys;
	sys.write("devices/system/cpu/present", "0-7");
	sys.write("devices/cpu_core/cpus", "0-3");
	sys.write("devices/cpu_atom/cpus", "4-7");
	for (int i = 0; i < 4; ++i)
		sys.cpu(i, 0, i / 2);
	for (int i = 4; i < 8; ++i)
		sys.cpu(i, 0, 8 + i);
	TopologyMac topology(sys.root.string());
	EXPECT_EQ(topology.logicalProcessors(-1), 8);
	EXPECT_EQ(topology.logicalProcessors(0), 4);
	EXPECT_EQ(topology.logicalProcessors(1), 4);
	EXPECT_EQ(topology.physicalProcessors(-1), 6);
	EXPECT_EQ(topology.physicalProcessors(0), 2);
	EXPECT_EQ(topology.physicalProcessors(1), 4);
}

TEST(CpuTopologyTest, MissingOrMalformedSettingsAnswerZero)
{
	SysfsFixture sys;
	sys.write("devices/system/cpu/present", "3-1");
	TopologyMac topology(sys.root.string());
	EXPECT_EQ(topology.logicalProcessors(-1), 0);
	EXPECT_EQ(topology.physicalProcessors(0), 0);
	EXPECT_FALSE(SystemSettings(sys.root.string()).readInt64("hw.perflevel2.logicalcpu_max"));
}

TEST(CpuInfoTest, ThisMachineIsDescribed)
{
	Info info;
	EXPECT_EQ(info.architecture, kX86_64);
	EXPECT_GE(info.logicalProcessors.at(-1), 1);
	EXPECT_EQ(info.logicalProcessors.size(), 3u);
	EXPECT_GE(info.latest, 4); // every x86-64 processor has SSE2
	EXPECT_EQ(getArchitecture(), kX86_64);
}

} // namespace
} // namespace Morvellan::CPU
