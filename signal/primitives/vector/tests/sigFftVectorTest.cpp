// Packed-spectrum product, in-place scaling and square root of the FFT and FIR code, in every build.
#include "signal/primitives/vector/sigFftVector.h"
#include "signal/primitives/vector/tests/sigBuildsForTest.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>

namespace
{

using SigFftVector = SigEveryBuild;

template <typename T>
std::vector<T> randomValues(int n, unsigned seed)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<double> dist(-4.0, 4.0);
	std::vector<T> v(n);
	for (auto& x : v)
		x = T(dist(rng));
	return v;
}

// Reference: real element(s) first, then (re, im) pairs; products rounded before the sums.
template <typename T>
std::vector<T> packedProduct(const std::vector<T>& a, std::vector<T> b, int len)
{
	b[0] = b[0] * a[0];
	int first = 1;
	if (len % 2 == 0)
	{
		b[1] = b[1] * a[1];
		first = 2;
	}
	for (int i = first; i + 1 < len; i += 2)
	{
		const T p1 = a[i] * b[i], p2 = a[i + 1] * b[i + 1], p3 = a[i + 1] * b[i], p4 = a[i] * b[i + 1];
		b[i] = p1 - p2;
		b[i + 1] = p3 + p4;
	}
	return b;
}

template <typename T, typename Routine>
void checkPacked(Routine routine)
{
	for (int len = 1; len <= 70; ++len)
		for (int off = 0; off < 3; ++off)
		{
			std::vector<T> a = randomValues<T>(len + off, unsigned(len));
			std::vector<T> b = randomValues<T>(len, unsigned(len + 1000));
			std::vector<T> src(a.begin() + off, a.end());
			std::vector<T> want = packedProduct(src, b, len);
			SigGuardedArray<T> io(len, off);
			std::copy(b.begin(), b.end(), io.data());
			ASSERT_EQ(routine(a.data() + off, io.data(), len), sigOk);
			for (int i = 0; i < len; ++i)
				ASSERT_EQ(sigTestBits(io[i]), sigTestBits(want[i])) << "len " << len << " element " << i;
			ASSERT_TRUE(io.guardsIntact());
		}
}

TEST_P(SigFftVector, PackedProductMultipliesRealsThenComplexPairs)
{
	auto mul32 = SIG_ALL_BUILDS(sigMulPackedF32)[build()];
	// len 3: element 0 real, then one pair (1, 2); len 4: elements 0 and 1 real, one pair (2, 3).
	float a3[] = {2, 3, 4}, b3[] = {5, 6, 7};
	ASSERT_EQ(mul32(a3, b3, 3), sigOk);
	EXPECT_EQ((std::vector<float>(b3, b3 + 3)), (std::vector<float>{10, 3 * 6 - 4 * 7, 4 * 6 + 3 * 7}));
	float a4[] = {2, 3, 4, 5}, b4[] = {6, 7, 8, 9};
	ASSERT_EQ(mul32(a4, b4, 4), sigOk);
	EXPECT_EQ((std::vector<float>(b4, b4 + 4)), (std::vector<float>{12, 21, 4 * 8 - 5 * 9, 5 * 8 + 4 * 9}));

	checkPacked<float>(mul32);
	checkPacked<double>(SIG_ALL_BUILDS(sigMulPackedF64)[build()]);

	float x = 1;
	EXPECT_EQ(mul32(nullptr, &x, 0), sigErrNullPointer);
	EXPECT_EQ(mul32(&x, &x, 0), sigErrBadLength);
}

TEST_P(SigFftVector, ScalingInPlaceKeepsOneExactAndClearsOnZero)
{
	auto scale32 = SIG_ALL_BUILDS(sigMulConstInPlaceF32)[build()];
	auto scale64 = SIG_ALL_BUILDS(sigMulConstInPlaceF64)[build()];
	for (int len : {1, 15, 16, 50, 1001})
		for (int off = 0; off < 5; ++off)
		{
			std::vector<float> v = randomValues<float>(len, unsigned(len + off));
			v[0] = std::numeric_limits<float>::infinity();
			v[len / 2] = sigTestFloatFromBits(0x7f800055u);
			SigGuardedArray<float> a(len, off);
			std::copy(v.begin(), v.end(), a.data());
			ASSERT_EQ(scale32(a.data(), len, 1.0f), sigOk);
			for (int i = 0; i < len; ++i)
				ASSERT_EQ(sigTestBits(a[i]), sigTestBits(v[i]));

			v[len / 2] = 1.0f;
			std::copy(v.begin(), v.end(), a.data());
			ASSERT_EQ(scale32(a.data(), len, 0.3f), sigOk);
			for (int i = 0; i < len; ++i)
				ASSERT_EQ(sigTestBits(a[i]), sigTestBits(0.3f * v[i])) << i;
			ASSERT_TRUE(a.guardsIntact());

			std::vector<double> w = randomValues<double>(len, unsigned(off));
			SigGuardedArray<double> d(len, off);
			std::copy(w.begin(), w.end(), d.data());
			ASSERT_EQ(scale64(d.data(), len, -1.0 / 3.0), sigOk);
			for (int i = 0; i < len; ++i)
				ASSERT_EQ(sigTestBits(d[i]), sigTestBits(-1.0 / 3.0 * w[i]));
			d[0] = -std::numeric_limits<double>::infinity();
			d[len - 1] = std::nan("");
			for (double zero : {0.0, -0.0})
			{
				ASSERT_EQ(scale64(d.data(), len, zero), sigOk);
				for (int i = 0; i < len; ++i)
					ASSERT_EQ(sigTestBits(d[i]), 0u);
			}
			ASSERT_TRUE(d.guardsIntact());
		}
	double g = 1;
	EXPECT_EQ(scale64(nullptr, 1, 2.0), sigErrNullPointer);
	EXPECT_EQ(scale64(&g, 0, 2.0), sigErrBadLength);
	EXPECT_EQ(scale32(nullptr, 0, 2.0f), sigErrNullPointer);
}

TEST_P(SigFftVector, SquareRootFollowsIeee)
{
	auto root = SIG_ALL_BUILDS(sigSqrtF64)[build()];
	EXPECT_EQ(root(4.0), 2.0);
	EXPECT_EQ(root(2.0), std::sqrt(2.0));
	EXPECT_EQ(sigTestBits(root(-0.0)), sigTestBits(-0.0));
	EXPECT_EQ(root(INFINITY), INFINITY);
	EXPECT_TRUE(std::isnan(root(-INFINITY)));
	// A signalling NaN comes back quieted with its payload.
	EXPECT_EQ(sigTestBits(root(sigTestDoubleFromBits(0x7ff0000000000123ull))), 0x7ff8000000000123ull);

	std::feclearexcept(FE_INVALID);
	EXPECT_TRUE(std::isnan(root(-1.0)));
	EXPECT_TRUE(std::fetestexcept(FE_INVALID));
}

SIG_INSTANTIATE_EVERY_BUILD(SigFftVector);

} // namespace
