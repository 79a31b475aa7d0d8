// Real-FFT plans: size queries and their check order, plan header and scaling, refused set-ups
// that leave nothing behind, table placement inside the caller's memory, the sine, radix and
// split tables, and the tiled bit reversal of the large orders.
#include "signal/primitives/fft/tests/sigFftRealTestSupport.h"
#include "signal/primitives/tests/sigGuardedRegion.h"
#include "signal/primitives/vector/sigBitReverse.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

struct Sizes
{
	int spec, buffer, work;
	bool operator==(const Sizes&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sizes& s)
{
	return os << "{" << s.spec << ", " << s.buffer << ", " << s.work << "}";
}

template <class T>
Sizes realSizes(int order, int flag = FftScaleInverse)
{
	Sizes s{-1, -1, -1};
	EXPECT_EQ(fftRealApi<T>(0).getSize(order, flag, 0, &s.spec, &s.buffer, &s.work), sigOk) << order;
	return s;
}

TEST(SigFftRealPlan, SizeQueriesGiveTheWorkedValues)
{
	for (int order = 0; order <= 4; ++order)
	{
		EXPECT_EQ(realSizes<double>(order), (Sizes{208, 0, 0}));
		EXPECT_EQ(realSizes<float>(order), (Sizes{208, 0, 0}));
	}
	EXPECT_EQ(realSizes<double>(5), (Sizes{512, 0, 0}));
	EXPECT_EQ(realSizes<float>(5), (Sizes{384, 0, 0}));
	EXPECT_EQ(realSizes<double>(8), (Sizes{4608, 0, 2112}));
	EXPECT_EQ(realSizes<float>(8), (Sizes{2560, 0, 1088}));
	EXPECT_EQ(realSizes<double>(10).buffer, 0);
	EXPECT_EQ(realSizes<double>(11), (Sizes{34176, 4224, 16448}));
	EXPECT_EQ(realSizes<float>(11), (Sizes{17792, 2176, 8256}));

	Sizes c{};
	EXPECT_EQ(sigBuild0::sigFftComplexGetSizeF64(7, 8, 0, &c.spec, &c.buffer, &c.work), sigOk);
	EXPECT_EQ(c, (Sizes{2560, 0, 2112}));
	EXPECT_EQ(sigBuild0::sigFftComplexGetSizeF32(7, 8, 0, &c.spec, &c.buffer, &c.work), sigOk);
	EXPECT_EQ(c, (Sizes{1536, 0, 1088}));

	// The largest plans still fit their sizes in 32-bit signed integers.
	const Sizes d28 = realSizes<double>(28), f29 = realSizes<float>(29);
	EXPECT_GT(d28.spec, 1 << 30);
	EXPECT_GT(d28.work, 0);
	EXPECT_GT(f29.spec, 1 << 30);
	EXPECT_GT(f29.buffer, 1 << 27);
}

TEST(SigFftRealPlan, SizeQueriesCheckOrderThenPointersThenFlagThenLimit)
{
	int a = 0, b = 0, c = 0;
	const auto real64 = sigBuild0::sigFftRealGetSizeF64;
	const auto real32 = sigBuild0::sigFftRealGetSizeF32;
	EXPECT_EQ(real64(-1, 3, 0, nullptr, nullptr, nullptr), sigErrBadFftOrder);
	EXPECT_EQ(real32(31, 3, 0, nullptr, nullptr, nullptr), sigErrBadFftOrder);
	EXPECT_EQ(real64(29, 3, 0, &a, nullptr, &c), sigErrNullPointer);
	EXPECT_EQ(real64(29, 3, 0, &a, &b, &c), sigErrBadFftFlag);
	EXPECT_EQ(real64(29, 8, 0, &a, &b, &c), sigErrBadFftOrder);
	EXPECT_EQ(real32(29, 8, 0, &a, &b, &c), sigOk);
	EXPECT_EQ(real32(30, 8, 0, &a, &b, &c), sigErrBadFftOrder);
	EXPECT_EQ(real64(5, 0, 0, &a, &b, &c), sigErrBadFftFlag);
	EXPECT_EQ(sigBuild0::sigFftComplexGetSizeF64(28, 8, 0, &a, &b, &c), sigErrBadFftOrder);
	EXPECT_EQ(sigBuild0::sigFftComplexGetSizeF32(28, 8, 0, &a, &b, &c), sigOk);

	// Nothing is written on failure.
	a = b = c = 77;
	EXPECT_EQ(real64(5, 16, 0, &a, &b, &c), sigErrBadFftFlag);
	EXPECT_EQ(a + b + c, 3 * 77);
}

TEST(SigFftRealPlan, InitStoresIdScaleAndScalingFlags)
{
	struct Case
	{
		int flag, forward, inverse;
		double scaleAt10;
	};
	const Case cases[] = {
	    {FftScaleForward, 1, 0, 1.0 / 1024}, {FftScaleInverse, 0, 1, 1.0 / 1024},
	    {FftScaleSqrt, 1, 1, 1.0 / 32},      {FftScaleNone, 0, 0, 0.0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE("flag " + std::to_string(c.flag));
		FftRealPlan<double> d(0, 10, c.flag);
		FftRealPlan<float> f(0, 10, c.flag);
		ASSERT_EQ(d.status, sigOk);
		ASSERT_EQ(f.status, sigOk);
		EXPECT_EQ(d.plan->id, 10);
		EXPECT_EQ(f.plan->id, 7);
		EXPECT_EQ(d.plan->order, 10);
		EXPECT_EQ(d.plan->scaleForward, c.forward);
		EXPECT_EQ(d.plan->scaleInverse, c.inverse);
		EXPECT_EQ(f.plan->scaleForward, c.forward);
		EXPECT_EQ(f.plan->scaleInverse, c.inverse);
		EXPECT_EQ(d.plan->scale, c.scaleAt10);
		EXPECT_EQ(f.plan->scale, float(c.scaleAt10));
		EXPECT_EQ(reinterpret_cast<uintptr_t>(d.plan) % 64, 0u);
	}
	// 1/√N at an odd order: the double value rounded to float.
	FftRealPlan<float> f(0, 5, FftScaleSqrt);
	EXPECT_EQ(f.plan->scale, float(1.0 / std::sqrt(32.0)));
}

TEST(SigFftRealPlan, RefusedInitLeavesOutPointerAndSpecBufferAlone)
{
	std::vector<uint8_t> memory(40000, 0xA5), buffer(5000, 0xA5);
	FftRealSpecF64* const sentinel = reinterpret_cast<FftRealSpecF64*>(uintptr_t(0x1234));
	FftRealSpecF64* plan = sentinel;
	const auto init = sigBuild0::sigFftRealInitF64;

	// A rejected flag clears the header so that the memory carries id 0.
	for (int flag : {0, 3})
	{
		std::fill(memory.begin(), memory.end(), 0xA5);
		EXPECT_EQ(init(&plan, 8, flag, 0, memory.data(), nullptr), sigErrBadFftFlag);
		EXPECT_EQ(plan, sentinel);
		const auto* header = reinterpret_cast<const FftRealSpecF64*>(
		    (reinterpret_cast<uintptr_t>(memory.data()) + 63) / 64 * 64);
		EXPECT_EQ(header->id, 0);
	}

	// A missing spec buffer is found before anything is written.
	std::fill(memory.begin(), memory.end(), 0xA5);
	EXPECT_EQ(init(&plan, 11, FftScaleInverse, 0, memory.data(), nullptr), sigErrNullPointer);
	EXPECT_EQ(plan, sentinel);
	EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0xA5; }));

	EXPECT_EQ(init(nullptr, 8, 8, 0, memory.data(), nullptr), sigErrNullPointer);
	EXPECT_EQ(init(&plan, 29, 8, 0, memory.data(), nullptr), sigErrBadFftOrder);
	EXPECT_EQ(init(&plan, -1, 8, 0, memory.data(), nullptr), sigErrBadFftOrder);
	EXPECT_EQ(init(&plan, 8, 8, 0, nullptr, nullptr), sigErrNullPointer);
	EXPECT_EQ(plan, sentinel);
	EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0xA5; }));

	// Up to order 10 the constant sine table serves and no spec buffer is needed.
	EXPECT_EQ(init(&plan, 10, 8, 0, memory.data(), nullptr), sigOk);
	EXPECT_NE(plan, sentinel);
}

