// Register types of the complex FFT codelets: interleaved complex values (re, im) packed one, two
// or four to a register, with the arithmetic, part swaps, sign masks and regrouping the codelets
// use. Builds without 256-bit registers hold a 256-bit value as two 128-bit halves doing the same
// IEEE operation per lane, so every build gives the same bits.
#pragma once

#include <immintrin.h>
#include <cstdint>

#ifndef SIG_BUILD
#error "sigFftCodeletLanes.h belongs to the per-build sources"
#endif

#define SIG_CODELET_INLINE inline __attribute__((always_inline))

namespace SIG_NS
{
namespace fftCodeletLanes
{

// ---------------------------------------------------------------------------------------------
// One complex double in 128 bits.
struct CD1
{
	__m128d v;
};
SIG_CODELET_INLINE CD1 operator+(CD1 a, CD1 b) { return {_mm_add_pd(a.v, b.v)}; }
SIG_CODELET_INLINE CD1 operator-(CD1 a, CD1 b) { return {_mm_sub_pd(a.v, b.v)}; }
SIG_CODELET_INLINE CD1 operator*(CD1 a, CD1 b) { return {_mm_mul_pd(a.v, b.v)}; }
SIG_CODELET_INLINE CD1 splatCD1(double x) { return {_mm_set1_pd(x)}; }
// (re, im) to (im, −re) and (−im, re): a swap and a sign flip, never a multiply.
SIG_CODELET_INLINE CD1 mulNegI(CD1 a) { return {_mm_xor_pd(_mm_shuffle_pd(a.v, a.v, 1), _mm_setr_pd(0.0, -0.0))}; }
SIG_CODELET_INLINE CD1 mulI(CD1 a) { return {_mm_xor_pd(_mm_shuffle_pd(a.v, a.v, 1), _mm_setr_pd(-0.0, 0.0))}; }

// ---------------------------------------------------------------------------------------------
// Two complex doubles in 256 bits.
#if SIG_BUILD == 0
struct CD2
{
	__m128d lo, hi;
};
SIG_CODELET_INLINE CD2 operator+(CD2 a, CD2 b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
SIG_CODELET_INLINE CD2 operator-(CD2 a, CD2 b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
SIG_CODELET_INLINE CD2 operator*(CD2 a, CD2 b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
SIG_CODELET_INLINE CD2 splatCD2(double x) { return {_mm_set1_pd(x), _mm_set1_pd(x)}; }
SIG_CODELET_INLINE CD2 loadWhole(const double* p) { return {_mm_load_pd(p), _mm_load_pd(p + 2)}; }
SIG_CODELET_INLINE CD2 loadHalves(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
SIG_CODELET_INLINE void storeWhole(double* p, CD2 a)
{
	_mm_store_pd(p, a.lo);
	_mm_store_pd(p + 2, a.hi);
}
SIG_CODELET_INLINE void storeHalves(double* p, CD2 a)
{
	_mm_storeu_pd(p, a.lo);
	_mm_storeu_pd(p + 2, a.hi);
}
SIG_CODELET_INLINE CD2 swapParts(CD2 a) { return {_mm_shuffle_pd(a.lo, a.lo, 1), _mm_shuffle_pd(a.hi, a.hi, 1)}; }
SIG_CODELET_INLINE CD2 flipSigns(CD2 a, __m128d mask) { return {_mm_xor_pd(a.lo, mask), _mm_xor_pd(a.hi, mask)}; }
SIG_CODELET_INLINE CD2 mulNegI(CD2 a) { return flipSigns(swapParts(a), _mm_setr_pd(0.0, -0.0)); }
SIG_CODELET_INLINE CD2 mulI(CD2 a) { return flipSigns(swapParts(a), _mm_setr_pd(-0.0, 0.0)); }
// (low half of a, low half of b) and (high half of a, high half of b).
SIG_CODELET_INLINE CD2 lowHalves(CD2 a, CD2 b) { return {a.lo, b.lo}; }
SIG_CODELET_INLINE CD2 highHalves(CD2 a, CD2 b) { return {a.hi, b.hi}; }
#else
struct CD2
{
	__m256d v;
};
SIG_CODELET_INLINE CD2 operator+(CD2 a, CD2 b) { return {_mm256_add_pd(a.v, b.v)}; }
SIG_CODELET_INLINE CD2 operator-(CD2 a, CD2 b) { return {_mm256_sub_pd(a.v, b.v)}; }
SIG_CODELET_INLINE CD2 operator*(CD2 a, CD2 b) { return {_mm256_mul_pd(a.v, b.v)}; }
SIG_CODELET_INLINE CD2 splatCD2(double x) { return {_mm256_set1_pd(x)}; }
SIG_CODELET_INLINE CD2 loadWhole(const double* p) { return {_mm256_load_pd(p)}; }
SIG_CODELET_INLINE CD2 loadHalves(const double* p)
{
	return {_mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p)), _mm_loadu_pd(p + 2), 1)};
}
SIG_CODELET_INLINE void storeWhole(double* p, CD2 a) { _mm256_store_pd(p, a.v); }
SIG_CODELET_INLINE void storeHalves(double* p, CD2 a)
{
	_mm_storeu_pd(p, _mm256_castpd256_pd128(a.v));
	_mm_storeu_pd(p + 2, _mm256_extractf128_pd(a.v, 1));
}
SIG_CODELET_INLINE CD2 swapParts(CD2 a) { return {_mm256_permute_pd(a.v, 0x5)}; }
SIG_CODELET_INLINE CD2 mulNegI(CD2 a) { return {_mm256_xor_pd(swapParts(a).v, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0))}; }
SIG_CODELET_INLINE CD2 mulI(CD2 a) { return {_mm256_xor_pd(swapParts(a).v, _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0))}; }
SIG_CODELET_INLINE CD2 lowHalves(CD2 a, CD2 b) { return {_mm256_permute2f128_pd(a.v, b.v, 0x20)}; }
SIG_CODELET_INLINE CD2 highHalves(CD2 a, CD2 b) { return {_mm256_permute2f128_pd(a.v, b.v, 0x31)}; }
#endif
template <bool Whole>
SIG_CODELET_INLINE CD2 loadCD2(const double* p)
{
	return Whole ? loadWhole(p) : loadHalves(p);
}
template <bool Whole>
SIG_CODELET_INLINE void storeCD2(double* p, CD2 a)
{
	if (Whole)
		storeWhole(p, a);
	else
		storeHalves(p, a);
}

// ---------------------------------------------------------------------------------------------
// One complex float in the low 64 bits of a 128-bit register (loaded and stored 64 bits at a time).
struct CF1
{
	__m128 v;
};
SIG_CODELET_INLINE CF1 operator+(CF1 a, CF1 b) { return {_mm_add_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF1 operator-(CF1 a, CF1 b) { return {_mm_sub_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF1 operator*(CF1 a, CF1 b) { return {_mm_mul_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF1 splatCF1(float x) { return {_mm_set1_ps(x)}; }
SIG_CODELET_INLINE CF1 load64(const float* p) { return {_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p))}; }
SIG_CODELET_INLINE void store64(float* p, CF1 a) { _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v); }
SIG_CODELET_INLINE CF1 mulNegI(CF1 a)
{
	return {_mm_xor_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 3, 0, 1)), _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f))};
}
SIG_CODELET_INLINE CF1 mulI(CF1 a)
{
	return {_mm_xor_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 3, 0, 1)), _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f))};
}

