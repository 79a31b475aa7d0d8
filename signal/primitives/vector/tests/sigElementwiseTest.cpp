// Element-wise arithmetic and conversion: bit-exact results against a scalar reference in every
// build, over lengths and alignments that reach the head, block and tail paths.
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/vector/sigElementwise.h"
#include "signal/primitives/vector/tests/sigBuildsForTest.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace
{

using SigElementwise = SigEveryBuild;

// Values that exercise the special cases: signed zeros, infinities, NaNs with payloads, subnormals.
template <typename T>
std::vector<T> specialValues()
{
	const T inf = std::numeric_limits<T>::infinity();
	T nanPayload;
	if constexpr (sizeof(T) == 4)
		nanPayload = sigTestFloatFromBits(0xffc01234u);
	else
		nanPayload = sigTestDoubleFromBits(0x7ff8000000abcdefull);
	return {T(0), -T(0), inf, -inf, nanPayload, std::numeric_limits<T>::denorm_min(), -std::numeric_limits<T>::min(),
		std::numeric_limits<T>::max(), T(1), T(-2.5)};
}

// Finite random values with the specials sprinkled in; one NaN per index at most across inputs,
// so the NaN a result carries is never a matter of operand order.
template <typename T>
std::vector<T> testInput(int len, unsigned seed, bool withSpecials)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<double> dist(-1e3, 1e3);
	std::vector<T> v(size_t(len) + 1);
	for (auto& x : v)
		x = T(dist(rng));
	if (withSpecials)
	{
		auto sp = specialValues<T>();
		for (int i = 0; i < len; i += 7)
			v[i] = sp[size_t(i / 7) % sp.size()];
	}
	return v;
}

template <typename T>
void expectBitsEqual(const T* got, const std::vector<T>& want, int len)
{
	for (int i = 0; i < len; ++i)
		ASSERT_EQ(sigTestBits(got[i]), sigTestBits(want[i])) << "element " << i << " of " << len;
}

// Runs a unary routine over lengths 1..80 and larger, dst offsets 0..4 and src offsets 0..1,
// and checks bits, status and guards.
template <typename T, typename Routine, typename Ref>
void checkUnary(Routine routine, Ref ref)
{
	for (int len : {1, 2, 3, 7, 15, 16, 17, 31, 33, 47, 64, 65, 79, 80, 257, 1000})
		for (int dOff = 0; dOff < 5; ++dOff)
			for (int sOff = 0; sOff < 2; ++sOff)
			{
				std::vector<T> in = testInput<T>(len + sOff, unsigned(len * 7 + dOff), true);
				SigGuardedArray<T> dst(len, dOff);
				ASSERT_EQ(routine(in.data() + sOff, dst.data(), len), sigOk);
				std::vector<T> want(len);
				for (int i = 0; i < len; ++i)
					want[i] = ref(in[i + sOff]);
				expectBitsEqual(dst.data(), want, len);
				ASSERT_TRUE(dst.guardsIntact()) << len << " " << dOff;
			}
}

template <typename T, typename Routine, typename Ref>
void checkBinary(Routine routine, Ref ref)
{
	for (int len : {1, 5, 15, 16, 17, 33, 63, 64, 66, 1000})
		for (int dOff = 0; dOff < 5; ++dOff)
		{
			std::vector<T> a = testInput<T>(len, unsigned(len + dOff), true);
			std::vector<T> b = testInput<T>(len + 3, unsigned(len * 3 + dOff), false);
			SigGuardedArray<T> dst(len, dOff);
			ASSERT_EQ(routine(a.data(), b.data() + 3, dst.data(), len), sigOk);
			std::vector<T> want(len);
			for (int i = 0; i < len; ++i)
				want[i] = ref(a[i], b[i + 3]);
			expectBitsEqual(dst.data(), want, len);
			ASSERT_TRUE(dst.guardsIntact());

			// In place on the first source.
			std::vector<T> inPlace(a);
			ASSERT_EQ(routine(inPlace.data(), b.data() + 3, inPlace.data(), len), sigOk);
			expectBitsEqual(inPlace.data(), want, len);
		}
}