// Plan memory and spec buffer each placed 1 byte past a 64-byte boundary inside a guarded region:
// everything written stays inside the reported sizes, every table after the first is 64-byte aligned,
// and the work size in the plan plus the slack is the queried one.
template <class T>
void checkPlacement(int order)
{
	SCOPED_TRACE("order " + std::to_string(order));
	const Sizes s = realSizes<T>(order);
	sigGuardedRegion planRegion(size_t(s.spec) + 128), bufferRegion(size_t(s.buffer) + 128);
	uint8_t* memory = planRegion.begin() + 1;
	uint8_t* buffer = s.buffer ? bufferRegion.begin() + 1 : nullptr;
	FftRealSpec<T>* plan = nullptr;
	ASSERT_EQ(fftRealApi<T>(0).init(&plan, order, FftScaleInverse, 0, memory, buffer), sigOk);
	EXPECT_TRUE(planRegion.untouchedOutside(memory, size_t(s.spec)));
	if (buffer)
	{
		EXPECT_TRUE(bufferRegion.untouchedOutside(buffer, size_t(s.buffer)));
	}
	EXPECT_EQ(s.work, plan->workBytes ? plan->workBytes + 64 : 0);
	const uint8_t* begin = reinterpret_cast<const uint8_t*>(plan);
	auto inside = [&](const void* p) {
		const uint8_t* q = static_cast<const uint8_t*>(p);
		return q >= begin + kFftRealHeaderBytes && q < memory + s.spec;
	};
	auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; };
	const std::vector<const void*> tables = {plan->radixTwiddles, plan->splitForward, plan->splitInverse,
	                                         plan->levelTwiddles[0], plan->levelTwiddles[1]};
	for (const void* t : tables)
		if (t)
		{
			EXPECT_TRUE(inside(t));
			EXPECT_TRUE(aligned(t));
		}
	if (order >= 8)
		EXPECT_EQ(reinterpret_cast<const uint8_t*>(plan->bitReverse), begin + kFftRealHeaderBytes);
	else
		EXPECT_EQ(plan->bitReverse, nullptr);
	EXPECT_EQ(plan->splitForward != nullptr, order >= 5);
	EXPECT_EQ(plan->levelTwiddles[0] != nullptr, order >= (sizeof(T) == 8 ? 19 : 20));
	EXPECT_EQ(plan->levelTwiddles[1], nullptr);
}

