// Processor detection, build selection and the largest-cache query, driven by replayed
// cpuid and xgetbv answers.
#include <gtest/gtest.h>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigCpu.h"
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/tests/sigFakeCpu.h"

namespace
{

constexpr uint64_t bits(std::initializer_list<int> list)
{
	uint64_t m = 0;
	for (int b : list)
		m |= 1ull << b;
	return m;
}

constexpr uint64_t range(int first, int last)
{
	uint64_t m = 0;
	for (int b = first; b <= last; ++b)
		m |= 1ull << b;
	return m;
}

// An Intel processor with AVX-512 F/CD/BW/DQ/VL whose operating system enables all state.
void makeAvx512Processor(sigFakeCpu& cpu)
{
	cpu.vendor("GenuineIntel", 0xd);
	cpu.at(0x80000000) = {0x80000008, 0, 0, 0};
	cpu.at(0x80000001) = {0, 0, 1u << 8, 0};
	const uint32_t ecx1 = bits({0, 1, 9, 12, 19, 20, 22, 25, 27, 28, 29, 30});
	const uint32_t edx1 = bits({23, 25, 26});
	cpu.at(1) = {0x00050654, 0, ecx1, edx1};
	cpu.at(7) = {0, static_cast<uint32_t>(bits({3, 5, 8, 16, 17, 18, 19, 28, 30, 31})), 0, 0};
	cpu.xcr0 = 0xE7;
}

class sigCpuTest : public ::testing::Test
{
protected:
	sigFakeCpu cpu;
	void SetUp() override { makeAvx512Processor(cpu); }
	void TearDown() override
	{
		cpu.uninstall();
		(void)sigInit();
	}
};

} // namespace

TEST(sigSelectBuildTest, MaskCasesGiveTheirIndexAndStatus)
{
	struct Case
	{
		uint64_t mask;
		int32_t index;
		sigStatus status;
	} cases[] = {
		{range(0, 4) | range(6, 8) | bits({15}), 0, sigWarnFeaturesDropped},
		{range(0, 4) | range(6, 9) | bits({20, 21, 24, 25, 26, 33}), 3, sigWarnIncompleteFeatureSet},
		{range(0, 4) | range(6, 9) | bits({15}) | range(20, 23) | bits({33}), 2, sigOk},
		{bits({0, 1}), 0, sigWarnCpuNotSupported},
		{range(0, 4) | range(6, 9), 1, sigOk},
		{range(0, 7), 0, sigOk},
		{range(0, 4) | bits({7}), 0, sigWarnIncompleteFeatureSet}, // SSE4.2 without SSE4.1
	};
	for (const Case& c : cases)
	{
		int32_t index = -7;
		EXPECT_EQ(sigSelectBuildForMask(c.mask, c.mask, &index), c.status) << std::hex << c.mask;
		EXPECT_EQ(index, c.index) << std::hex << c.mask;
	}
}

TEST(sigSelectBuildTest, RequestBeyondTheDetectedMaskWarnsButKeepsTheLevel)
{
	int32_t index = -1;
	const uint64_t detected = range(0, 4) | range(6, 9);
	EXPECT_EQ(sigSelectBuildForMask(detected | bits({15}), detected, &index), sigWarnFeaturesDropped);
	EXPECT_EQ(index, 2);
}

TEST_F(sigCpuTest, DetectionReadsTheBitTableAndSelectsTheAvx512Build)
{
	cpu.install();
	uint64_t mask = 0;
	EXPECT_EQ(sigDetectCpuFeatures(&mask), 1);
	const uint64_t expected = range(0, 11) | bits({13, 14, 15, 16, 17, 18, 20, 21, 24, 25, 26, 33});
	EXPECT_EQ(mask, expected) << std::hex << (mask ^ expected);
	EXPECT_EQ(cpu.xgetbvCalls, 1);
	EXPECT_EQ(cpu.maskInstructions, 1);

	// Cached: no processor query the second time.
	const int calls = cpu.cpuidCalls;
	uint64_t again = 0;
	sigDetectCpuFeatures(&again);
	EXPECT_EQ(again, mask);
	EXPECT_EQ(cpu.cpuidCalls, calls);

	EXPECT_EQ(sigInit(), sigOk);
	EXPECT_EQ(sigBuildIndex.load(), 3);
}

