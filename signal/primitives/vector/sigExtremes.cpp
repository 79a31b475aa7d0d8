// Largest and smallest values of float and double arrays, with the first position of each.
// The scans run as interleaved partial scans in the build's vector width and merge at the end;
// since nothing is computed, the grouping never changes which element is reported.
#include "signal/primitives/vector/sigStats.h"
#include "signal/primitives/vector/sigStatsLanes.h"

#include <cstdint>

namespace SIG_NS
{
namespace
{

using namespace lanes;

constexpr int kPartialVectors = 4; // the index scan below spells out four

template <typename T>
inline T scalarMin(T a, T b)
{
	return b < a ? b : a;
}

template <typename T>
inline T scalarMax(T a, T b)
{
	return b > a ? b : a;
}

// The extreme of a vector's lanes, merged in registers by halves: the lower half stands first, so
// between equal values the lower lane's element stays, as in a scan from lane 0.
template <bool kMax>
inline __m128 pick(__m128 low, __m128 high)
{
	return kMax ? _mm_max_ps(high, low) : _mm_min_ps(high, low);
}
template <bool kMax>
inline __m128d pick(__m128d low, __m128d high)
{
	return kMax ? _mm_max_pd(high, low) : _mm_min_pd(high, low);
}
template <bool kMax>
inline float reduceLanes(__m128 v)
{
	v = pick<kMax>(v, _mm_movehl_ps(v, v));
	v = pick<kMax>(v, _mm_shuffle_ps(v, v, 0x55));
	return _mm_cvtss_f32(v);
}
template <bool kMax>
inline double reduceLanes(__m128d v)
{
	return _mm_cvtsd_f64(pick<kMax>(v, _mm_unpackhi_pd(v, v)));
}
#if SIG_BUILD >= 1
template <bool kMax>
inline float reduceLanes(__m256 v)
{
	return reduceLanes<kMax>(pick<kMax>(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)));
}
template <bool kMax>
inline double reduceLanes(__m256d v)
{
	return reduceLanes<kMax>(pick<kMax>(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1)));
}
#endif
#if SIG_BUILD >= 3
template <bool kMax>
inline float reduceLanes(__m512 v)
{
	// Zero-masking forms: the plain ones start from an undefined vector, which GCC 12 reports.
	const __m256 low = _mm512_maskz_extractf32x8_ps(0xff, v, 0), high = _mm512_maskz_extractf32x8_ps(0xff, v, 1);
	return reduceLanes<kMax>(kMax ? _mm256_max_ps(high, low) : _mm256_min_ps(high, low));
}
template <bool kMax>
inline double reduceLanes(__m512d v)
{
	const __m256d low = _mm512_maskz_extractf64x4_pd(0xf, v, 0), high = _mm512_maskz_extractf64x4_pd(0xf, v, 1);
	return reduceLanes<kMax>(kMax ? _mm256_max_pd(high, low) : _mm256_min_pd(high, low));
}
#endif

// Extreme values of src[0..len-1], len >= 1. A tail shorter than one vector is covered by one
// more vector ending at the last element: re-reading elements cannot change an extreme.
template <typename T, bool kWantMin, bool kWantMax>
void scanExtremes(const T* src, int len, T& outMin, T& outMax)
{
	using V = decltype(vLoad(src));
	constexpr int kLanes = int(sizeof(V) / sizeof(T));
	if (len < kLanes)
	{
		T mn = loadScalar(src), mx = mn;
		for (int i = 1; i < len; ++i)
		{
			const T x = loadScalar(src + i);
			mn = scalarMin(mn, x);
			mx = scalarMax(mx, x);
		}
		outMin = mn;
		outMax = mx;
		return;
	}

	const V first = vLoad(src);
	V mn[kPartialVectors], mx[kPartialVectors];
#pragma GCC unroll 8
	for (int k = 0; k < kPartialVectors; ++k)
		mn[k] = mx[k] = first;

	int i = 0;
	for (; i + kPartialVectors * kLanes <= len; i += kPartialVectors * kLanes)
	{
#pragma GCC unroll 4
		for (int k = 0; k < kPartialVectors; ++k)
		{
			const V x = vLoad(src + i + k * kLanes);
			if constexpr (kWantMin)
				mn[k] = vMin(x, mn[k]);
			if constexpr (kWantMax)
				mx[k] = vMax(x, mx[k]);
		}
	}
	for (; i + kLanes <= len; i += kLanes)
	{
		const V x = vLoad(src + i);
		if constexpr (kWantMin)
			mn[0] = vMin(x, mn[0]);
		if constexpr (kWantMax)
			mx[0] = vMax(x, mx[0]);
	}
	if (i < len)
	{
		const V x = vLoad(src + len - kLanes);
		if constexpr (kWantMin)
			mn[1] = vMin(x, mn[1]);
		if constexpr (kWantMax)
			mx[1] = vMax(x, mx[1]);
	}

	if constexpr (kWantMin)
		outMin = reduceLanes<false>(vMin(vMin(mn[0], mn[1]), vMin(mn[2], mn[3])));
	if constexpr (kWantMax)
		outMax = reduceLanes<true>(vMax(vMax(mx[0], mx[1]), vMax(mx[2], mx[3])));
}

template <bool kMin>
inline bool beats(double x, double best)
{
	return kMin ? x < best : x > best;
}