TEST(SigFftRealPlan, TablesAreAlignedAndInsideTheQueriedSizes)
{
	for (int order : {3, 5, 7, 8, 11, 16, 17, 19})
		checkPlacement<double>(order);
	for (int order : {4, 5, 8, 11, 18, 19, 20})
		checkPlacement<float>(order);
}

// The correctly rounded sine of 2πj/m.
template <class T>
T exactSine(int64_t j, int64_t m)
{
	mpfr_t x;
	mpfr_init2(x, 256);
	mpfr_const_pi(x, MPFR_RNDN);
	mpfr_mul_si(x, x, 2 * j, MPFR_RNDN);
	mpfr_div_si(x, x, m, MPFR_RNDN);
	mpfr_sin(x, x, MPFR_RNDN);
	const T r = sizeof(T) == 8 ? T(mpfr_get_d(x, MPFR_RNDN)) : T(mpfr_get_flt(x, MPFR_RNDN));
	mpfr_clear(x);
	return r;
}

TEST(SigFftRealPlan, SineTablesHoldTheQuarterWave)
{
	const double* d = sigBuild0::fftSineTable1024F64();
	const float* f = sigBuild0::fftSineTable1024F32();
	for (int j = 0; j <= 256; ++j)
	{
		ASSERT_EQ(d[j], exactSine<double>(j, 1024)) << j;
		ASSERT_EQ(f[j], exactSine<float>(j, 1024)) << j;
	}

	// Built for order 11: within an ulp of the sine, the last value exactly 1, 64-byte end.
	alignas(64) static double bd[600];
	alignas(64) static float bf[600];
	EXPECT_EQ(sigBuild0::fftBuildSineTableF64(11, bd), bd + 520);
	EXPECT_EQ(sigBuild0::fftBuildSineTableF32(11, bf), bf + 528);
	EXPECT_EQ(bd[512], 1.0);
	EXPECT_EQ(bf[512], 1.0f);
	EXPECT_EQ(bd[0], 0.0);
	for (int j = 0; j <= 512; ++j)
	{
		const double e = exactSine<double>(j, 2048);
		ASSERT_LE(std::abs(bd[j] - e), std::abs(std::nextafter(e, 2.0) - e)) << j;
		ASSERT_LE(std::abs(double(bf[j]) - std::sin(2 * std::numbers::pi * j / 2048)), 1.2e-7) << j;
	}
}

