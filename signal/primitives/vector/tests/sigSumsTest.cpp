// The three sums of every build against a plain evaluator of their summation orders, bit for bit.
#include "signal/primitives/vector/sigStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{

struct SumBuild
{
	sigStatus (*sumF32)(const float*, int, float*, int);
	sigStatus (*sumF64)(const double*, int, double*);
};

const SumBuild kBuilds[4] = {
	{sigBuild0::sigSumF32, sigBuild0::sigSumF64},
	{sigBuild1::sigSumF32, sigBuild1::sigSumF64},
	{sigBuild2::sigSumF32, sigBuild2::sigSumF64},
	{sigBuild3::sigSumF32, sigBuild3::sigSumF64},
};

template <typename T>
T at(const T* p, int i)
{
	T v;
	std::memcpy(&v, p + i, sizeof v);
	return v;
}

template <typename T>
int beforeBoundary(const T* p)
{
	return int(((32 - reinterpret_cast<uintptr_t>(p) % 32) % 32) / sizeof(T));
}

// Reference evaluators: the orders written out element by element with plain scalar partials.
double refAccurate(const float* src, int len)
{
	const bool aligned4 = reinterpret_cast<uintptr_t>(src) % 4 == 0;
	const int p = beforeBoundary(src);
	double s = 0.0;
	if (len < 16 || !aligned4 || len < p + 16)
	{
		for (int i = 0; i < len; ++i)
			s += double(at(src, i));
		return s;
	}
	for (int i = 0; i < p; ++i)
		s += double(src[i]);
	double S[16] = {};
	S[0] = s;
	const int m = (len - p) / 16;
	for (int g = 0; g < m; ++g)
		for (int k = 0; k < 16; ++k)
			S[k] += double(src[p + 16 * g + k]);
	double Q[4];
	for (int k = 0; k < 4; ++k)
		Q[k] = (S[k] + S[4 + k]) + (S[8 + k] + S[12 + k]);
	s = (Q[0] + Q[2]) + (Q[1] + Q[3]);
	int i = p + 16 * m;
	const int r = (len - p) % 16;
	if (r >= 4)
	{
		double R[4] = {s, 0.0, 0.0, 0.0};
		for (int g = 0; g < r / 4; ++g)
			for (int k = 0; k < 4; ++k)
				R[k] += double(src[i++]);
		s = (R[0] + R[2]) + (R[1] + R[3]);
	}
	for (; i < len; ++i)
		s += double(src[i]);
	return s;
}

double refFast(const float* src, int len)
{
	if (reinterpret_cast<uintptr_t>(src) % 4 != 0)
		return refAccurate(src, len);
	const int q = std::min(beforeBoundary(src), len);
	float f = 0.0f;
	int i = 0;
	for (; i < q; ++i)
		f += src[i];
	double D[4] = {double(f), 0.0, 0.0, 0.0};
	while (len - i >= 8192)
	{
		float F[32] = {};
		for (int g = 0; g < 256; ++g)
			for (int k = 0; k < 32; ++k)
				F[k] += src[i + 32 * g + k];
		i += 8192;
		float G[8];
		for (int k = 0; k < 8; ++k)
			G[k] = (F[k] + F[16 + k]) + (F[8 + k] + F[24 + k]);
		for (int k = 0; k < 4; ++k)
			D[k] = D[k] + (double(G[k]) + double(G[k + 4]));
	}
	const int t = len - i;
	float H[32] = {};
	for (int g = 0; g < t / 32; ++g)
		for (int k = 0; k < 32; ++k)
			H[k] += src[i + 32 * g + k];
	i += 32 * (t / 32);
	float A[8], B[8], C[8];
	for (int k = 0; k < 8; ++k)
	{
		A[k] = H[16 + k] + H[k];
		B[k] = H[24 + k] + H[8 + k];
	}
	if (t & 16)
	{
		for (int j = 0; j < 8; ++j)
		{
			A[j] += src[i + j];
			B[j] += src[i + 8 + j];
		}
		i += 16;
	}
	for (int k = 0; k < 8; ++k)
		C[k] = B[k] + A[k];
	for (int bit = 8; bit >= 1; bit /= 2)
	{
		if (t & bit)
		{
			for (int j = 0; j < bit; ++j)
				C[j] += src[i + j];
			i += bit;
		}
	}
	for (int k = 0; k < 4; ++k)
		D[k] = D[k] + (double(C[k]) + double(C[k + 4]));
	return (D[0] + D[1]) + (D[2] + D[3]);
}

