// Lane helpers for the statistics and biquad kernels: one native vector width per build
// (SSE2, AVX, AVX2, AVX-512), plus fixed 4-double and 8-float groups for the fixed-order tails.
// Included only by per-build sources (SIG_BUILD and SIG_NS are set by the build).
#pragma once

#include <immintrin.h>

#ifndef SIG_BUILD
#error "per-build header: SIG_BUILD must be defined"
#endif

namespace SIG_NS
{
namespace lanes
{

// Element read that tolerates any address: the statistics accept arrays at any alignment.
template <typename T>
inline T loadScalar(const T* p)
{
	T v;
	__builtin_memcpy(&v, p, sizeof v);
	return v;
}

#if SIG_BUILD >= 3

constexpr int kDoubleLanes = 8;
constexpr int kFloatLanes = 16;
using VD = __m512d;
using VF = __m512;
// The full-mask forms of max, min and widening: the plain ones trip a false uninitialised-value warning in g++ 12.

inline VD vZeroD() { return _mm512_setzero_pd(); }
inline VF vZeroF() { return _mm512_setzero_ps(); }
inline VD vLoad(const double* p) { return _mm512_loadu_pd(p); }
inline VF vLoad(const float* p) { return _mm512_loadu_ps(p); }
inline void vStore(double* p, VD v) { _mm512_storeu_pd(p, v); }
inline void vStore(float* p, VF v) { _mm512_storeu_ps(p, v); }
inline VD vAdd(VD a, VD b) { return _mm512_add_pd(a, b); }
inline VF vAdd(VF a, VF b) { return _mm512_add_ps(a, b); }
inline VD vMul(VD a, VD b) { return _mm512_mul_pd(a, b); }
inline VF vMul(VF a, VF b) { return _mm512_mul_ps(a, b); }
inline VD vMax(VD a, VD b) { return _mm512_maskz_max_pd(__mmask8(0xff), a, b); }
inline VF vMax(VF a, VF b) { return _mm512_maskz_max_ps(__mmask16(0xffff), a, b); }
inline VD vMin(VD a, VD b) { return _mm512_maskz_min_pd(__mmask8(0xff), a, b); }
inline VF vMin(VF a, VF b) { return _mm512_maskz_min_ps(__mmask16(0xffff), a, b); }
inline VD vBroadcast(const double* p) { return _mm512_set1_pd(*p); }
inline VF vBroadcast(const float* p) { return _mm512_set1_ps(*p); }
// kDoubleLanes floats, each widened exactly to double.
inline VD vLoadWiden(const float* p) { return _mm512_maskz_cvtps_pd(__mmask8(0xff), _mm256_loadu_ps(p)); }
inline VD vLaneIndices() { return _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0); }
// Where x beats acc (strictly greater, or strictly smaller for the minimum) take x and its index.
template <bool kMin>
inline void vTakeBetter(VD& acc, VD& accIndex, VD x, VD xIndex)
{
	const __mmask8 k = _mm512_cmp_pd_mask(x, acc, kMin ? _CMP_LT_OQ : _CMP_GT_OQ);
	acc = _mm512_mask_blend_pd(k, acc, x);
	accIndex = _mm512_mask_blend_pd(k, accIndex, xIndex);
}
inline unsigned vEqualMask(VD a, VD b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
using VMask = __mmask8;
template <bool kMin>
inline VMask vBetterMask(VD x, VD acc) { return _mm512_cmp_pd_mask(x, acc, kMin ? _CMP_LT_OQ : _CMP_GT_OQ); }
inline VMask vOrMask(VMask a, VMask b) { return VMask(a | b); }
inline bool vAnyMask(VMask m) { return m != 0; }

#elif SIG_BUILD >= 1

constexpr int kDoubleLanes = 4;
constexpr int kFloatLanes = 8;
using VD = __m256d;
using VF = __m256;

inline VD vZeroD() { return _mm256_setzero_pd(); }
inline VF vZeroF() { return _mm256_setzero_ps(); }
inline VD vLoad(const double* p) { return _mm256_loadu_pd(p); }
inline VF vLoad(const float* p) { return _mm256_loadu_ps(p); }
inline void vStore(double* p, VD v) { _mm256_storeu_pd(p, v); }
inline void vStore(float* p, VF v) { _mm256_storeu_ps(p, v); }
inline VD vAdd(VD a, VD b) { return _mm256_add_pd(a, b); }
inline VF vAdd(VF a, VF b) { return _mm256_add_ps(a, b); }
inline VD vMul(VD a, VD b) { return _mm256_mul_pd(a, b); }
inline VF vMul(VF a, VF b) { return _mm256_mul_ps(a, b); }
inline VD vMax(VD a, VD b) { return _mm256_max_pd(a, b); }
inline VF vMax(VF a, VF b) { return _mm256_max_ps(a, b); }
inline VD vMin(VD a, VD b) { return _mm256_min_pd(a, b); }
inline VF vMin(VF a, VF b) { return _mm256_min_ps(a, b); }
inline VD vBroadcast(const double* p) { return _mm256_broadcast_sd(p); }
inline VF vBroadcast(const float* p) { return _mm256_broadcast_ss(p); }
inline VD vLoadWiden(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
inline VD vLaneIndices() { return _mm256_set_pd(3, 2, 1, 0); }
template <bool kMin>
inline void vTakeBetter(VD& acc, VD& accIndex, VD x, VD xIndex)
{
	// Select with and/andnot/or: g++ 12 turns a blend on a compare result into scalar code here.
	const VD m = _mm256_cmp_pd(x, acc, kMin ? _CMP_LT_OQ : _CMP_GT_OQ);
	acc = _mm256_or_pd(_mm256_and_pd(m, x), _mm256_andnot_pd(m, acc));
	accIndex = _mm256_or_pd(_mm256_and_pd(m, xIndex), _mm256_andnot_pd(m, accIndex));
}
inline unsigned vEqualMask(VD a, VD b) { return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_EQ_OQ))); }
using VMask = __m256d;
template <bool kMin>
inline VMask vBetterMask(VD x, VD acc) { return _mm256_cmp_pd(x, acc, kMin ? _CMP_LT_OQ : _CMP_GT_OQ); }
inline VMask vOrMask(VMask a, VMask b) { return _mm256_or_pd(a, b); }
inline bool vAnyMask(VMask m) { return _mm256_movemask_pd(m) != 0; }