TEST(SigFftRealPlan, RadixSchedulesFollowTheTable)
{
	struct Row
	{
		int k;
		std::vector<int> f64, f32;
	};
	const Row rows[] = {
	    {7, {8, 4, 4}, {4, 4, 8}},
	    {8, {8, 8, 4}, {4, 4, 4, 4}},
	    {9, {8, 8, 8}, {4, 4, 8, 4}},
	    {10, {8, 8, 4, 4}, {4, 4, 8, 8}},
	    {11, {4, 8, 4, 4, 4}, {4, 4, 8, 4, 4}},
	    {12, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}},
	    {13, {4, 8, 8, 8, 4}, {4, 4, 8, 4, 4, 4}},
	    {15, {4, 8, 8, 4, 8, 4}, {4, 4, 8, 4, 4, 4, 4}},
	    {17, {4, 8, 8, 4, 8, 4, 4}, {4, 4, 8, 4, 4, 4, 4, 4}},
	    {18, std::vector<int>(9, 4), std::vector<int>(9, 4)},
	};
	for (const Row& r : rows)
	{
		int radices[16];
		const int nd = sigBuild0::fftRadixScheduleF64(r.k, radices);
		EXPECT_EQ(std::vector<int>(radices, radices + nd), r.f64) << "double k=" << r.k;
		const int nf = sigBuild0::fftRadixScheduleF32(r.k, radices);
		EXPECT_EQ(std::vector<int>(radices, radices + nf), r.f32) << "float k=" << r.k;
	}
}

// Stage after the first of k = 7 in double (radix 4 on L = 8): W_32^(p·q) in groups of four
// positions, q = 1..3 each with four real parts, then four imaginary parts.
TEST(SigFftRealPlan, RadixTwiddlesHoldGroupedConjugateRoots)
{
	alignas(64) static double tw[2 * 128 + 8];
	double* end = sigBuild0::fftBuildRadixTwiddlesF64(7, sigBuild0::fftSineTable1024F64(), 10, tw);
	EXPECT_EQ(end, tw + 256);
	EXPECT_EQ(std::bit_cast<uint64_t>(tw[0]), std::bit_cast<uint64_t>(1.0));
	EXPECT_EQ(std::bit_cast<uint64_t>(tw[4]), std::bit_cast<uint64_t>(-0.0)); // p = 0 stored as (1, −0)
	for (int group = 0; group < 2; ++group)
		for (int q = 1; q <= 3; ++q)
			for (int i = 0; i < 4; ++i)
			{
				const int p = 4 * group + i;
				const double a = 2 * std::numbers::pi * p * q / 32;
				const double* g = tw + 24 * group + 8 * (q - 1);
				EXPECT_NEAR(g[i], std::cos(a), 4e-16) << p << " " << q;
				EXPECT_NEAR(g[4 + i], -std::sin(a), 4e-16) << p << " " << q;
			}

	// Float: the first twiddled stage (L = 4) is grouped by four, the next by eight.
	alignas(64) static float tf[2 * 128 + 16];
	sigBuild0::fftBuildRadixTwiddlesF32(7, sigBuild0::fftSineTable1024F32(), 10, tf);
	EXPECT_EQ(std::bit_cast<uint32_t>(tf[4]), std::bit_cast<uint32_t>(-0.0f));
	EXPECT_FLOAT_EQ(tf[1], float(std::cos(2 * std::numbers::pi / 16)));
	EXPECT_FLOAT_EQ(tf[24 + 16 + 8 + 1], float(-std::sin(2 * std::numbers::pi * 2 / 128)));
}