double refDouble(const double* src, int len)
{
	double s = 0.0;
	if (reinterpret_cast<uintptr_t>(src) % 8 != 0)
	{
		for (int i = 0; i < len; ++i)
			s += at(src, i);
		return s;
	}
	const int q = std::min(beforeBoundary(src), len);
	double S[16] = {};
	int i = 0;
	for (; i < q; ++i)
		S[0] += src[i];
	const int t = len - q;
	for (int g = 0; g < t / 16; ++g)
		for (int k = 0; k < 16; ++k)
			S[k] += src[q + 16 * g + k];
	i = q + 16 * (t / 16);
	double B[4], C[4], E[4];
	for (int k = 0; k < 4; ++k)
	{
		B[k] = S[8 + k] + S[k];
		C[k] = S[12 + k] + S[4 + k];
	}
	if (t & 8)
	{
		for (int j = 0; j < 4; ++j)
		{
			B[j] += src[i + j];
			C[j] += src[i + 4 + j];
		}
		i += 8;
	}
	for (int k = 0; k < 4; ++k)
		E[k] = C[k] + B[k];
	for (int bit = 4; bit >= 1; bit /= 2)
	{
		if (t & bit)
		{
			for (int j = 0; j < bit; ++j)
				E[j] += src[i + j];
			i += bit;
		}
	}
	return (E[0] + E[1]) + (E[2] + E[3]);
}

uint32_t bitsOf(float v)
{
	uint32_t b;
	std::memcpy(&b, &v, 4);
	return b;
}

uint64_t bitsOf(double v)
{
	uint64_t b;
	std::memcpy(&b, &v, 8);
	return b;
}

// Finite and infinite results bit for bit; a NaN only as a NaN: its payload follows the operand
// order the compiler picks for the additions, which no summation order fixes.
template <typename T>
::testing::AssertionResult sameSum(T got, T expected)
{
	if (std::isnan(expected) && std::isnan(got))
		return ::testing::AssertionSuccess();
	if (bitsOf(got) == bitsOf(expected))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "got " << got << " (bits 0x" << std::hex << bitsOf(got) << "), expected "
										 << expected << " (bits 0x" << bitsOf(expected) << ")";
}

// Every length up to 1100 (all head, group and tail shapes many times over), then lengths around
// the block sizes and a spread up to 20000.
std::vector<int> sumLengths()
{
	std::vector<int> lengths;
	for (int n = 1; n <= 1100; ++n)
		lengths.push_back(n);
	for (int base : {512, 1024, 4096, 8192, 8192 + 31, 16384, 16384 + 32, 20000 - 20})
		for (int d = -20; d <= 20; ++d)
			lengths.push_back(base + d);
	for (int n = 1101; n <= 20000; n += 211)
		lengths.push_back(n);
	return lengths;
}

constexpr int kMaxLen = 20000;

// Values over a wide range of magnitudes so that every change of grouping shows in the bits.
struct SigSumsOrder : ::testing::Test
{
	void SetUp() override
	{
		std::mt19937 rng(12345);
		std::uniform_real_distribution<double> unit(-1.0, 1.0);
		std::uniform_int_distribution<int> exponent(-24, 24);
		for (auto* block : {&floatBlock, &doubleBlock})
			*block = static_cast<unsigned char*>(std::aligned_alloc(64, (kMaxLen + 16) * 8 + 64));
		for (int i = 0; i < kMaxLen + 16; ++i)
		{
			const double v = std::ldexp(unit(rng), exponent(rng));
			const float f = float(v);
			std::memcpy(floatBlock + 4 * i, &f, 4);
			std::memcpy(doubleBlock + 8 * i, &v, 8);
		}
	}
	void TearDown() override
	{
		std::free(floatBlock);
		std::free(doubleBlock);
	}
	unsigned char* floatBlock = nullptr;
	unsigned char* doubleBlock = nullptr;
};

