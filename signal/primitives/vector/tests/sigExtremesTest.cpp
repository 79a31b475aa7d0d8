// Extremes and their first positions in every build, against a plain scan.
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/vector/sigStats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{

struct ExtremesBuild
{
	sigStatus (*maxF32)(const float*, int, float*);
	sigStatus (*maxF64)(const double*, int, double*);
	sigStatus (*minF64)(const double*, int, double*);
	sigStatus (*minMaxF32)(const float*, int, float*, float*);
	sigStatus (*minMaxF64)(const double*, int, double*, double*);
	sigStatus (*maxIndexF64)(const double*, int, double*, int*);
	sigStatus (*minIndexF64)(const double*, int, double*, int*);
	sigStatus (*minMaxIndexF64)(const double*, int, double*, int*, double*, int*);
};

#define SIG_EXTREMES_BUILD(ns) \
	{ns::sigMaxF32, ns::sigMaxF64, ns::sigMinF64, ns::sigMinMaxF32, ns::sigMinMaxF64, ns::sigMaxIndexF64, \
		ns::sigMinIndexF64, ns::sigMinMaxIndexF64}

const ExtremesBuild kBuilds[4] = {SIG_EXTREMES_BUILD(sigBuild0), SIG_EXTREMES_BUILD(sigBuild1),
	SIG_EXTREMES_BUILD(sigBuild2), SIG_EXTREMES_BUILD(sigBuild3)};

template <typename T>
T at(const T* p, int i)
{
	T v;
	std::memcpy(&v, p + i, sizeof v);
	return v;
}

// First index of the extreme by a plain strict scan.
template <typename T>
void plainScan(const T* src, int len, T& mn, int& mnIndex, T& mx, int& mxIndex)
{
	mn = mx = at(src, 0);
	mnIndex = mxIndex = 0;
	for (int i = 1; i < len; ++i)
	{
		const T x = at(src, i);
		if (x < mn)
		{
			mn = x;
			mnIndex = i;
		}
		if (x > mx)
		{
			mx = x;
			mxIndex = i;
		}
	}
}

// Values drawn from a small set so that the extremes occur many times and the first one counts.
TEST(SigExtremes, EveryBuildFindsTheExtremesAndTheirFirstIndex)
{
	constexpr int kMax = 700;
	unsigned char* fBlock = static_cast<unsigned char*>(std::aligned_alloc(64, (kMax * 4 + 128) / 64 * 64));
	unsigned char* dBlock = static_cast<unsigned char*>(std::aligned_alloc(64, (kMax * 8 + 128) / 64 * 64));
	std::mt19937 rng(77);
	std::uniform_int_distribution<int> small(-6, 6);
	for (int trial = 0; trial < 3; ++trial)
	{
		for (int i = 0; i < kMax + 8; ++i)
		{
			const double v = small(rng) * 0.25 + (trial == 2 ? 1000.0 : 0.0);
			const float f = float(v);
			std::memcpy(fBlock + 4 * i, &f, 4);
			std::memcpy(dBlock + 8 * i, &v, 8);
		}
		for (int offset : {0, 1, 4, 8, 12, 16, 20, 24, 28})
		{
			const float* fs = reinterpret_cast<const float*>(fBlock + offset);
			const double* ds = reinterpret_cast<const double*>(dBlock + offset);
			for (int len = 1; len <= kMax; len += (len < 80 ? 1 : 13))
			{
				float fmn, fmx;
				int unusedA, unusedB;
				plainScan(fs, len, fmn, unusedA, fmx, unusedB);
				double dmn, dmx;
				int dmnI, dmxI;
				plainScan(ds, len, dmn, dmnI, dmx, dmxI);
				for (int b = 0; b < 4; ++b)
				{
					SCOPED_TRACE(::testing::Message() << "build " << b << " offset " << offset << " len " << len);
					const ExtremesBuild& k = kBuilds[b];
					float gf1 = 0, gf2 = 0;
					double g1 = 0, g2 = 0;
					int i1 = -1, i2 = -1;
					ASSERT_EQ(k.maxF32(fs, len, &gf1), sigOk);
					EXPECT_EQ(gf1, fmx);
					ASSERT_EQ(k.minMaxF32(fs, len, &gf1, &gf2), sigOk);
					EXPECT_EQ(gf1, fmn);
					EXPECT_EQ(gf2, fmx);
					ASSERT_EQ(k.maxF64(ds, len, &g1), sigOk);
					EXPECT_EQ(g1, dmx);
					ASSERT_EQ(k.minF64(ds, len, &g1), sigOk);
					EXPECT_EQ(g1, dmn);
					ASSERT_EQ(k.minMaxF64(ds, len, &g1, &g2), sigOk);
					EXPECT_EQ(g1, dmn);
					EXPECT_EQ(g2, dmx);
					ASSERT_EQ(k.maxIndexF64(ds, len, &g1, &i1), sigOk);
					EXPECT_EQ(g1, dmx);
					EXPECT_EQ(i1, dmxI);
					ASSERT_EQ(k.minIndexF64(ds, len, &g1, &i1), sigOk);
					EXPECT_EQ(g1, dmn);
					EXPECT_EQ(i1, dmnI);
					ASSERT_EQ(k.minMaxIndexF64(ds, len, &g1, &i1, &g2, &i2), sigOk);
					EXPECT_EQ(g1, dmn);
					EXPECT_EQ(i1, dmnI);
					EXPECT_EQ(g2, dmx);
					EXPECT_EQ(i2, dmxI);
				}
			}
		}
	}
	std::free(fBlock);
	std::free(dBlock);
}

TEST(SigExtremes, FirstIndexCases)
{
	struct Case
	{
		std::vector<double> values;
		int minIndex, maxIndex;
	};
	std::vector<double> lateTie(40, 0.0);
	lateTie[3] = lateTie[7] = 5.0;
	lateTie[35] = lateTie[38] = 5.0;
	lateTie[9] = lateTie[33] = -5.0;
	const Case cases[] = {
		{{4.5}, 0, 0},
		{{2, 2, 2, 2, 2, 2, 2, 2, 2}, 0, 0},
		{{0, 0, 0, 9, 0, 0, 0, 9, -1, 0, 0, -1}, 8, 3},
		{{2, 1, 1, 2}, 1, 0},
		{lateTie, 9, 3},
	};
	for (const ExtremesBuild& k : kBuilds)
	{
		for (const Case& c : cases)
		{
			const int n = int(c.values.size());
			double mn, mx;
			int mnI = -1, mxI = -1;
			ASSERT_EQ(k.minMaxIndexF64(c.values.data(), n, &mn, &mnI, &mx, &mxI), sigOk);
			EXPECT_EQ(mnI, c.minIndex);
			EXPECT_EQ(mxI, c.maxIndex);
			ASSERT_EQ(k.maxIndexF64(c.values.data(), n, &mx, &mxI), sigOk);
			EXPECT_EQ(mxI, c.maxIndex);
			ASSERT_EQ(k.minIndexF64(c.values.data(), n, &mn, &mnI), sigOk);
			EXPECT_EQ(mnI, c.minIndex);
		}
	}
}

TEST(SigExtremes, NullIndexWritesOnlyTheValue)
{
	const double v[5] = {1, 7, 3, -2, 7};
	for (const ExtremesBuild& k : kBuilds)
	{
		double r = 0;
		ASSERT_EQ(k.maxIndexF64(v, 5, &r, nullptr), sigOk);
		EXPECT_EQ(r, 7.0);
		ASSERT_EQ(k.minIndexF64(v, 5, &r, nullptr), sigOk);
		EXPECT_EQ(r, -2.0);
	}
}

TEST(SigExtremes, ArgumentChecksLeaveOutputsUntouched)
{
	const double d[3] = {1, 2, 3};
	const float f[3] = {1, 2, 3};
	for (const ExtremesBuild& k : kBuilds)
	{
		double a = 9, b = 9;
		float fa = 9, fb = 9;
		int ia = 9, ib = 9;
		EXPECT_EQ(k.maxF32(nullptr, 0, &fa), sigErrNullPointer);
		EXPECT_EQ(k.maxF32(f, 0, &fa), sigErrBadLength);
		EXPECT_EQ(k.minMaxF32(f, 3, &fa, nullptr), sigErrNullPointer);
		EXPECT_EQ(k.minMaxF32(f, -1, &fa, &fb), sigErrBadLength);
		EXPECT_EQ(k.maxF64(d, 3, nullptr), sigErrNullPointer);
		EXPECT_EQ(k.minF64(d, 0, &a), sigErrBadLength);
		EXPECT_EQ(k.minMaxF64(nullptr, 3, &a, &b), sigErrNullPointer);
		EXPECT_EQ(k.maxIndexF64(d, 3, nullptr, &ia), sigErrNullPointer);
		EXPECT_EQ(k.maxIndexF64(d, 0, &a, nullptr), sigErrBadLength);
		EXPECT_EQ(k.minIndexF64(nullptr, 0, &a, &ia), sigErrNullPointer);
		EXPECT_EQ(k.minMaxIndexF64(d, 3, &a, nullptr, &b, &ib), sigErrNullPointer);
		EXPECT_EQ(k.minMaxIndexF64(d, 3, &a, &ia, &b, nullptr), sigErrNullPointer);
		EXPECT_EQ(k.minMaxIndexF64(d, 0, &a, &ia, &b, &ib), sigErrBadLength);
		EXPECT_EQ(a, 9.0);
		EXPECT_EQ(b, 9.0);
		EXPECT_EQ(fa, 9.0f);
		EXPECT_EQ(fb, 9.0f);
		EXPECT_EQ(ia, 9);
		EXPECT_EQ(ib, 9);
	}
}

// The public routines reach a build through their entry-table rows.
TEST(SigExtremes, PublicEntriesReachTheStatistics)
{
	const double d[6] = {3, -1, 8, 8, -1, 2};
	const float f[6] = {3, -1, 8, 8, -1, 2};
	double mn = 0, mx = 0, sum = 0;
	float fmn = 0, fmx = 0, fsum = 0;
	int mnI = -1, mxI = -1;
	ASSERT_EQ(sigMaxF32(f, 6, &fmx), sigOk);
	EXPECT_EQ(fmx, 8.0f);
	ASSERT_EQ(sigMinMaxF32(f, 6, &fmn, &fmx), sigOk);
	EXPECT_EQ(fmn, -1.0f);
	ASSERT_EQ(sigMaxF64(d, 6, &mx), sigOk);
	EXPECT_EQ(mx, 8.0);
	ASSERT_EQ(sigMinMaxF64(d, 6, &mn, &mx), sigOk);
	EXPECT_EQ(mn, -1.0);
	ASSERT_EQ(sigMaxIndexF64(d, 6, &mx, &mxI), sigOk);
	EXPECT_EQ(mxI, 2);
	ASSERT_EQ(sigMinIndexF64(d, 6, &mn, &mnI), sigOk);
	EXPECT_EQ(mnI, 1);
	ASSERT_EQ(sigMinMaxIndexF64(d, 6, &mn, &mnI, &mx, &mxI), sigOk);
	EXPECT_EQ(mnI, 1);
	EXPECT_EQ(mxI, 2);
	ASSERT_EQ(sigSumF32(f, 6, &fsum, 1), sigOk);
	EXPECT_EQ(fsum, 19.0f);
	ASSERT_EQ(sigSumF64(d, 6, &sum), sigOk);
	EXPECT_EQ(sum, 19.0);
}

} // namespace