// ---------------------------------------------------------------------------------------------
// Two complex floats in 128 bits.
struct CF2
{
	__m128 v;
};
SIG_CODELET_INLINE CF2 operator+(CF2 a, CF2 b) { return {_mm_add_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF2 operator-(CF2 a, CF2 b) { return {_mm_sub_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF2 operator*(CF2 a, CF2 b) { return {_mm_mul_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF2 splatCF2(float x) { return {_mm_set1_ps(x)}; }
SIG_CODELET_INLINE CF2 load128(const float* p) { return {_mm_loadu_ps(p)}; }
SIG_CODELET_INLINE void storeLowValue(float* p, CF2 a) { _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v); }
SIG_CODELET_INLINE void storeHighValue(float* p, CF2 a) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), a.v); }
SIG_CODELET_INLINE CF2 swapParts(CF2 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 3, 0, 1))}; }
SIG_CODELET_INLINE CF2 flipSigns(CF2 a, __m128 mask) { return {_mm_xor_ps(a.v, mask)}; }
SIG_CODELET_INLINE CF2 mulNegI(CF2 a) { return flipSigns(swapParts(a), _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)); }
SIG_CODELET_INLINE CF2 mulI(CF2 a) { return flipSigns(swapParts(a), _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f)); }
// (first value of a, first value of b) and (second value of a, second value of b).
SIG_CODELET_INLINE CF2 firstValues(CF2 a, CF2 b) { return {_mm_movelh_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF2 secondValues(CF2 a, CF2 b) { return {_mm_movehl_ps(b.v, a.v)}; }
// (a's first value, b's second value).
SIG_CODELET_INLINE CF2 firstThenSecond(CF2 a, CF2 b) { return {_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 2, 1, 0))}; }