TEST(SigFftRealPlan, SplitTablesHoldHalvedAndPlainTwiddles)
{
	// Order 6, double: K = 16 bins in groups of four, (A, B) forward and (cos, −sin) inverse.
	alignas(64) static double fwd[64], inv[64];
	const double* S = sigBuild0::fftSineTable1024F64();
	EXPECT_EQ(sigBuild0::fftBuildSplitTwiddlesForwardF64(6, S, 10, fwd), fwd + 32);
	EXPECT_EQ(sigBuild0::fftBuildSplitTwiddlesInverseF64(6, S, 10, inv), inv + 32);
	for (int k = 1; k <= 16; ++k)
	{
		const int g = (k - 1) / 4, i = (k - 1) % 4;
		const double a = 2 * std::numbers::pi * k / 64;
		EXPECT_NEAR(fwd[8 * g + i], 0.5 * std::cos(a), 4e-16) << k;
		EXPECT_NEAR(fwd[8 * g + 4 + i], 0.5 - 0.5 * std::sin(a), 4e-16) << k;
		EXPECT_NEAR(inv[8 * g + i], std::cos(a), 4e-16) << k;
		EXPECT_NEAR(inv[8 * g + 4 + i], -std::sin(a), 4e-16) << k;
	}
	// The middle bin: A = B = 0 exactly.
	EXPECT_EQ(fwd[8 * 3 + 3], 0.0);
	EXPECT_EQ(fwd[8 * 3 + 7], 0.0);
}

uint32_t rev(uint32_t i, int bits)
{
	i = ((i >> 1) & 0x55555555u) | ((i & 0x55555555u) << 1);
	i = ((i >> 2) & 0x33333333u) | ((i & 0x33333333u) << 2);
	i = ((i >> 4) & 0x0F0F0F0Fu) | ((i & 0x0F0F0F0Fu) << 4);
	return __builtin_bswap32(i) >> (32 - bits);
}

// The tiled reversal of a large-order plan moves element i to rev_m(i), in place and out of place,
// and leaves the source of the out-of-place run unchanged (also where it copies first, m >= 23).
template <class T>
void checkTiledReversal(int order, bool inPlaceToo)
{
	SCOPED_TRACE("order " + std::to_string(order));
	FftRealPlan<T> p(0, order, FftScaleNone);
	ASSERT_EQ(p.status, sigOk);
	const int m = order - 1;
	const size_t n = size_t(1) << m;
	std::vector<T> src(2 * n), dst(2 * n);
	for (size_t i = 0; i < n; ++i)
	{
		src[2 * i] = T(i);
		src[2 * i + 1] = -T(i);
	}
	uint8_t* work = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p.work()) + 63) / 64 * 64);
	auto reverse = [&](const T* from, T* to) {
		if constexpr (sizeof(T) == 8)
			sigBuild0::fftLargeBitReverseF64(p.plan, from, to, m, work);
		else
			sigBuild0::fftLargeBitReverseF32(p.plan, from, to, m, work);
	};
	auto check = [&](const std::vector<T>& v) {
		for (size_t i = 0; i < n; ++i)
		{
			const T expected = T(rev(uint32_t(i), m));
			if (v[2 * i] != expected || v[2 * i + 1] != -expected)
				return ::testing::AssertionFailure() << "element " << i << " holds " << v[2 * i];
		}
		return ::testing::AssertionSuccess();
	};
	reverse(src.data(), dst.data());
	EXPECT_TRUE(check(dst));
	for (size_t i = 0; i < n; ++i)
		ASSERT_EQ(src[2 * i], T(i));
	if (inPlaceToo)
	{
		reverse(src.data(), src.data());
		EXPECT_TRUE(check(src));
	}
}

TEST(SigFftRealPlan, TiledReversalReversesAllBits)
{
	checkTiledReversal<float>(20, true);
	checkTiledReversal<double>(19, true);
	checkTiledReversal<float>(24, false);
}

} // namespace