#else

constexpr int kDoubleLanes = 2;
constexpr int kFloatLanes = 4;
using VD = __m128d;
using VF = __m128;

inline VD vZeroD() { return _mm_setzero_pd(); }
inline VF vZeroF() { return _mm_setzero_ps(); }
inline VD vLoad(const double* p) { return _mm_loadu_pd(p); }
inline VF vLoad(const float* p) { return _mm_loadu_ps(p); }
inline void vStore(double* p, VD v) { _mm_storeu_pd(p, v); }
inline void vStore(float* p, VF v) { _mm_storeu_ps(p, v); }
inline VD vAdd(VD a, VD b) { return _mm_add_pd(a, b); }
inline VF vAdd(VF a, VF b) { return _mm_add_ps(a, b); }
inline VD vMul(VD a, VD b) { return _mm_mul_pd(a, b); }
inline VF vMul(VF a, VF b) { return _mm_mul_ps(a, b); }
inline VD vMax(VD a, VD b) { return _mm_max_pd(a, b); }
inline VF vMax(VF a, VF b) { return _mm_max_ps(a, b); }
inline VD vMin(VD a, VD b) { return _mm_min_pd(a, b); }
inline VF vMin(VF a, VF b) { return _mm_min_ps(a, b); }
inline VD vBroadcast(const double* p) { return _mm_load1_pd(p); }
inline VF vBroadcast(const float* p) { return _mm_load1_ps(p); }
inline VD vLoadWiden(const float* p) { return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))); }
inline VD vLaneIndices() { return _mm_set_pd(1, 0); }
template <bool kMin>
inline void vTakeBetter(VD& acc, VD& accIndex, VD x, VD xIndex)
{
	const VD m = kMin ? _mm_cmplt_pd(x, acc) : _mm_cmpgt_pd(x, acc);
	acc = _mm_or_pd(_mm_and_pd(m, x), _mm_andnot_pd(m, acc));
	accIndex = _mm_or_pd(_mm_and_pd(m, xIndex), _mm_andnot_pd(m, accIndex));
}
inline unsigned vEqualMask(VD a, VD b) { return unsigned(_mm_movemask_pd(_mm_cmpeq_pd(a, b))); }
using VMask = __m128d;
template <bool kMin>
inline VMask vBetterMask(VD x, VD acc) { return kMin ? _mm_cmplt_pd(x, acc) : _mm_cmpgt_pd(x, acc); }
inline VMask vOrMask(VMask a, VMask b) { return _mm_or_pd(a, b); }
inline bool vAnyMask(VMask m) { return _mm_movemask_pd(m) != 0; }

#endif

// Built in registers: a vector load of values just stored one by one would wait for the stores
// to retire (no forwarding from several narrow stores to one wide load), on the sums' chain.
#if SIG_BUILD >= 3
inline VD vSet1(double v) { return _mm512_set1_pd(v); }
// A vector holding v in lane 0 and +0 in every other lane.
inline VD vFirstLane(double v) { return _mm512_zextpd128_pd512(_mm_set_sd(v)); }
#elif SIG_BUILD >= 1
inline VD vSet1(double v) { return _mm256_set1_pd(v); }
inline VD vFirstLane(double v) { return _mm256_zextpd128_pd256(_mm_set_sd(v)); }
#else
inline VD vSet1(double v) { return _mm_set1_pd(v); }
inline VD vFirstLane(double v) { return _mm_set_sd(v); }
#endif

// Four doubles and eight floats: the widths that the fixed summation orders combine in.
#if SIG_BUILD >= 1