TEST_F(sigCpuTest, WithoutOsxsaveXcr0IsNeverReadAndAvxIsDropped)
{
	cpu.at(1).ecx &= ~(1u << 27);
	cpu.install();
	uint64_t mask = 0;
	sigDetectCpuFeatures(&mask);
	EXPECT_EQ(cpu.xgetbvCalls, 0);
	EXPECT_EQ(cpu.maskInstructions, 0);
	EXPECT_EQ(mask & bits({9, 33}), 0u);
	EXPECT_EQ(sigInit(), sigWarnFeaturesDropped);
	EXPECT_EQ(sigBuildIndex.load(), 0);
}

TEST_F(sigCpuTest, WithoutAvx512StateTheMaskInstructionNeverRuns)
{
	cpu.xcr0 = 0x7;
	cpu.install();
	uint64_t mask = 0;
	sigDetectCpuFeatures(&mask);
	EXPECT_EQ(cpu.maskInstructions, 0);
	EXPECT_EQ(mask & bits({33}), 0u);
	EXPECT_NE(mask & bits({20}), 0u);
	EXPECT_EQ(sigInit(), sigWarnFeaturesDropped);
	EXPECT_EQ(sigBuildIndex.load(), 2);
}

TEST_F(sigCpuTest, LeafSevenAndExtendedBitsNeedTheirHighestLeaf)
{
	cpu.vendor("GenuineIntel", 6);
	cpu.at(0x80000000) = {0x80000000, 0, 0, 0};
	cpu.at(1).eax = 0x00000B10; // family 0x0B, model 1
	cpu.install();
	uint64_t mask = 0;
	sigDetectCpuFeatures(&mask);
	EXPECT_EQ(cpu.leafCalls[7], 0);
	EXPECT_EQ(cpu.leafCalls[0x80000001], 0);
	EXPECT_EQ(mask, range(0, 11) | bits({13, 14, 31}));
	EXPECT_EQ(sigInit(), sigOk);
	EXPECT_EQ(sigBuildIndex.load(), 1);
}

TEST_F(sigCpuTest, OtherVendorGetsItsBuildWithStatus20AndNoCacheSize)
{
	cpu.vendor("AuthenticAMD", 0xd);
	cpu.at(7).ebx &= ~(1u << 16); // AVX2 level
	cpu.install();
	EXPECT_EQ(sigInit(), sigWarnNotIntel);
	EXPECT_EQ(sigBuildIndex.load(), 2);

	for (int call = 0; call < 2; ++call)
	{
		const int calls = cpu.cpuidCalls;
		int32_t size = 5;
		EXPECT_EQ(sigGetLargestCacheSize(&size), sigWarnCpuNotSupported);
		EXPECT_EQ(size, -1);
		if (call == 1)
		{
			EXPECT_EQ(cpu.cpuidCalls, calls);
		}
	}
}

TEST_F(sigCpuTest, CacheSizeFromLeafFourIsTheLargestDataCacheAskedOnce)
{
	// ways-1 in EBX 22-31, partitions-1 in 12-21, line-1 in 0-11; sets-1 in ECX.
	auto cache = [](uint32_t type, uint32_t ways, uint32_t lineSize, uint32_t sets) {
		return sigFakeCpu::Answer{type, ((ways - 1) << 22) | (lineSize - 1), sets - 1, 0};
	};
	cpu.answer(4, 0, cache(1, 8, 64, 64));          // 32 KiB data
	cpu.answer(4, 1, cache(2, 16, 64, 65536));      // 64 MiB instruction cache: skipped
	cpu.answer(4, 2, cache(3, 16, 64, 1024));       // 1 MiB unified
	cpu.answer(4, 3, cache(3, 12, 64, 49152));      // 36 MiB unified
	cpu.answer(4, 4, cache(3, 12, 64, 8192));       // smaller: kept value stays
	cpu.install();
	int32_t size = 0;
	EXPECT_EQ(sigGetLargestCacheSize(&size), sigOk);
	EXPECT_EQ(size, 36 * 1024 * 1024);

	const int calls = cpu.cpuidCalls;
	size = 0;
	EXPECT_EQ(sigGetLargestCacheSize(&size), sigOk);
	EXPECT_EQ(size, 36 * 1024 * 1024);
	EXPECT_EQ(cpu.cpuidCalls, calls);
	EXPECT_EQ(sigGetLargestCacheSize(nullptr), sigErrNullPointer);
}

