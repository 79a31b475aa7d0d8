// Up- and down-sampling: the worked examples, block-by-block equivalence with slicing the whole
// signal, bit transparency, and argument checks that leave every output untouched.
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/vector/sigSampling.h"
#include "signal/primitives/vector/tests/sigBuildsForTest.h"

#include <cmath>
#include <limits>
#include <random>

namespace
{

using SigSampling = SigEveryBuild;

std::vector<float> ramp(int n)
{
	std::vector<float> v(n);
	for (int i = 0; i < n; ++i)
		v[i] = float(i) + 0.25f;
	return v;
}

TEST_P(SigSampling, DownSamplingFollowsTheWorkedExamples)
{
	auto down = SIG_ALL_BUILDS(sigSampleDownF32)[build()];
	std::vector<float> src = ramp(20);
	float dst[8] = {};
	int len = -1, phase = 0;
	ASSERT_EQ(down(src.data(), 10, dst, &len, 3, &phase), sigOk);
	EXPECT_EQ(len, 4);
	EXPECT_EQ(phase, 2);
	EXPECT_EQ((std::vector<float>(dst, dst + 4)), (std::vector<float>{src[0], src[3], src[6], src[9]}));
	ASSERT_EQ(down(src.data() + 10, 10, dst, &len, 3, &phase), sigOk);
	EXPECT_EQ(len, 3);
	EXPECT_EQ(phase, 1);
	EXPECT_EQ((std::vector<float>(dst, dst + 3)), (std::vector<float>{src[12], src[15], src[18]}));

	phase = 3;
	dst[0] = -7.0f;
	ASSERT_EQ(down(src.data(), 2, dst, &len, 5, &phase), sigOk);
	EXPECT_EQ(len, 0);
	EXPECT_EQ(phase, 1);
	EXPECT_EQ(dst[0], -7.0f);

	SigGuardedArray<float> copy(13, 1);
	phase = 0;
	ASSERT_EQ(down(src.data(), 13, copy.data(), &len, 1, &phase), sigOk);
	EXPECT_EQ(len, 13);
	EXPECT_EQ(phase, 0);
	EXPECT_EQ(std::vector<float>(copy.data(), copy.data() + 13), std::vector<float>(src.begin(), src.begin() + 13));
	EXPECT_TRUE(copy.guardsIntact());
}

TEST_P(SigSampling, DownSamplingBlockByBlockEqualsSlicingTheWholeSignal)
{
	auto down = SIG_ALL_BUILDS(sigSampleDownF32)[build()];
	const int total = 6007;
	std::vector<float> src = ramp(total);
	for (int factor : {2, 3, 5, 7, 16, 101})
		for (int block : {1, 5, 47, 48, 100, 1031, total})
		{
			SCOPED_TRACE(testing::Message() << "factor " << factor << " block " << block);
			std::vector<float> out;
			int phase = 0;
			for (int at = 0; at < total; at += block)
			{
				const int n = std::min(block, total - at);
				SigGuardedArray<float> dst(n / factor + 1, at % 3);
				int len = -1;
				ASSERT_EQ(down(src.data() + at, n, dst.data(), &len, factor, &phase), sigOk);
				ASSERT_TRUE(dst.guardsIntact());
				ASSERT_GE(phase, 0);
				ASSERT_LT(phase, factor);
				out.insert(out.end(), dst.data(), dst.data() + len);
			}
			std::vector<float> want;
			for (int k = 0; k < total; k += factor)
				want.push_back(src[k]);
			ASSERT_EQ(out, want);
		}
}

TEST_P(SigSampling, UpSamplingPlacesSamplesBetweenZeros)
{
	auto up = SIG_ALL_BUILDS(sigSampleUpF32)[build()];
	const float abc[] = {1.5f, 2.5f, 3.5f};
	float dst[9];
	std::fill(dst, dst + 9, 99.0f);
	int len = 0, phase = 1;
	ASSERT_EQ(up(abc, 3, dst, &len, 3, &phase), sigOk);
	EXPECT_EQ(len, 9);
	EXPECT_EQ(phase, 1);
	EXPECT_EQ((std::vector<float>(dst, dst + 9)), (std::vector<float>{0, 1.5f, 0, 0, 2.5f, 0, 0, 3.5f, 0}));

	// Every factor path (copy, pairs, chunks of 4096 and a rest) against the definition.
	for (int factor : {1, 2, 3, 8})
		for (int n : {1, 7, 33, 5000})
			for (int ph = 0; ph < factor; ph += (factor > 2 ? factor - 1 : 1))
			{
				SCOPED_TRACE(testing::Message() << factor << " " << n << " " << ph);
				std::vector<float> src = ramp(n);
				src[0] = -0.0f;
				src[n - 1] = sigTestFloatFromBits(0x7f800123u); // a NaN payload must survive
				SigGuardedArray<float> out(n * factor, 1);
				for (int i = 0; i < n * factor; ++i)
					out[i] = 42.0f;
				int p = ph, l = 0;
				ASSERT_EQ(up(src.data(), n, out.data(), &l, factor, &p), sigOk);
				EXPECT_EQ(l, n * factor);
				EXPECT_EQ(p, ph);
				for (int k = 0; k < n * factor; ++k)
				{
					const uint32_t want = (k % factor == ph) ? sigTestBits(src[k / factor]) : 0u;
					ASSERT_EQ(sigTestBits(out[k]), want) << k;
				}
				EXPECT_TRUE(out.guardsIntact());
			}
}

TEST_P(SigSampling, BadArgumentsAreRefusedInOrderAndNothingIsWritten)
{
	auto up = SIG_ALL_BUILDS(sigSampleUpF32)[build()];
	auto down = SIG_ALL_BUILDS(sigSampleDownF32)[build()];
	float src[4] = {1, 2, 3, 4};
	float dst[4] = {7, 7, 7, 7};
	struct Case
	{
		int srcLen, factor, phase;
		bool nullPhase;
		sigStatus want;
	};
	const Case cases[] = {
		{4, 0, 5, false, sigErrBadFactor},
		{4, 3, 3, false, sigErrBadPhase},
		{4, 3, -1, false, sigErrBadPhase},
		{0, 3, 0, false, sigErrBadLength},
		{-2, 3, 0, false, sigErrBadLength},
		{0, 3, 0, true, sigErrNullPointer},
	};
	for (auto routine : {up, down})
		for (const Case& c : cases)
		{
			int phase = c.phase, len = 123;
			EXPECT_EQ(routine(src, c.srcLen, dst, &len, c.factor, c.nullPhase ? nullptr : &phase), c.want);
			EXPECT_EQ(len, 123);
			EXPECT_EQ(phase, c.phase);
		}
	EXPECT_EQ(up(src, 4, dst, nullptr, 2, nullptr), sigErrNullPointer);
	EXPECT_EQ(down(nullptr, 4, dst, nullptr, 2, nullptr), sigErrNullPointer);

	// An output longer than the int range is refused before anything is written.
	int phase = 0, len = 123;
	EXPECT_EQ(up(src, 1 << 20, dst, &len, 1 << 12, &phase), sigErrBadLength);
	EXPECT_EQ(up(src, 3, dst, &len, 0x40000000, &phase), sigErrBadLength);
	EXPECT_EQ(len, 123);
	EXPECT_EQ(dst[0], 7.0f);
}

TEST_P(SigSampling, PublicEntriesReachBothDirections)
{
	const float src[] = {1, 2, 3, 4, 5};
	float up[10], down[3];
	int len = 0, phase = 1;
	ASSERT_EQ(sigSampleUpF32(src, 5, up, &len, 2, &phase), sigOk);
	EXPECT_EQ(len, 10);
	EXPECT_EQ(up[3], 2.0f);
	phase = 1;
	ASSERT_EQ(sigSampleDownF32(src, 5, down, &len, 2, &phase), sigOk);
	EXPECT_EQ(len, 2);
	EXPECT_EQ(phase, 0);
	EXPECT_EQ(down[1], 4.0f);
}

SIG_INSTANTIATE_EVERY_BUILD(SigSampling);

} // namespace