TEST_P(SigElementwise, UnaryRoutinesMatchScalarBitsOnEveryPath)
{
	checkUnary<float>(SIG_ALL_BUILDS(sigAbsF32)[build()], [](float x) { return sigTestFloatFromBits(sigTestBits(x) & 0x7fffffffu); });
	checkUnary<double>(SIG_ALL_BUILDS(sigAbsF64)[build()],
		[](double x) { return sigTestDoubleFromBits(sigTestBits(x) & 0x7fffffffffffffffull); });
	checkUnary<float>(SIG_ALL_BUILDS(sigSqrF32)[build()], [](float x) { return x * x; });
	checkUnary<double>(SIG_ALL_BUILDS(sigSqrF64)[build()], [](double x) { return x * x; });
	checkUnary<float>([&](const float* s, float* d, int n) { return SIG_ALL_BUILDS(sigMulConstF32)[build()](s, d, n, -1.75f); },
		[](float x) { return x * -1.75f; });
	checkUnary<double>([&](const double* s, double* d, int n) { return SIG_ALL_BUILDS(sigMulConstF64)[build()](s, d, n, 3.1e-3); },
		[](double x) { return x * 3.1e-3; });
}

TEST_P(SigElementwise, BinaryRoutinesMatchScalarBitsAndWorkInPlace)
{
	checkBinary<float>(SIG_ALL_BUILDS(sigAddF32)[build()], [](float a, float b) { return a + b; });
	checkBinary<double>(SIG_ALL_BUILDS(sigAddF64)[build()], [](double a, double b) { return a + b; });
	checkBinary<float>(SIG_ALL_BUILDS(sigMulF32)[build()], [](float a, float b) { return a * b; });
	checkBinary<double>(SIG_ALL_BUILDS(sigMulF64)[build()], [](double a, double b) { return a * b; });
	checkBinary<float>(SIG_ALL_BUILDS(sigMaxEveryF32)[build()], [](float a, float b) { return a > b ? a : b; });
	checkBinary<double>(SIG_ALL_BUILDS(sigMaxEveryF64)[build()], [](double a, double b) { return a > b ? a : b; });
}

TEST_P(SigElementwise, AbsClearsOnlyTheSignBit)
{
	auto abs32 = SIG_ALL_BUILDS(sigAbsF32)[build()];
	const float in[] = {-0.0f, -INFINITY, sigTestFloatFromBits(0xffc01234u)};
	float out[3];
	ASSERT_EQ(abs32(in, out, 3), sigOk);
	EXPECT_EQ(sigTestBits(out[0]), 0u);
	EXPECT_EQ(out[1], INFINITY);
	EXPECT_EQ(sigTestBits(out[2]), 0x7fc01234u);
}

TEST_P(SigElementwise, MaxEveryTakesSecondUnlessFirstIsGreater)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// The second source wins on NaN in either input and on equal zeros of either sign.
	std::vector<float> a(40, 0.0f), b(40, 0.0f), d(40);
	for (int base : {0, 21}) // 21: the specials land in the vector blocks, not the head
	{
		a[base] = nan, b[base] = 2.0f;
		a[base + 1] = 1.0f, b[base + 1] = nan;
		a[base + 2] = 0.0f, b[base + 2] = -0.0f;
		a[base + 3] = nan, b[base + 3] = 3.0f;
	}
	auto max32 = SIG_ALL_BUILDS(sigMaxEveryF32)[build()];
	for (int len : {4, 40})
	{
		ASSERT_EQ(max32(a.data(), b.data(), d.data(), len), sigOk);
		for (int base : {0, 21})
		{
			if (base + 4 > len)
				continue;
			EXPECT_EQ(d[base], 2.0f);
			EXPECT_TRUE(std::isnan(d[base + 1]));
			EXPECT_EQ(sigTestBits(d[base + 2]), 0x80000000u);
			EXPECT_EQ(d[base + 3], 3.0f);
		}
	}
	std::vector<double> a64 = {std::nan(""), 0.0}, b64 = {3.0, -0.0}, d64(2);
	ASSERT_EQ(SIG_ALL_BUILDS(sigMaxEveryF64)[build()](a64.data(), b64.data(), d64.data(), 2), sigOk);
	EXPECT_EQ(d64[0], 3.0);
	EXPECT_TRUE(std::signbit(d64[1]));
}

