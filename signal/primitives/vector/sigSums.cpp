// Sums of float and double arrays in fixed summation orders: the grouping of the additions
// depends only on the length and the start address modulo 32, never on the build, so every
// build returns the same bits.
#include "signal/primitives/vector/sigStats.h"
#include "signal/primitives/vector/sigStatsLanes.h"

#include <algorithm>
#include <cstdint>

namespace SIG_NS
{
namespace
{

using namespace lanes;

constexpr int kDoublePartials = 16;         // double partial sums of the blocked sums
constexpr int kFloatPartials = 32;          // single-precision partial sums of the fast float sum
constexpr int kFastBlock = 8192;            // elements per single-precision block of the fast float sum

static_assert(kDoublePartials % kDoubleLanes == 0 && kFloatPartials % kFloatLanes == 0);

// Elements before the first 32-byte boundary at or after p.
template <typename T>
inline int elementsBeforeBoundary(const T* p)
{
	return int(((32 - reinterpret_cast<uintptr_t>(p) % 32) % 32) / sizeof(T));
}

template <typename T>
inline bool isElementAligned(const T* p)
{
	return reinterpret_cast<uintptr_t>(p) % sizeof(T) == 0;
}

double sequentialSum(const float* src, int len)
{
	double s = 0.0;
	for (int i = 0; i < len; ++i)
		s += double(loadScalar(src + i));
	return s;
}

double sequentialSum(const double* src, int len)
{
	double s = 0.0;
	for (int i = 0; i < len; ++i)
		s += loadScalar(src + i);
	return s;
}

// Sixteen double partial sums over `groups` groups of sixteen elements; partial k receives the
// elements at 16g + k. start is added into partial 0 ahead of them.
template <typename T>
void accumulateSixteen(const T* src, int groups, double start, double partials[kDoublePartials])
{
	constexpr int kVectors = kDoublePartials / kDoubleLanes;
	VD acc[kVectors];
	acc[0] = vFirstLane(start);
#pragma GCC unroll 8
	for (int v = 1; v < kVectors; ++v)
		acc[v] = vZeroD();
	for (int g = 0; g < groups; ++g, src += kDoublePartials)
	{
#pragma GCC unroll 8
		for (int v = 0; v < kVectors; ++v)
		{
			if constexpr (sizeof(T) == sizeof(float))
				acc[v] = vAdd(acc[v], vLoadWiden(src + v * kDoubleLanes));
			else
				acc[v] = vAdd(acc[v], vLoad(src + v * kDoubleLanes));
		}
	}
#pragma GCC unroll 8
	for (int v = 0; v < kVectors; ++v)
		vStore(partials + v * kDoubleLanes, acc[v]);
}

inline __attribute__((always_inline)) double accurateFloatSum(const float* src, int len)
{
	const int p = elementsBeforeBoundary(src);
	if (len < 16 || !isElementAligned(src) || len < p + 16)
		return sequentialSum(src, len);

	const double head = sequentialSum(src, p);
	const int m = (len - p) / 16;
	alignas(32) double S[kDoublePartials];
	accumulateSixteen(src + p, m, head, S);

	double s = d4SumCrossed(d4Add(d4Add(d4Load(S), d4Load(S + 4)), d4Add(d4Load(S + 8), d4Load(S + 12))));

	const float* rest = src + p + 16 * m;
	const int r = (len - p) % 16;
	if (r >= 4)
	{
		D4 R = d4FirstLane(s);
		for (int g = 0; g < r / 4; ++g, rest += 4)
			R = d4Add(R, d4LoadWiden(rest));
		s = d4SumCrossed(R);
	}
	for (int i = 0; i < r % 4; ++i)
		s += double(rest[i]);
	return s;
}

inline __attribute__((always_inline)) double fastFloatSum(const float* src, int len)
{
	if (!isElementAligned(src))
		return sequentialSum(src, len);

	const int q = std::min(elementsBeforeBoundary(src), len);
	float f = 0.0f;
	for (int i = 0; i < q; ++i)
		f += src[i];
	D4 D = d4FirstLane(double(f));

	const float* a = src + q;
	int remaining = len - q;
	constexpr int kVectors = kFloatPartials / kFloatLanes;
	alignas(64) float F[kFloatPartials];

	for (; remaining >= kFastBlock; remaining -= kFastBlock)
	{
		VF acc[kVectors];
#pragma GCC unroll 8
		for (int v = 0; v < kVectors; ++v)
			acc[v] = vZeroF();
		for (int g = 0; g < kFastBlock / kFloatPartials; ++g, a += kFloatPartials)
		{
#pragma GCC unroll 8
			for (int v = 0; v < kVectors; ++v)
				acc[v] = vAdd(acc[v], vLoad(a + v * kFloatLanes));
		}
#pragma GCC unroll 8
		for (int v = 0; v < kVectors; ++v)
			vStore(F + v * kFloatLanes, acc[v]);
		const F8 G = f8Add(f8Add(f8Load(F), f8Load(F + 16)), f8Add(f8Load(F + 8), f8Load(F + 24)));
		D = d4Add(D, f8WidenFold(G));
	}

	const int t = remaining;
	{
		VF acc[kVectors];
#pragma GCC unroll 8
		for (int v = 0; v < kVectors; ++v)
			acc[v] = vZeroF();
		for (int g = 0; g < t / kFloatPartials; ++g, a += kFloatPartials)
		{
#pragma GCC unroll 8
			for (int v = 0; v < kVectors; ++v)
				acc[v] = vAdd(acc[v], vLoad(a + v * kFloatLanes));
		}
#pragma GCC unroll 8
		for (int v = 0; v < kVectors; ++v)
			vStore(F + v * kFloatLanes, acc[v]);
	}
	F8 A = f8Add(f8Load(F + 16), f8Load(F));
	F8 B = f8Add(f8Load(F + 24), f8Load(F + 8));
	if (t & 16)
	{
		A = f8Add(A, f8Load(a));
		B = f8Add(B, f8Load(a + 8));
		a += 16;
	}
	F8 C = f8Add(B, A);
	if (t & 8)
	{
		C = f8Add(C, f8Load(a));
		a += 8;
	}
	if (t & 7)
	{
		__m128 low = f8Low(C);
		if (t & 4)
		{
			low = addFourLanes(low, a);
			a += 4;
		}
		if (t & 2)
		{
			low = addTwoLanes(low, a);
			a += 2;
		}
		if (t & 1)
			low = addFirstLane(low, a);
		C = f8WithLow(C, low);
	}
	D = d4Add(D, f8WidenFold(C));
	return d4SumAdjacent(D);
}

inline __attribute__((always_inline)) double doubleSum(const double* src, int len)
{
	if (!isElementAligned(src))
		return sequentialSum(src, len);

	const int q = std::min(elementsBeforeBoundary(src), len);
	const double head = sequentialSum(src, q);
	const int t = len - q;
	alignas(32) double S[kDoublePartials];
	accumulateSixteen(src + q, t / 16, head, S);

	const double* a = src + q + 16 * (t / 16);
	D4 B = d4Add(d4Load(S + 8), d4Load(S));
	D4 C = d4Add(d4Load(S + 12), d4Load(S + 4));
	if (t & 8)
	{
		B = d4Add(B, d4Load(a));
		C = d4Add(C, d4Load(a + 4));
		a += 8;
	}
	D4 E = d4Add(C, B);
	if (t & 4)
	{
		E = d4Add(E, d4Load(a));
		a += 4;
	}
	__m128d low = d4Low(E);
	if (t & 2)
	{
		low = addTwoLanes(low, a);
		a += 2;
	}
	if (t & 1)
		low = addFirstLane(low, a);
	const __m128d high = d4High(E);
	return _mm_cvtsd_f64(_mm_add_sd(_mm_add_sd(low, _mm_unpackhi_pd(low, low)), _mm_add_sd(high, _mm_unpackhi_pd(high, high))));
}

} // namespace

sigStatus sigSumF32(const float* src, int len, float* pSum, int hint)
{
	if (src == nullptr || pSum == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	const double s = hint == 1 ? fastFloatSum(src, len) : accurateFloatSum(src, len);
	*pSum = float(s);
	return sigOk;
}

sigStatus sigSumF64(const double* src, int len, double* pSum)
{
	if (src == nullptr || pSum == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	*pSum = doubleSum(src, len);
	return sigOk;
}

} // namespace SIG_NS