TEST_F(sigCpuTest, CacheSizeFromLeafTwoDescriptors)
{
	struct Case
	{
		sigFakeCpu::Answer leaf2;
		sigStatus status;
		int32_t size;
	} cases[] = {
		{{0x00430001, 0x00490000, 0, 0}, sigOk, 4 << 20},        // 512 KiB and 4 MiB: the larger
		{{0x00430001, 0x8000004D, 0, 0x0000003D}, sigOk, 512 << 10}, // 16 MiB sits in an empty register
		{{0x00000001, 0, 0, 0x3A000000}, sigOk, 192 << 10},
		{{0x00490002, 0, 0, 0}, sigWarnNoCacheInfo, 0},          // iteration count other than 1
		{{0x00FF0001, 0x00000030, 0, 0}, sigWarnNoCacheInfo, 0}, // no second- or third-level cache named
	};
	for (const Case& c : cases)
	{
		sigFakeCpu fake;
		makeAvx512Processor(fake);
		fake.vendor("GenuineIntel", 2);
		fake.answer(2, 0, c.leaf2);
		fake.install();
		int32_t size = -5;
		EXPECT_EQ(sigGetLargestCacheSize(&size), c.status) << std::hex << c.leaf2.eax;
		EXPECT_EQ(size, c.size) << std::hex << c.leaf2.eax;
		EXPECT_EQ(sigGetLargestCacheSize(&size), c.status);
		EXPECT_EQ(fake.leafCalls[2], 1);
		fake.uninstall();
	}
}

TEST_F(sigCpuTest, CacheSizeNeedsLeafTwo)
{
	cpu.vendor("GenuineIntel", 1);
	cpu.install();
	int32_t size = 0;
	EXPECT_EQ(sigGetLargestCacheSize(&size), sigWarnCpuNotSupported);
	EXPECT_EQ(size, -1);
}

TEST_F(sigCpuTest, LargeFillCacheSizeKnowsOnlyDescriptorsOf512KiBAndMore)
{
	struct Case
	{
		uint32_t ebx;
		int64_t size;
	} cases[] = {{0x00000043, 512 << 10}, {0x000000EC, 24 << 20}, {0x0000EB48, 18 << 20}, {0x0000003D, 0}, {0x00000021, 0}};
	for (const Case& c : cases)
	{
		cpu.answer(2, 0, {0x00000001, c.ebx, 0, 0});
		cpu.install();
		EXPECT_EQ(sigLeaf2LargeCacheSize(), c.size) << std::hex << c.ebx;
	}
	cpu.vendor("AuthenticAMD", 0xd);
	cpu.answer(2, 0, {0x00000001, 0x43, 0, 0});
	EXPECT_EQ(sigLeaf2LargeCacheSize(), 0);
}

TEST(sigInitTest, RealProcessorGetsABuildItCanRun)
{
	sigReplayCpuForTesting(nullptr);
	const sigStatus status = sigInit();
	EXPECT_TRUE(status == sigOk || status == sigWarnNotIntel || status == sigWarnCpuNotSupported ||
				status == sigWarnFeaturesDropped || status == sigWarnIncompleteFeatureSet)
		<< status;
	const int32_t index = sigBuildIndex.load();
	EXPECT_GE(index, 0);
	EXPECT_LE(index, 3);
	EXPECT_EQ(sigInit(), status);
	EXPECT_EQ(sigBuildIndex.load(), index);
}