TEST_P(SigElementwise, MulConstByOneCopiesBitsAndByZeroClearsEverything)
{
	auto mul32 = SIG_ALL_BUILDS(sigMulConstF32)[build()];
	auto mul64 = SIG_ALL_BUILDS(sigMulConstF64)[build()];
	for (int len : {3, 100})
	{
		std::vector<float> in = testInput<float>(len, 5, true);
		in[1] = sigTestFloatFromBits(0x7f800001u); // a signalling NaN: a multiply would quiet it
		SigGuardedArray<float> d(len, 1);
		ASSERT_EQ(mul32(in.data(), d.data(), len, 1.0f), sigOk);
		expectBitsEqual(d.data(), in, len);

		for (float zero : {0.0f, -0.0f})
		{
			SigGuardedArray<float> z(len, 1);
			ASSERT_EQ(mul32(in.data(), z.data(), len, zero), sigOk);
			for (int i = 0; i < len; ++i)
				ASSERT_EQ(sigTestBits(z[i]), 0u) << i;
			EXPECT_TRUE(z.guardsIntact());
		}

		std::vector<double> in64 = testInput<double>(len, 6, true);
		std::vector<double> same(in64);
		ASSERT_EQ(mul64(same.data(), same.data(), len, 1.0), sigOk);
		expectBitsEqual(same.data(), in64, len);
		ASSERT_EQ(mul64(in64.data(), same.data(), len, -0.0), sigOk);
		for (int i = 0; i < len; ++i)
			ASSERT_EQ(sigTestBits(same[i]), 0u);
	}
	// A NaN factor equals neither 1 nor 0 and is multiplied in.
	float one = 1.0f, out = 0.0f;
	ASSERT_EQ(mul32(&one, &out, 1, std::numeric_limits<float>::quiet_NaN()), sigOk);
	EXPECT_TRUE(std::isnan(out));
}

TEST_P(SigElementwise, ConversionsWidenExactlyAndNarrowWithClamp)
{
	auto narrow = SIG_ALL_BUILDS(sigConvertF64ToF32)[build()];
	auto widen = SIG_ALL_BUILDS(sigConvertF32ToF64)[build()];
	const double specials[] = {1e39, -1e39, INFINITY, -INFINITY, 3.4028235677973366e38, std::nan(""), -0.0, 1e-50, 0.1};
	const float want[] = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, NAN, -0.0f, 0.0f, 0.1f};
	for (int len : {9, 40}) // 40: the specials also pass through the vector blocks
	{
		std::vector<double> in(len);
		for (int i = 0; i < len; ++i)
			in[i] = specials[i % 9];
		std::vector<float> out(len);
		ASSERT_EQ(narrow(in.data(), out.data(), len), sigOk);
		for (int i = 0; i < len; ++i)
		{
			if (std::isnan(want[i % 9]))
				EXPECT_TRUE(std::isnan(out[i]));
			else
				EXPECT_EQ(sigTestBits(out[i]), sigTestBits(want[i % 9])) << i;
		}
	}
	for (int len : {1, 17, 100, 1001})
		for (int off = 0; off < 4; ++off)
		{
			std::vector<double> in = testInput<double>(len, unsigned(len + off), false);
			for (int i = 0; i < len; i += 5)
				in[i] *= 1e36;
			SigGuardedArray<float> out(len, off);
			ASSERT_EQ(narrow(in.data(), out.data(), len), sigOk);
			std::vector<float> ref(len);
			for (int i = 0; i < len; ++i)
				ref[i] = float(std::fmax(-3.4028234663852886e38, std::fmin(3.4028234663852886e38, in[i])));
			expectBitsEqual(out.data(), ref, len);
			EXPECT_TRUE(out.guardsIntact());

			std::vector<float> fin = testInput<float>(len, unsigned(off), true);
			SigGuardedArray<double> wide(len, off);
			ASSERT_EQ(widen(fin.data(), wide.data(), len), sigOk);
			for (int i = 0; i < len; ++i)
			{
				if (std::isnan(fin[i]))
					ASSERT_TRUE(std::isnan(wide[i]));
				else
					ASSERT_EQ(sigTestBits(wide[i]), sigTestBits(double(fin[i])));
			}
			EXPECT_TRUE(wide.guardsIntact());
		}
}

TEST_P(SigElementwise, SquareOfLargeArraysTakesTheStreamingPathWithSameBits)
{
	auto sqr = SIG_ALL_BUILDS(sigSqrF32)[build()];
	const int len = 524288 + 77;
	std::vector<float> in = testInput<float>(len, 9, true);
	std::vector<float> want(len);
	for (int i = 0; i < len; ++i)
		want[i] = in[i] * in[i];
	for (int off : {0, 3})
	{
		SigGuardedArray<float> out(len, off);
		ASSERT_EQ(sqr(in.data(), out.data(), len), sigOk);
		expectBitsEqual(out.data(), want, len);
		EXPECT_TRUE(out.guardsIntact());
	}
	std::vector<float> inPlace(in);
	ASSERT_EQ(sqr(inPlace.data(), inPlace.data(), len), sigOk);
	expectBitsEqual(inPlace.data(), want, len);
}

