// Lane types of the FFT passes: eight floats (F8), four doubles (D4) and, in the SSE2 build, two
// doubles (D2), with the loads, stores, arithmetic and shuffles the kernels need, implemented once
// per build. The kernels are written once on top of them, so every build performs the same IEEE operations per lane and
// gives the same bits (no fused multiply-add anywhere).
#pragma once

#include <immintrin.h>
#include <cstdint>

#ifndef SIG_BUILD
#error "sigFftLanes.h belongs to the per-build sources"
#endif

// The step kernels must inline into their loops: an out-of-line step keeps its lanes in memory.
#define SIG_FFT_INLINE inline __attribute__((always_inline))

namespace SIG_NS
{
namespace fftLanes
{

// ---------------------------------------------------------------------------------------------
// Eight float lanes.
#if SIG_BUILD == 0
struct F8
{
	__m128 lo, hi;
};
inline F8 operator+(F8 a, F8 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
inline F8 splat(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
inline F8 load(const float* p) { return {_mm_load_ps(p), _mm_load_ps(p + 4)}; }
inline F8 loadU(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
inline void store(float* p, F8 a)
{
	_mm_store_ps(p, a.lo);
	_mm_store_ps(p + 4, a.hi);
}
inline void storeU(float* p, F8 a)
{
	_mm_storeu_ps(p, a.lo);
	_mm_storeu_ps(p + 4, a.hi);
}
// Four aligned floats repeated in both halves.
inline F8 load4Twice(const float* p)
{
	__m128 x = _mm_load_ps(p);
	return {x, x};
}
// (low half of a, low half of b) and (high half of a, high half of b).
inline F8 joinLow(F8 a, F8 b) { return {a.lo, b.lo}; }
inline F8 joinHigh(F8 a, F8 b) { return {a.hi, b.hi}; }
// Eight interleaved complex values into their real and imaginary lanes.
inline void deinterleave(const float* p, F8& re, F8& im)
{
	__m128 x0 = _mm_loadu_ps(p), x1 = _mm_loadu_ps(p + 4), x2 = _mm_loadu_ps(p + 8), x3 = _mm_loadu_ps(p + 12);
	re = {_mm_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(x2, x3, _MM_SHUFFLE(2, 0, 2, 0))};
	im = {_mm_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1)), _mm_shuffle_ps(x2, x3, _MM_SHUFFLE(3, 1, 3, 1))};
}
inline void interleave(float* p, F8 re, F8 im)
{
	_mm_storeu_ps(p, _mm_unpacklo_ps(re.lo, im.lo));
	_mm_storeu_ps(p + 4, _mm_unpackhi_ps(re.lo, im.lo));
	_mm_storeu_ps(p + 8, _mm_unpacklo_ps(re.hi, im.hi));
	_mm_storeu_ps(p + 12, _mm_unpackhi_ps(re.hi, im.hi));
}
// Row i of the result holds lane i of every input row.
inline void transpose8(F8 r[8])
{
	__m128 a0 = r[0].lo, a1 = r[1].lo, a2 = r[2].lo, a3 = r[3].lo;
	__m128 b0 = r[4].lo, b1 = r[5].lo, b2 = r[6].lo, b3 = r[7].lo;
	__m128 c0 = r[0].hi, c1 = r[1].hi, c2 = r[2].hi, c3 = r[3].hi;
	__m128 d0 = r[4].hi, d1 = r[5].hi, d2 = r[6].hi, d3 = r[7].hi;
	_MM_TRANSPOSE4_PS(a0, a1, a2, a3);
	_MM_TRANSPOSE4_PS(b0, b1, b2, b3);
	_MM_TRANSPOSE4_PS(c0, c1, c2, c3);
	_MM_TRANSPOSE4_PS(d0, d1, d2, d3);
	r[0] = {a0, b0};
	r[1] = {a1, b1};
	r[2] = {a2, b2};
	r[3] = {a3, b3};
	r[4] = {c0, d0};
	r[5] = {c1, d1};
	r[6] = {c2, d2};
	r[7] = {c3, d3};
}
#else
struct F8
{
	__m256 v;
};
inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 splat(float x) { return {_mm256_set1_ps(x)}; }
inline F8 load(const float* p) { return {_mm256_load_ps(p)}; }
inline F8 loadU(const float* p) { return {_mm256_loadu_ps(p)}; }
inline void store(float* p, F8 a) { _mm256_store_ps(p, a.v); }
inline void storeU(float* p, F8 a) { _mm256_storeu_ps(p, a.v); }
inline F8 load4Twice(const float* p) { return {_mm256_broadcast_ps(reinterpret_cast<const __m128*>(p))}; }
inline F8 joinLow(F8 a, F8 b) { return {_mm256_permute2f128_ps(a.v, b.v, 0x20)}; }
inline F8 joinHigh(F8 a, F8 b) { return {_mm256_permute2f128_ps(a.v, b.v, 0x31)}; }
#if SIG_BUILD == 3
// Two-source lane permutes do each (de)interleave in one instruction.
inline void deinterleave(const float* p, F8& re, F8& im)
{
	__m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
	re.v = _mm256_permutex2var_ps(a, _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14), b);
	im.v = _mm256_permutex2var_ps(a, _mm256_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15), b);
}
inline void interleave(float* p, F8 re, F8 im)
{
	_mm256_storeu_ps(p, _mm256_permutex2var_ps(re.v, _mm256_setr_epi32(0, 8, 1, 9, 2, 10, 3, 11), im.v));
	_mm256_storeu_ps(p + 8, _mm256_permutex2var_ps(re.v, _mm256_setr_epi32(4, 12, 5, 13, 6, 14, 7, 15), im.v));
}
#elif SIG_BUILD == 2
// In-lane shuffle, then one cross-lane 64-bit permute to restore the order.
inline void deinterleave(const float* p, F8& re, F8& im)
{
	__m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
	__m256 r = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
	__m256 i = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
	re.v = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(r), _MM_SHUFFLE(3, 1, 2, 0)));
	im.v = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(i), _MM_SHUFFLE(3, 1, 2, 0)));
}
inline void interleave(float* p, F8 re, F8 im)
{
	__m256d r = _mm256_permute4x64_pd(_mm256_castps_pd(re.v), _MM_SHUFFLE(3, 1, 2, 0));
	__m256d i = _mm256_permute4x64_pd(_mm256_castps_pd(im.v), _MM_SHUFFLE(3, 1, 2, 0));
	_mm256_storeu_ps(p, _mm256_unpacklo_ps(_mm256_castpd_ps(r), _mm256_castpd_ps(i)));
	_mm256_storeu_ps(p + 8, _mm256_unpackhi_ps(_mm256_castpd_ps(r), _mm256_castpd_ps(i)));
}
#else
inline void deinterleave(const float* p, F8& re, F8& im)
{
	__m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
	__m256 t0 = _mm256_permute2f128_ps(a, b, 0x20), t1 = _mm256_permute2f128_ps(a, b, 0x31);
	re.v = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0));
	im.v = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1));
}
inline void interleave(float* p, F8 re, F8 im)
{
	__m256 u0 = _mm256_unpacklo_ps(re.v, im.v), u1 = _mm256_unpackhi_ps(re.v, im.v);
	_mm256_storeu_ps(p, _mm256_permute2f128_ps(u0, u1, 0x20));
	_mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(u0, u1, 0x31));
}
#endif
inline void transpose8(F8 r[8])
{
	__m256 t0 = _mm256_unpacklo_ps(r[0].v, r[1].v), t1 = _mm256_unpackhi_ps(r[0].v, r[1].v);
	__m256 t2 = _mm256_unpacklo_ps(r[2].v, r[3].v), t3 = _mm256_unpackhi_ps(r[2].v, r[3].v);
	__m256 t4 = _mm256_unpacklo_ps(r[4].v, r[5].v), t5 = _mm256_unpackhi_ps(r[4].v, r[5].v);
	__m256 t6 = _mm256_unpacklo_ps(r[6].v, r[7].v), t7 = _mm256_unpackhi_ps(r[6].v, r[7].v);
	__m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
	__m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
	__m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0)), s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
	__m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0)), s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
	r[0].v = _mm256_permute2f128_ps(s0, s4, 0x20);
	r[1].v = _mm256_permute2f128_ps(s1, s5, 0x20);
	r[2].v = _mm256_permute2f128_ps(s2, s6, 0x20);
	r[3].v = _mm256_permute2f128_ps(s3, s7, 0x20);
	r[4].v = _mm256_permute2f128_ps(s0, s4, 0x31);
	r[5].v = _mm256_permute2f128_ps(s1, s5, 0x31);
	r[6].v = _mm256_permute2f128_ps(s2, s6, 0x31);
	r[7].v = _mm256_permute2f128_ps(s3, s7, 0x31);
}
#endif