TEST_F(SigSumsOrder, EveryBuildFollowsTheSummationOrdersBitForBit)
{
	const std::vector<int> lengths = sumLengths();
	// Eight 4-byte offsets within a 32-byte line, and one not a multiple of 4 for the sequential path.
	for (int offset : {0, 4, 8, 12, 16, 20, 24, 28, 2})
	{
		const float* fsrc = reinterpret_cast<const float*>(floatBlock + offset);
		const double* dsrc = reinterpret_cast<const double*>(doubleBlock + offset);
		for (int len : lengths)
		{
			const float accurate = float(refAccurate(fsrc, len));
			const float fast = float(refFast(fsrc, len));
			const double dbl = refDouble(dsrc, len);
			for (int b = 0; b < 4; ++b)
			{
				float f = 0.0f;
				double d = 0.0;
				ASSERT_EQ(kBuilds[b].sumF32(fsrc, len, &f, 0), sigOk);
				ASSERT_TRUE(sameSum(f, accurate)) << "accurate, build " << b << " offset " << offset << " len " << len;
				ASSERT_EQ(kBuilds[b].sumF32(fsrc, len, &f, 1), sigOk);
				ASSERT_TRUE(sameSum(f, fast)) << "fast, build " << b << " offset " << offset << " len " << len;
				ASSERT_EQ(kBuilds[b].sumF64(dsrc, len, &d), sigOk);
				ASSERT_TRUE(sameSum(d, dbl)) << "double, build " << b << " offset " << offset << " len " << len;
			}
		}
	}
}

// Guards the evaluator itself: the orders must actually differ from a plain sequential sum on
// this data, or the bit comparison above would prove little.
TEST_F(SigSumsOrder, GroupingsDifferFromSequentialSumsOnTheFixture)
{
	const float* fsrc = reinterpret_cast<const float*>(floatBlock);
	const double* dsrc = reinterpret_cast<const double*>(doubleBlock + 8);
	float seqF = 0.0f;
	double seqD = 0.0;
	for (int i = 0; i < kMaxLen; ++i)
	{
		seqF += fsrc[i];
		seqD += dsrc[i];
	}
	EXPECT_NE(bitsOf(float(refFast(fsrc, kMaxLen))), bitsOf(seqF));
	EXPECT_NE(bitsOf(refDouble(dsrc, kMaxLen)), bitsOf(seqD));
	EXPECT_NE(bitsOf(refDouble(dsrc, kMaxLen)), bitsOf(refDouble(dsrc + 1, kMaxLen)));
}

TEST(SigSums, ArgumentChecksComeBeforeAnyWrite)
{
	const float f[2] = {1.0f, 2.0f};
	const double d[2] = {1.0, 2.0};
	for (const SumBuild& b : kBuilds)
	{
		float fs = 7.0f;
		double ds = 7.0;
		EXPECT_EQ(b.sumF32(nullptr, 0, &fs, 1), sigErrNullPointer);
		EXPECT_EQ(b.sumF32(f, 2, nullptr, 0), sigErrNullPointer);
		EXPECT_EQ(b.sumF32(f, 0, &fs, 1), sigErrBadLength);
		EXPECT_EQ(b.sumF32(f, -3, &fs, 0), sigErrBadLength);
		EXPECT_EQ(b.sumF64(nullptr, 0, &ds), sigErrNullPointer);
		EXPECT_EQ(b.sumF64(d, 2, nullptr), sigErrNullPointer);
		EXPECT_EQ(b.sumF64(d, 0, &ds), sigErrBadLength);
		EXPECT_EQ(fs, 7.0f);
		EXPECT_EQ(ds, 7.0);
	}
}

TEST(SigSums, SpecialValues)
{
	const float negZeroF = -0.0f;
	const double negZeroD = -0.0;
	std::vector<float> huge(64, 3.0e38f);
	for (const SumBuild& b : kBuilds)
	{
		for (int hint : {0, 1})
		{
			float fs = 1.0f;
			ASSERT_EQ(b.sumF32(&negZeroF, 1, &fs, hint), sigOk);
			EXPECT_EQ(bitsOf(fs), bitsOf(0.0f)) << "a sum starts from +0";
			ASSERT_EQ(b.sumF32(huge.data(), 64, &fs, hint), sigOk);
			EXPECT_TRUE(std::isinf(fs) && fs > 0) << "a total beyond the float range stores infinity";
		}
		double ds = 1.0;
		ASSERT_EQ(b.sumF64(&negZeroD, 1, &ds), sigOk);
		EXPECT_EQ(bitsOf(ds), bitsOf(0.0));
	}
}

} // namespace