// ---------------------------------------------------------------------------------------------
// Four complex floats in 256 bits.
#if SIG_BUILD == 0
struct CF4
{
	__m128 lo, hi;
};
SIG_CODELET_INLINE CF4 operator+(CF4 a, CF4 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
SIG_CODELET_INLINE CF4 operator-(CF4 a, CF4 b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
SIG_CODELET_INLINE CF4 operator*(CF4 a, CF4 b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
SIG_CODELET_INLINE CF4 splatCF4(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
SIG_CODELET_INLINE CF4 loadWhole(const float* p) { return {_mm_load_ps(p), _mm_load_ps(p + 4)}; }
SIG_CODELET_INLINE CF4 loadHalves(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
SIG_CODELET_INLINE void storeWhole(float* p, CF4 a)
{
	_mm_store_ps(p, a.lo);
	_mm_store_ps(p + 4, a.hi);
}
SIG_CODELET_INLINE void storeHalves(float* p, CF4 a)
{
	_mm_storeu_ps(p, a.lo);
	_mm_storeu_ps(p + 4, a.hi);
}
SIG_CODELET_INLINE CF4 swapParts(CF4 a)
{
	return {_mm_shuffle_ps(a.lo, a.lo, _MM_SHUFFLE(2, 3, 0, 1)), _mm_shuffle_ps(a.hi, a.hi, _MM_SHUFFLE(2, 3, 0, 1))};
}
SIG_CODELET_INLINE CF4 flipSigns(CF4 a, __m128 mask) { return {_mm_xor_ps(a.lo, mask), _mm_xor_ps(a.hi, mask)}; }
SIG_CODELET_INLINE CF4 mulNegI(CF4 a) { return flipSigns(swapParts(a), _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f)); }
SIG_CODELET_INLINE CF4 mulI(CF4 a) { return flipSigns(swapParts(a), _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f)); }
// Rows of four complex values become columns: exchange of 64-bit pairs inside the halves, then
// of halves between registers (here: halves are separate registers).
SIG_CODELET_INLINE void transpose4(CF4 r[4])
{
	auto lo = [](__m128 a, __m128 b) { return _mm_castpd_ps(_mm_unpacklo_pd(_mm_castps_pd(a), _mm_castps_pd(b))); };
	auto hi = [](__m128 a, __m128 b) { return _mm_castpd_ps(_mm_unpackhi_pd(_mm_castps_pd(a), _mm_castps_pd(b))); };
	CF4 o0 = {lo(r[0].lo, r[1].lo), lo(r[2].lo, r[3].lo)};
	CF4 o1 = {hi(r[0].lo, r[1].lo), hi(r[2].lo, r[3].lo)};
	CF4 o2 = {lo(r[0].hi, r[1].hi), lo(r[2].hi, r[3].hi)};
	CF4 o3 = {hi(r[0].hi, r[1].hi), hi(r[2].hi, r[3].hi)};
	r[0] = o0;
	r[1] = o1;
	r[2] = o2;
	r[3] = o3;
}
#else
struct CF4
{
	__m256 v;
};
SIG_CODELET_INLINE CF4 operator+(CF4 a, CF4 b) { return {_mm256_add_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF4 operator-(CF4 a, CF4 b) { return {_mm256_sub_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF4 operator*(CF4 a, CF4 b) { return {_mm256_mul_ps(a.v, b.v)}; }
SIG_CODELET_INLINE CF4 splatCF4(float x) { return {_mm256_set1_ps(x)}; }
SIG_CODELET_INLINE CF4 loadWhole(const float* p) { return {_mm256_load_ps(p)}; }
SIG_CODELET_INLINE CF4 loadHalves(const float* p)
{
	return {_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 4), 1)};
}
SIG_CODELET_INLINE void storeWhole(float* p, CF4 a) { _mm256_store_ps(p, a.v); }
SIG_CODELET_INLINE void storeHalves(float* p, CF4 a)
{
	_mm_storeu_ps(p, _mm256_castps256_ps128(a.v));
	_mm_storeu_ps(p + 4, _mm256_extractf128_ps(a.v, 1));
}
SIG_CODELET_INLINE CF4 swapParts(CF4 a) { return {_mm256_permute_ps(a.v, _MM_SHUFFLE(2, 3, 0, 1))}; }
SIG_CODELET_INLINE CF4 mulNegI(CF4 a)
{
	return {_mm256_xor_ps(swapParts(a).v, _mm256_setr_ps(0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f))};
}
SIG_CODELET_INLINE CF4 mulI(CF4 a)
{
	return {_mm256_xor_ps(swapParts(a).v, _mm256_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f))};
}
SIG_CODELET_INLINE void transpose4(CF4 r[4])
{
	__m256d r0 = _mm256_castps_pd(r[0].v), r1 = _mm256_castps_pd(r[1].v);
	__m256d r2 = _mm256_castps_pd(r[2].v), r3 = _mm256_castps_pd(r[3].v);
	__m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
	__m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
	r[0].v = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x20));
	r[1].v = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x20));
	r[2].v = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x31));
	r[3].v = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x31));
}
#endif
template <bool Whole>
SIG_CODELET_INLINE CF4 loadCF4(const float* p)
{
	return Whole ? loadWhole(p) : loadHalves(p);
}
template <bool Whole>
SIG_CODELET_INLINE void storeCF4(float* p, CF4 a)
{
	if (Whole)
		storeWhole(p, a);
	else
		storeHalves(p, a);
}

// Constant vectors of twiddle factors are read from aligned read-only tables.
SIG_CODELET_INLINE CD2 loadConst(const double* p) { return loadWhole(p); }
SIG_CODELET_INLINE CF4 loadConst(const float* p) { return loadWhole(p); }

inline bool isAligned(const void* p, uintptr_t bytes) { return (reinterpret_cast<uintptr_t>(p) & (bytes - 1)) == 0; }

}  // namespace fftCodeletLanes
}  // namespace SIG_NS