// ---------------------------------------------------------------------------------------------
// Four double lanes.
#if SIG_BUILD == 0
struct D4
{
	__m128d lo, hi;
};
inline D4 operator+(D4 a, D4 b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
inline D4 operator-(D4 a, D4 b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
inline D4 operator*(D4 a, D4 b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
inline D4 splat(double x) { return {_mm_set1_pd(x), _mm_set1_pd(x)}; }
inline D4 load(const double* p) { return {_mm_load_pd(p), _mm_load_pd(p + 2)}; }
inline D4 loadU(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
inline void store(double* p, D4 a)
{
	_mm_store_pd(p, a.lo);
	_mm_store_pd(p + 2, a.hi);
}
inline void storeU(double* p, D4 a)
{
	_mm_storeu_pd(p, a.lo);
	_mm_storeu_pd(p + 2, a.hi);
}
// Two interleaved complex values at p and two at q into their real and imaginary lanes.
inline void deinterleave(const double* p, const double* q, D4& re, D4& im)
{
	__m128d x0 = _mm_loadu_pd(p), x1 = _mm_loadu_pd(p + 2), x2 = _mm_loadu_pd(q), x3 = _mm_loadu_pd(q + 2);
	re = {_mm_unpacklo_pd(x0, x1), _mm_unpacklo_pd(x2, x3)};
	im = {_mm_unpackhi_pd(x0, x1), _mm_unpackhi_pd(x2, x3)};
}
inline void interleave(double* p, D4 re, D4 im)
{
	_mm_storeu_pd(p, _mm_unpacklo_pd(re.lo, im.lo));
	_mm_storeu_pd(p + 2, _mm_unpackhi_pd(re.lo, im.lo));
	_mm_storeu_pd(p + 4, _mm_unpacklo_pd(re.hi, im.hi));
	_mm_storeu_pd(p + 6, _mm_unpackhi_pd(re.hi, im.hi));
}
// As deinterleave and interleave, with the lane order reversed on the way in and out (the mirror
// bins of the real split steps): lane i pairs with the complex value at 3 − i.
inline void deinterleaveReversed(const double* p, D4& re, D4& im)
{
	__m128d x0 = _mm_loadu_pd(p), x1 = _mm_loadu_pd(p + 2), x2 = _mm_loadu_pd(p + 4), x3 = _mm_loadu_pd(p + 6);
	re = {_mm_unpacklo_pd(x3, x2), _mm_unpacklo_pd(x1, x0)};
	im = {_mm_unpackhi_pd(x3, x2), _mm_unpackhi_pd(x1, x0)};
}
inline void interleaveReversed(double* p, D4 re, D4 im)
{
	_mm_storeu_pd(p, _mm_unpackhi_pd(re.hi, im.hi));
	_mm_storeu_pd(p + 2, _mm_unpacklo_pd(re.hi, im.hi));
	_mm_storeu_pd(p + 4, _mm_unpackhi_pd(re.lo, im.lo));
	_mm_storeu_pd(p + 6, _mm_unpacklo_pd(re.lo, im.lo));
}
inline void transpose4(D4 r[4])
{
	D4 o0 = {_mm_unpacklo_pd(r[0].lo, r[1].lo), _mm_unpacklo_pd(r[2].lo, r[3].lo)};
	D4 o1 = {_mm_unpackhi_pd(r[0].lo, r[1].lo), _mm_unpackhi_pd(r[2].lo, r[3].lo)};
	D4 o2 = {_mm_unpacklo_pd(r[0].hi, r[1].hi), _mm_unpacklo_pd(r[2].hi, r[3].hi)};
	D4 o3 = {_mm_unpackhi_pd(r[0].hi, r[1].hi), _mm_unpackhi_pd(r[2].hi, r[3].hi)};
	r[0] = o0;
	r[1] = o1;
	r[2] = o2;
	r[3] = o3;
}
#else
struct D4
{
	__m256d v;
};
inline D4 operator+(D4 a, D4 b) { return {_mm256_add_pd(a.v, b.v)}; }
inline D4 operator-(D4 a, D4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline D4 operator*(D4 a, D4 b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline D4 splat(double x) { return {_mm256_set1_pd(x)}; }
inline D4 load(const double* p) { return {_mm256_load_pd(p)}; }
inline D4 loadU(const double* p) { return {_mm256_loadu_pd(p)}; }
inline void store(double* p, D4 a) { _mm256_store_pd(p, a.v); }
inline void storeU(double* p, D4 a) { _mm256_storeu_pd(p, a.v); }
#if SIG_BUILD == 3
inline void deinterleave(const double* p, const double* q, D4& re, D4& im)
{
	__m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(q);
	re.v = _mm256_permutex2var_pd(a, _mm256_setr_epi64x(0, 2, 4, 6), b);
	im.v = _mm256_permutex2var_pd(a, _mm256_setr_epi64x(1, 3, 5, 7), b);
}
inline void interleave(double* p, D4 re, D4 im)
{
	_mm256_storeu_pd(p, _mm256_permutex2var_pd(re.v, _mm256_setr_epi64x(0, 4, 1, 5), im.v));
	_mm256_storeu_pd(p + 4, _mm256_permutex2var_pd(re.v, _mm256_setr_epi64x(2, 6, 3, 7), im.v));
}
inline void deinterleaveReversed(const double* p, D4& re, D4& im)
{
	__m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
	re.v = _mm256_permutex2var_pd(a, _mm256_setr_epi64x(6, 4, 2, 0), b);
	im.v = _mm256_permutex2var_pd(a, _mm256_setr_epi64x(7, 5, 3, 1), b);
}
inline void interleaveReversed(double* p, D4 re, D4 im)
{
	_mm256_storeu_pd(p, _mm256_permutex2var_pd(re.v, _mm256_setr_epi64x(3, 7, 2, 6), im.v));
	_mm256_storeu_pd(p + 4, _mm256_permutex2var_pd(re.v, _mm256_setr_epi64x(1, 5, 0, 4), im.v));
}
#elif SIG_BUILD == 2
inline void deinterleave(const double* p, const double* q, D4& re, D4& im)
{
	__m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(q);
	re.v = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), _MM_SHUFFLE(3, 1, 2, 0));
	im.v = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), _MM_SHUFFLE(3, 1, 2, 0));
}
inline void interleave(double* p, D4 re, D4 im)
{
	__m256d r = _mm256_permute4x64_pd(re.v, _MM_SHUFFLE(3, 1, 2, 0));
	__m256d i = _mm256_permute4x64_pd(im.v, _MM_SHUFFLE(3, 1, 2, 0));
	_mm256_storeu_pd(p, _mm256_unpacklo_pd(r, i));
	_mm256_storeu_pd(p + 4, _mm256_unpackhi_pd(r, i));
}
inline void deinterleaveReversed(const double* p, D4& re, D4& im)
{
	__m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
	re.v = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), _MM_SHUFFLE(0, 2, 1, 3));
	im.v = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), _MM_SHUFFLE(0, 2, 1, 3));
}
inline void interleaveReversed(double* p, D4 re, D4 im)
{
	__m256d r = _mm256_permute4x64_pd(re.v, _MM_SHUFFLE(0, 2, 1, 3));
	__m256d i = _mm256_permute4x64_pd(im.v, _MM_SHUFFLE(0, 2, 1, 3));
	_mm256_storeu_pd(p, _mm256_unpacklo_pd(r, i));
	_mm256_storeu_pd(p + 4, _mm256_unpackhi_pd(r, i));
}
#else
inline void deinterleave(const double* p, const double* q, D4& re, D4& im)
{
	__m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(q);
	__m256d t0 = _mm256_permute2f128_pd(a, b, 0x20), t1 = _mm256_permute2f128_pd(a, b, 0x31);
	re.v = _mm256_unpacklo_pd(t0, t1);
	im.v = _mm256_unpackhi_pd(t0, t1);
}
inline void interleave(double* p, D4 re, D4 im)
{
	__m256d u0 = _mm256_unpacklo_pd(re.v, im.v), u1 = _mm256_unpackhi_pd(re.v, im.v);
	_mm256_storeu_pd(p, _mm256_permute2f128_pd(u0, u1, 0x20));
	_mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(u0, u1, 0x31));
}
inline void deinterleaveReversed(const double* p, D4& re, D4& im)
{
	__m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
	__m256d t0 = _mm256_permute2f128_pd(a, b, 0x13), t1 = _mm256_permute2f128_pd(a, b, 0x02);
	re.v = _mm256_unpacklo_pd(t0, t1);
	im.v = _mm256_unpackhi_pd(t0, t1);
}
inline void interleaveReversed(double* p, D4 re, D4 im)
{
	__m256d u0 = _mm256_unpacklo_pd(re.v, im.v), u1 = _mm256_unpackhi_pd(re.v, im.v);
	_mm256_storeu_pd(p, _mm256_permute2f128_pd(u0, u1, 0x13));
	_mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(u0, u1, 0x02));
}
#endif
inline void transpose4(D4 r[4])
{
	__m256d t0 = _mm256_unpacklo_pd(r[0].v, r[1].v), t1 = _mm256_unpackhi_pd(r[0].v, r[1].v);
	__m256d t2 = _mm256_unpacklo_pd(r[2].v, r[3].v), t3 = _mm256_unpackhi_pd(r[2].v, r[3].v);
	r[0].v = _mm256_permute2f128_pd(t0, t2, 0x20);
	r[1].v = _mm256_permute2f128_pd(t1, t3, 0x20);
	r[2].v = _mm256_permute2f128_pd(t0, t2, 0x31);
	r[3].v = _mm256_permute2f128_pd(t1, t3, 0x31);
}
#endif
// Four interleaved complex values into their real and imaginary lanes.
inline void deinterleave(const double* p, D4& re, D4& im) { deinterleave(p, p + 4, re, im); }