struct D4
{
	__m256d v;
};
inline D4 d4Load(const double* p) { return {_mm256_loadu_pd(p)}; }
inline D4 d4LoadWiden(const float* p) { return {_mm256_cvtps_pd(_mm_loadu_ps(p))}; }
inline D4 d4Add(D4 a, D4 b) { return {_mm256_add_pd(a.v, b.v)}; }
inline void d4Store(double* p, D4 a) { _mm256_storeu_pd(p, a.v); }

struct F8
{
	__m256 v;
};
inline F8 f8Load(const float* p) { return {_mm256_loadu_ps(p)}; }
inline F8 f8Add(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline void f8Store(float* p, F8 a) { _mm256_storeu_ps(p, a.v); }
// (double)c[k] + (double)c[k + 4] for k = 0..3.
inline D4 f8WidenFold(F8 c) { return {_mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(c.v)), _mm256_cvtps_pd(_mm256_extractf128_ps(c.v, 1)))}; }
// Lanes 0..1 and 2..3 of a D4, and the four float lanes 0..3 of an F8.
inline __m128d d4Low(D4 a) { return _mm256_castpd256_pd128(a.v); }
inline __m128d d4High(D4 a) { return _mm256_extractf128_pd(a.v, 1); }
inline __m128 f8Low(F8 a) { return _mm256_castps256_ps128(a.v); }
inline F8 f8WithLow(F8 a, __m128 low) { return {_mm256_insertf128_ps(a.v, low, 0)}; }

#else

struct D4
{
	__m128d lo, hi;
};
inline D4 d4Load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
inline D4 d4LoadWiden(const float* p)
{
	const __m128 f = _mm_loadu_ps(p);
	return {_mm_cvtps_pd(f), _mm_cvtps_pd(_mm_movehl_ps(f, f))};
}
inline D4 d4Add(D4 a, D4 b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
inline void d4Store(double* p, D4 a)
{
	_mm_storeu_pd(p, a.lo);
	_mm_storeu_pd(p + 2, a.hi);
}

struct F8
{
	__m128 lo, hi;
};
inline F8 f8Load(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
inline F8 f8Add(F8 a, F8 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
inline void f8Store(float* p, F8 a)
{
	_mm_storeu_ps(p, a.lo);
	_mm_storeu_ps(p + 4, a.hi);
}
inline D4 f8WidenFold(F8 c)
{
	return {_mm_add_pd(_mm_cvtps_pd(c.lo), _mm_cvtps_pd(c.hi)),
		_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(c.lo, c.lo)), _mm_cvtps_pd(_mm_movehl_ps(c.hi, c.hi)))};
}
inline __m128d d4Low(D4 a) { return a.lo; }
inline __m128d d4High(D4 a) { return a.hi; }
inline __m128 f8Low(F8 a) { return a.lo; }
inline F8 f8WithLow(F8 a, __m128 low) { return {low, a.hi}; }

#endif

// The merges of the sums, in registers (no store and reload of the lanes on the sums' chain).
// (a0 + a1) + (a2 + a3):
inline double d4SumAdjacent(D4 a)
{
	const __m128d lo = d4Low(a), hi = d4High(a);
	return _mm_cvtsd_f64(_mm_add_sd(_mm_add_sd(lo, _mm_unpackhi_pd(lo, lo)), _mm_add_sd(hi, _mm_unpackhi_pd(hi, hi))));
}
// (a0 + a2) + (a1 + a3):
inline double d4SumCrossed(D4 a)
{
	const __m128d pairs = _mm_add_pd(d4Low(a), d4High(a));
	return _mm_cvtsd_f64(_mm_add_sd(pairs, _mm_unpackhi_pd(pairs, pairs)));
}
// Lane 0 plus p[0], lanes 0 and 1 plus p[0] and p[1], lanes 0..3 plus p[0..3]; other lanes kept.
inline __m128d addFirstLane(__m128d a, const double* p) { return _mm_add_sd(a, _mm_load_sd(p)); }
inline __m128d addTwoLanes(__m128d a, const double* p) { return _mm_add_pd(a, _mm_loadu_pd(p)); }
inline __m128 addFirstLane(__m128 a, const float* p) { return _mm_add_ss(a, _mm_load_ss(p)); }
inline __m128 addTwoLanes(__m128 a, const float* p)
{
	const __m128 sum = _mm_add_ps(a, _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))));
	return _mm_castpd_ps(_mm_move_sd(_mm_castps_pd(a), _mm_castps_pd(sum)));
}
inline __m128 addFourLanes(__m128 a, const float* p) { return _mm_add_ps(a, _mm_loadu_ps(p)); }

#if SIG_BUILD >= 1
inline D4 d4FirstLane(double v) { return {_mm256_zextpd128_pd256(_mm_set_sd(v))}; }
#else
inline D4 d4FirstLane(double v) { return {_mm_set_sd(v), _mm_setzero_pd()}; }
#endif

} // namespace lanes
} // namespace SIG_NS