TEST_P(SigElementwise, ArgumentChecksComeBeforeAnyWrite)
{
	const int b = build();
	float f[2] = {1, 2};
	double g[2] = {1, 2};
	EXPECT_EQ(SIG_ALL_BUILDS(sigAddF32)[b](nullptr, f, f, 0), sigErrNullPointer);
	EXPECT_EQ(SIG_ALL_BUILDS(sigAddF32)[b](f, f, f, 0), sigErrBadLength);
	EXPECT_EQ(SIG_ALL_BUILDS(sigMaxEveryF64)[b](g, g, g, 0), sigErrBadLength);
	// Negative lengths are refused by the maximum routines too.
	EXPECT_EQ(SIG_ALL_BUILDS(sigMaxEveryF64)[b](g, g, g, -5), sigErrBadLength);
	EXPECT_EQ(SIG_ALL_BUILDS(sigMaxEveryF32)[b](f, f, f, -1), sigErrBadLength);
	EXPECT_EQ(SIG_ALL_BUILDS(sigMulConstF32)[b](f, nullptr, 2, 0.0f), sigErrNullPointer);
	EXPECT_EQ(SIG_ALL_BUILDS(sigMulConstF64)[b](g, g, -1, 1.0), sigErrBadLength);
	EXPECT_EQ(SIG_ALL_BUILDS(sigConvertF64ToF32)[b](g, nullptr, 1), sigErrNullPointer);
	EXPECT_EQ(SIG_ALL_BUILDS(sigConvertF32ToF64)[b](f, g, 0), sigErrBadLength);
	EXPECT_EQ(SIG_ALL_BUILDS(sigSqrF32)[b](nullptr, f, 2), sigErrNullPointer);
	EXPECT_EQ(SIG_ALL_BUILDS(sigAbsF64)[b](g, g, 0), sigErrBadLength);
	EXPECT_EQ(f[0], 1.0f);
	EXPECT_EQ(g[0], 1.0);
}

TEST_P(SigElementwise, PublicEntriesReachEachRoutine)
{
	const float a[] = {1.5f, -2.0f, 3.0f};
	const float b[] = {2.0f, -4.0f, 1.0f};
	float d[3];
	double wide[3];
	ASSERT_EQ(sigAbsF32(a, d, 3), sigOk);
	EXPECT_EQ(d[1], 2.0f);
	ASSERT_EQ(sigAddF32(a, b, d, 3), sigOk);
	EXPECT_EQ(d[0], 3.5f);
	ASSERT_EQ(sigMulF32(a, b, d, 3), sigOk);
	EXPECT_EQ(d[1], 8.0f);
	ASSERT_EQ(sigMaxEveryF32(a, b, d, 3), sigOk);
	EXPECT_EQ(d[2], 3.0f);
	ASSERT_EQ(sigMulConstF32(a, d, 3, 2.0f), sigOk);
	EXPECT_EQ(d[2], 6.0f);
	ASSERT_EQ(sigSqrF32(a, d, 3), sigOk);
	EXPECT_EQ(d[0], 2.25f);
	ASSERT_EQ(sigConvertF32ToF64(a, wide, 3), sigOk);
	EXPECT_EQ(wide[0], 1.5);
	ASSERT_EQ(sigConvertF64ToF32(wide, d, 3), sigOk);
	EXPECT_EQ(d[1], -2.0f);
	double w2[3];
	ASSERT_EQ(sigAbsF64(wide, w2, 3), sigOk);
	ASSERT_EQ(sigAddF64(wide, w2, w2, 3), sigOk);
	EXPECT_EQ(w2[1], 0.0);
	ASSERT_EQ(sigMulF64(wide, wide, w2, 3), sigOk);
	ASSERT_EQ(sigMaxEveryF64(wide, w2, w2, 3), sigOk);
	EXPECT_EQ(w2[1], 4.0);
	ASSERT_EQ(sigMulConstF64(wide, w2, 3, -1.0), sigOk);
	ASSERT_EQ(sigSqrF64(w2, w2, 3), sigOk);
	EXPECT_EQ(w2[2], 9.0);
}

SIG_INSTANTIATE_EVERY_BUILD(SigElementwise);

} // namespace