// ---------------------------------------------------------------------------------------------
// Two double lanes: the SSE2 build's radix-8 gathering step, whose four-lane form would not fit
// in sixteen registers.
#if SIG_BUILD == 0
struct D2
{
	__m128d v;
};
inline D2 operator+(D2 a, D2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline D2 operator-(D2 a, D2 b) { return {_mm_sub_pd(a.v, b.v)}; }
inline D2 operator*(D2 a, D2 b) { return {_mm_mul_pd(a.v, b.v)}; }
inline D2 splat2(double x) { return {_mm_set1_pd(x)}; }
inline void deinterleave(const double* p, D2& re, D2& im)
{
	__m128d a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
	re.v = _mm_unpacklo_pd(a, b);
	im.v = _mm_unpackhi_pd(a, b);
}
#endif

// ---------------------------------------------------------------------------------------------
// Complex values in split lanes and the operations of the butterflies. Inv selects the inverse
// kernel's forms: the sign of i reversed throughout.
template <class V>
struct Cx
{
	V re, im;
};
template <class V>
SIG_FFT_INLINE Cx<V> operator+(Cx<V> a, Cx<V> b)
{
	return {a.re + b.re, a.im + b.im};
}
template <class V>
SIG_FFT_INLINE Cx<V> operator-(Cx<V> a, Cx<V> b)
{
	return {a.re - b.re, a.im - b.im};
}
// u − i·v
template <class V>
SIG_FFT_INLINE Cx<V> minusI(Cx<V> u, Cx<V> v)
{
	return {u.re + v.im, u.im - v.re};
}
// u + i·v
template <class V>
SIG_FFT_INLINE Cx<V> plusI(Cx<V> u, Cx<V> v)
{
	return {u.re - v.im, u.im + v.re};
}
// u ∓ i·v for the forward (−) or inverse (+) kernel.
template <bool Inv, class V>
SIG_FFT_INLINE Cx<V> fwdMinusI(Cx<V> u, Cx<V> v)
{
	return Inv ? plusI(u, v) : minusI(u, v);
}
template <bool Inv, class V>
SIG_FFT_INLINE Cx<V> fwdPlusI(Cx<V> u, Cx<V> v)
{
	return Inv ? minusI(u, v) : plusI(u, v);
}

// x times the stored forward factor (c, s) = (cos a, −sin a), or times its conjugate.
template <bool Inv, class V>
SIG_FFT_INLINE Cx<V> twiddle(Cx<V> x, V c, V s)
{
	if (Inv)
		return {c * x.re + s * x.im, c * x.im - s * x.re};
	return {c * x.re - s * x.im, c * x.im + s * x.re};
}

// Radix-4 butterfly; y[0..3] from A, B, C, D carrying sub-transforms 0, 2, 1, 3.
template <bool Inv, class V>
SIG_FFT_INLINE void radix4(Cx<V> a, Cx<V> b, Cx<V> c, Cx<V> d, Cx<V> y[4])
{
	Cx<V> p = a + b, q = a - b, s = c + d, t = c - d;
	y[0] = p + s;
	y[2] = p - s;
	y[1] = fwdMinusI<Inv>(q, t);
	y[3] = fwdPlusI<Inv>(q, t);
}

// Radix-8 butterfly of the twiddled passes on u[0..7] (sub-transform order); h and −h are the
// passes' own constant, not the nearest value to the square root of one half.
template <bool Inv, class V>
SIG_FFT_INLINE void radix8(const Cx<V> u[8], V h, V negH, Cx<V> y[8])
{
	Cx<V> a0 = u[0] + u[4], a1 = u[0] - u[4], a2 = u[2] + u[6], a3 = u[2] - u[6];
	Cx<V> b0 = u[1] + u[5], b1 = u[1] - u[5], b2 = u[3] + u[7], b3 = u[3] - u[7];
	Cx<V> e = a0 + a2, o = b0 + b2;
	y[0] = e + o;
	y[4] = e - o;
	Cx<V> f = a0 - a2, g = b0 - b2;
	y[2] = fwdMinusI<Inv>(f, g);
	y[6] = fwdPlusI<Inv>(f, g);
	Cx<V> c1 = fwdMinusI<Inv>(a1, a3), d1 = fwdMinusI<Inv>(b1, b3);
	Cx<V> c3 = fwdPlusI<Inv>(a1, a3), d3 = fwdPlusI<Inv>(b1, b3);
	Cx<V> e1, e3;
	if (Inv)
	{
		e1 = {d1.re * h - d1.im * h, d1.im * h + d1.re * h};
		e3 = {d3.re * negH + d3.im * negH, d3.im * negH - d3.re * negH};
	}
	else
	{
		e1 = {d1.re * h + d1.im * h, d1.im * h - d1.re * h};
		e3 = {d3.re * negH - d3.im * negH, d3.im * negH + d3.re * negH};
	}
	y[1] = c1 + e1;
	y[5] = c1 - e1;
	y[3] = c3 + e3;
	y[7] = c3 - e3;
}

}  // namespace fftLanes
}  // namespace SIG_NS

namespace SIG_NS
{
namespace fftLanes
{

// Where a pass puts its outputs: back into the work array (aligned split blocks), or, in the last
// pass, into the caller's array as split blocks or interleaved pairs at any alignment.
enum class Out
{
	Work,
	Split,
	Pairs
};

// rev_2 and rev_3: the sub-transform carried by position p of a radix-4 or radix-8 butterfly.
inline constexpr int kRev2[4] = {0, 2, 1, 3};
inline constexpr int kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

inline bool isAligned32(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 31) == 0; }

inline int log2Of(int64_t n)
{
	int m = 0;
	while ((int64_t(1) << m) < n)
		++m;
	return m;
}

// One pass after the first: radix, distance L (span radix·L) and its twiddle section.
template <class T>
struct Pass
{
	int radix;
	int64_t dist;
	const T* section;
	int64_t span() const { return radix * dist; }
};

}  // namespace fftLanes
}  // namespace SIG_NS
