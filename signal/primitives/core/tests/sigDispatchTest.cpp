// Dispatch stubs, lazy entries and the entry table: the first call of any routine selects
// the build, and every later call goes straight to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigDispatch.h"
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/tests/sigFakeCpu.h"

namespace
{

// An AVX2-level Intel processor, so the lazy path's choice is known in advance.
void makeAvx2Processor(sigFakeCpu& cpu)
{
	cpu.vendor("GenuineIntel", 0xd);
	cpu.at(1) = {0, 0, (1u << 0) | (1u << 9) | (1u << 12) | (1u << 19) | (1u << 20) | (1u << 27) | (1u << 28),
				 (1u << 23) | (1u << 25) | (1u << 26)};
	cpu.at(7) = {0, (1u << 3) | (1u << 5) | (1u << 8), 0, 0};
	cpu.xcr0 = 0x7;
}

class sigDispatchTest : public ::testing::Test
{
protected:
	sigFakeCpu cpu;
	void SetUp() override
	{
		makeAvx2Processor(cpu);
		cpu.install();
		sigForceBuildForTesting(-1);
	}
	void TearDown() override
	{
		cpu.uninstall();
		(void)sigInit();
	}
};

} // namespace

TEST_F(sigDispatchTest, FirstCallInitialisesAndKeepsTheFloatArgument)
{
	ASSERT_EQ(sigBuildIndex.load(), -1);
	std::vector<float> array(37, 1.0f);
	const float value = -0.0f;
	EXPECT_EQ(sigSetF32(array.data(), 37, value), sigOk);
	EXPECT_EQ(sigBuildIndex.load(), 2);
	EXPECT_EQ(cpu.leafCalls[0] >= 1, true);
	for (float f : array)
		EXPECT_TRUE(f == 0.0f && std::signbit(f));

	// Initialised once: later calls no longer ask the processor.
	const int calls = cpu.cpuidCalls;
	EXPECT_EQ(sigSetF64(reinterpret_cast<double*>(array.data()), 2, 3.5), sigOk);
	EXPECT_EQ(cpu.cpuidCalls, calls);
}

TEST_F(sigDispatchTest, FirstCallOfADoubleFillKeepsItsValue)
{
	std::vector<double> array(5, 0.0);
	EXPECT_EQ(sigSetF64(array.data(), 5, 1.0 / 3.0), sigOk);
	EXPECT_EQ(sigBuildIndex.load(), 2);
	for (double d : array)
		EXPECT_EQ(d, 1.0 / 3.0);
}

TEST_F(sigDispatchTest, FirstCallWithoutResultInitialises)
{
	sigFree(nullptr);
	EXPECT_EQ(sigBuildIndex.load(), 2);
}

TEST_F(sigDispatchTest, FirstCallThatFailsItsChecksStillInitialises)
{
	EXPECT_EQ(sigCopyF32(nullptr, nullptr, 0), sigErrNullPointer);
	EXPECT_EQ(sigBuildIndex.load(), 2);
}

TEST_F(sigDispatchTest, LaterInitReturnsTheSelectionStatusAndKeepsTheIndex)
{
	float f[4];
	EXPECT_EQ(sigZeroF32(f, 4), sigOk);
	EXPECT_EQ(sigInit(), sigOk);
	EXPECT_EQ(sigBuildIndex.load(), 2);
}

TEST(sigDispatchThreadsTest, SimultaneousFirstCallsAllReachTheSameBuild)
{
	sigReplayCpuForTesting(nullptr);
	(void)sigInit();
	const int32_t expected = sigBuildIndex.load();
	sigForceBuildForTesting(-1);

	std::vector<std::vector<double>> arrays(8, std::vector<double>(1000, 0.0));
	std::vector<std::thread> threads;
	std::vector<sigStatus> statuses(arrays.size(), -1);
	for (size_t t = 0; t < arrays.size(); ++t)
		threads.emplace_back([&, t] { statuses[t] = sigSetF64(arrays[t].data(), 1000, 0.5 + t); });
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(sigBuildIndex.load(), expected);
	for (size_t t = 0; t < arrays.size(); ++t)
	{
		EXPECT_EQ(statuses[t], sigOk);
		for (double d : arrays[t])
			ASSERT_EQ(d, 0.5 + t);
	}
}

TEST(sigEntryTableTest, RecordsHoldALazyEntryFourBuildsAndAClosingZero)
{
	ASSERT_GT(sigEntryCount, 0);
	ASSERT_LE(sigEntryCount, 55);
	for (int32_t r = 0; r < sigEntryCount; ++r)
	{
		const sigEntryRecord& record = sigEntryTable[r];
		for (int w = 0; w < 5; ++w)
			EXPECT_NE(record.word[w], nullptr) << "record " << r << " word " << w;
		EXPECT_EQ(record.word[5], nullptr) << "record " << r;
		EXPECT_NE(record.word[1], record.word[2]);
		EXPECT_NE(record.word[2], record.word[3]);
		EXPECT_NE(record.word[3], record.word[4]);
	}
}