// Extreme value and the smallest index holding it. Every partial scan replaces its extreme only
// on a strictly better element, so each keeps its earliest; the merge prefers the smaller index
// between equal values.
template <bool kMin>
void scanExtremeIndex(const double* src, int len, double& outValue, int& outIndex)
{
	constexpr int kStride = kPartialVectors * kDoubleLanes;
	static_assert(kStride <= 32, "the wide pass needs one full stride within 32 elements");
	double best = loadScalar(src);
	int bestIndex = 0;
	int i = 1;

	if (reinterpret_cast<uintptr_t>(src) % alignof(double) == 0 && len >= 32)
	{
		VD value[kPartialVectors], index[kPartialVectors];
#pragma GCC unroll 8
		for (int k = 0; k < kPartialVectors; ++k)
		{
			value[k] = vLoad(src + k * kDoubleLanes);
			index[k] = vAdd(vLaneIndices(), vSet1(double(k * kDoubleLanes)));
		}
		for (i = kStride; i + kStride <= len; i += kStride)
		{
			// A partial extreme improves rarely once the scan is under way: test all lanes at
			// once and touch the indices only when one of them does.
			VD x[kPartialVectors];
#pragma GCC unroll 8
			for (int k = 0; k < kPartialVectors; ++k)
				x[k] = vLoad(src + i + k * kDoubleLanes);
			const VMask any = vOrMask(vOrMask(vBetterMask<kMin>(x[0], value[0]), vBetterMask<kMin>(x[1], value[1])),
				vOrMask(vBetterMask<kMin>(x[2], value[2]), vBetterMask<kMin>(x[3], value[3])));
			if (vAnyMask(any))
			{
#pragma GCC unroll 8
				for (int k = 0; k < kPartialVectors; ++k)
					vTakeBetter<kMin>(value[k], index[k], x[k], vAdd(vLaneIndices(), vSet1(double(i + k * kDoubleLanes))));
			}
		}

		alignas(64) double values[kStride], indices[kStride];
#pragma GCC unroll 8
		for (int k = 0; k < kPartialVectors; ++k)
		{
			vStore(values + k * kDoubleLanes, value[k]);
			vStore(indices + k * kDoubleLanes, index[k]);
		}
		best = values[0];
		bestIndex = int(indices[0]);
		for (int l = 1; l < kStride; ++l)
		{
			const int li = int(indices[l]);
			if (beats<kMin>(values[l], best) || (values[l] == best && li < bestIndex))
			{
				best = values[l];
				bestIndex = li;
			}
		}
	}

	for (; i < len; ++i)
	{
		const double x = loadScalar(src + i);
		if (beats<kMin>(x, best))
		{
			best = x;
			bestIndex = i;
		}
	}
	outValue = best;
	outIndex = bestIndex;
}

// First index whose element compares equal to v (+0 and -0 match); 0 when none does.
int firstEqual(const double* src, int len, double v)
{
	const VD target = vSet1(v);
	int i = 0;
	for (; i + kDoubleLanes <= len; i += kDoubleLanes)
	{
		const unsigned mask = vEqualMask(vLoad(src + i), target);
		if (mask != 0)
			return i + __builtin_ctz(mask);
	}
	for (; i < len; ++i)
	{
		if (loadScalar(src + i) == v)
			return i;
	}
	return 0;
}

} // namespace

sigStatus sigMaxF32(const float* src, int len, float* pMax)
{
	if (src == nullptr || pMax == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	float unused;
	scanExtremes<float, false, true>(src, len, unused, *pMax);
	return sigOk;
}

sigStatus sigMaxF64(const double* src, int len, double* pMax)
{
	if (src == nullptr || pMax == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	double unused;
	scanExtremes<double, false, true>(src, len, unused, *pMax);
	return sigOk;
}

sigStatus sigMinF64(const double* src, int len, double* pMin)
{
	if (src == nullptr || pMin == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	double unused;
	scanExtremes<double, true, false>(src, len, *pMin, unused);
	return sigOk;
}

sigStatus sigMinMaxF32(const float* src, int len, float* pMin, float* pMax)
{
	if (src == nullptr || pMin == nullptr || pMax == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	scanExtremes<float, true, true>(src, len, *pMin, *pMax);
	return sigOk;
}

sigStatus sigMinMaxF64(const double* src, int len, double* pMin, double* pMax)
{
	if (src == nullptr || pMin == nullptr || pMax == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	scanExtremes<double, true, true>(src, len, *pMin, *pMax);
	return sigOk;
}

sigStatus sigMaxIndexF64(const double* src, int len, double* pMax, int* pIndex)
{
	if (src == nullptr || pMax == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	if (pIndex == nullptr)
		return sigMaxF64(src, len, pMax);
	scanExtremeIndex<false>(src, len, *pMax, *pIndex);
	return sigOk;
}

sigStatus sigMinIndexF64(const double* src, int len, double* pMin, int* pIndex)
{
	if (src == nullptr || pMin == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	if (pIndex == nullptr)
		return sigMinF64(src, len, pMin);
	scanExtremeIndex<true>(src, len, *pMin, *pIndex);
	return sigOk;
}

sigStatus sigMinMaxIndexF64(const double* src, int len, double* pMin, int* pMinIndex, double* pMax, int* pMaxIndex)
{
	if (src == nullptr || pMin == nullptr || pMax == nullptr || pMinIndex == nullptr || pMaxIndex == nullptr)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	double mn, mx;
	scanExtremes<double, true, true>(src, len, mn, mx);
	*pMin = mn;
	*pMax = mx;
	*pMinIndex = firstEqual(src, len, mn);
	*pMaxIndex = firstEqual(src, len, mx);
	return sigOk;
}

} // namespace SIG_NS
