// Lane types of the direct-form FIR kernels: the eight-float and four-double lanes of the FFT passes,
// a four-float lane, and the few extra steps the kernels need. Each lane does the same IEEE
// operation in every build, so the kernels give the same bits whatever the processor level.
#pragma once

#include <cstdint>
#include <cstring>

#include "signal/primitives/fft/sigFftLanes.h"

#ifndef SIG_BUILD
#error "sigFirLanes.h belongs to the per-build sources"
#endif

namespace SIG_NS
{
namespace firLanes
{

using fftLanes::D4;
using fftLanes::F8;

struct F4
{
	__m128 v;
};
SIG_FFT_INLINE F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
SIG_FFT_INLINE F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }

// Loads and splats chosen by the lane type, so one block template serves several widths.
template <class V>
V loadU(const float* p);
template <>
SIG_FFT_INLINE F8 loadU<F8>(const float* p)
{
	return fftLanes::loadU(p);
}
template <>
SIG_FFT_INLINE F4 loadU<F4>(const float* p)
{
	return {_mm_loadu_ps(p)};
}
template <class V>
V splat(float x);
template <>
SIG_FFT_INLINE F8 splat<F8>(float x)
{
	return fftLanes::splat(x);
}
template <>
SIG_FFT_INLINE F4 splat<F4>(float x)
{
	return {_mm_set1_ps(x)};
}
using fftLanes::loadU;
using fftLanes::splat;
using fftLanes::storeU;
SIG_FFT_INLINE void storeU(float* p, F4 a) { _mm_storeu_ps(p, a.v); }

template <class V>
inline constexpr int kWidth = sizeof(V) / 4;
template <>
inline constexpr int kWidth<D4> = 4;

// Two adjacent doubles in both halves: (p[0], p[1], p[0], p[1]).
SIG_FFT_INLINE D4 loadPairTwice(const double* p)
{
#if SIG_BUILD == 0
	const __m128d v = _mm_loadu_pd(p);
	return {v, v};
#else
	return {_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p))};
#endif
}

// Sums of adjacent lanes, interleaved: (e0 + e1, o0 + o1, e2 + e3, o2 + o3).
SIG_FFT_INLINE D4 addAdjacentPairs(D4 e, D4 o)
{
#if SIG_BUILD == 0
	return {_mm_add_pd(_mm_unpacklo_pd(e.lo, o.lo), _mm_unpackhi_pd(e.lo, o.lo)),
	        _mm_add_pd(_mm_unpacklo_pd(e.hi, o.hi), _mm_unpackhi_pd(e.hi, o.hi))};
#else
	return {_mm256_hadd_pd(e.v, o.v)};
#endif
}

// Scalar element access that tolerates arrays off their natural alignment (the kernels have
// paths for such callers).
SIG_FFT_INLINE float ld(const float* p)
{
	float v;
	std::memcpy(&v, p, sizeof v);
	return v;
}
SIG_FFT_INLINE double ld(const double* p)
{
	double v;
	std::memcpy(&v, p, sizeof v);
	return v;
}
SIG_FFT_INLINE void st(float* p, float v) { std::memcpy(p, &v, sizeof v); }
SIG_FFT_INLINE void st(double* p, double v) { std::memcpy(p, &v, sizeof v); }

inline uintptr_t addressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

} // namespace firLanes
} // namespace SIG_NS
