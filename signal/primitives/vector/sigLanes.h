// Per-build vector lanes of the element-wise kernels: one register type and its operations for
// each processor level, so a kernel is written once and compiled to SSE2, AVX or AVX-512 code.
#pragma once

// GCC 12 reports its own AVX-512 "undefined register" idiom as maybe-uninitialized at -Wall; the
// warning points into the intrinsics header, so it is silenced for that header only.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifndef SIG_BUILD
#error "sigLanes.h belongs to the per-build sources (SIG_BUILD 0..3)"
#endif

namespace SIG_NS::lanes
{

#if SIG_BUILD >= 3

using VecF = __m512;
using VecD = __m512d;
constexpr int kVecBytes = 64;

inline VecF vLoad(const float* p) { return _mm512_loadu_ps(p); }
inline VecD vLoad(const double* p) { return _mm512_loadu_pd(p); }
inline void vStore(float* p, VecF v) { _mm512_store_ps(p, v); }
inline void vStoreU(float* p, VecF v) { _mm512_storeu_ps(p, v); }
inline void vStoreU(double* p, VecD v) { _mm512_storeu_pd(p, v); }
inline void vStore(double* p, VecD v) { _mm512_store_pd(p, v); }
inline void vStream(float* p, VecF v) { _mm512_stream_ps(p, v); }
inline VecF vSplat(float x) { return _mm512_set1_ps(x); }
inline VecD vSplat(double x) { return _mm512_set1_pd(x); }
inline VecF vAdd(VecF a, VecF b) { return _mm512_add_ps(a, b); }
inline VecD vAdd(VecD a, VecD b) { return _mm512_add_pd(a, b); }
inline VecF vMul(VecF a, VecF b) { return _mm512_mul_ps(a, b); }
inline VecD vMul(VecD a, VecD b) { return _mm512_mul_pd(a, b); }
inline VecF vMax(VecF a, VecF b) { return _mm512_max_ps(a, b); }
inline VecD vMax(VecD a, VecD b) { return _mm512_max_pd(a, b); }
inline VecF vMin(VecF a, VecF b) { return _mm512_min_ps(a, b); }
inline VecD vMin(VecD a, VecD b) { return _mm512_min_pd(a, b); }
inline VecF vAbs(VecF a) { return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7fffffff))); }
inline VecD vAbs(VecD a) { return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7fffffffffffffffLL))); }

#elif SIG_BUILD >= 1

using VecF = __m256;
using VecD = __m256d;
constexpr int kVecBytes = 32;

inline VecF vLoad(const float* p) { return _mm256_loadu_ps(p); }
inline VecD vLoad(const double* p) { return _mm256_loadu_pd(p); }
inline void vStore(float* p, VecF v) { _mm256_store_ps(p, v); }
inline void vStoreU(float* p, VecF v) { _mm256_storeu_ps(p, v); }
inline void vStoreU(double* p, VecD v) { _mm256_storeu_pd(p, v); }
inline void vStore(double* p, VecD v) { _mm256_store_pd(p, v); }
inline void vStream(float* p, VecF v) { _mm256_stream_ps(p, v); }
inline VecF vSplat(float x) { return _mm256_set1_ps(x); }
inline VecD vSplat(double x) { return _mm256_set1_pd(x); }
inline VecF vAdd(VecF a, VecF b) { return _mm256_add_ps(a, b); }
inline VecD vAdd(VecD a, VecD b) { return _mm256_add_pd(a, b); }
inline VecF vMul(VecF a, VecF b) { return _mm256_mul_ps(a, b); }
inline VecD vMul(VecD a, VecD b) { return _mm256_mul_pd(a, b); }
inline VecF vMax(VecF a, VecF b) { return _mm256_max_ps(a, b); }
inline VecD vMax(VecD a, VecD b) { return _mm256_max_pd(a, b); }
inline VecF vMin(VecF a, VecF b) { return _mm256_min_ps(a, b); }
inline VecD vMin(VecD a, VecD b) { return _mm256_min_pd(a, b); }
inline VecF vAbs(VecF a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff))); }
inline VecD vAbs(VecD a) { return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL))); }

#else

using VecF = __m128;
using VecD = __m128d;
constexpr int kVecBytes = 16;

inline VecF vLoad(const float* p) { return _mm_loadu_ps(p); }
inline VecD vLoad(const double* p) { return _mm_loadu_pd(p); }
inline void vStore(float* p, VecF v) { _mm_store_ps(p, v); }
inline void vStoreU(float* p, VecF v) { _mm_storeu_ps(p, v); }
inline void vStoreU(double* p, VecD v) { _mm_storeu_pd(p, v); }
inline void vStore(double* p, VecD v) { _mm_store_pd(p, v); }
inline void vStream(float* p, VecF v) { _mm_stream_ps(p, v); }
inline VecF vSplat(float x) { return _mm_set1_ps(x); }
inline VecD vSplat(double x) { return _mm_set1_pd(x); }
inline VecF vAdd(VecF a, VecF b) { return _mm_add_ps(a, b); }
inline VecD vAdd(VecD a, VecD b) { return _mm_add_pd(a, b); }
inline VecF vMul(VecF a, VecF b) { return _mm_mul_ps(a, b); }
inline VecD vMul(VecD a, VecD b) { return _mm_mul_pd(a, b); }
inline VecF vMax(VecF a, VecF b) { return _mm_max_ps(a, b); }
inline VecD vMax(VecD a, VecD b) { return _mm_max_pd(a, b); }
inline VecF vMin(VecF a, VecF b) { return _mm_min_ps(a, b); }
inline VecD vMin(VecD a, VecD b) { return _mm_min_pd(a, b); }
inline VecF vAbs(VecF a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
inline VecD vAbs(VecD a) { return _mm_and_pd(a, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL))); }

#endif

template <typename T>
constexpr int kLanes = kVecBytes / int(sizeof(T));

inline bool isAlignedTo(const void* p, uintptr_t bytes)
{
	return (reinterpret_cast<uintptr_t>(p) & (bytes - 1)) == 0;
}

// Elements to handle one by one before p reaches the vector alignment; p must be element-aligned.
template <typename T>
inline int headCount(const T* p)
{
	uintptr_t mis = reinterpret_cast<uintptr_t>(p) & uintptr_t(kVecBytes - 1);
	return mis == 0 ? 0 : int((uintptr_t(kVecBytes) - mis) / sizeof(T));
}

// Scalar twins of the lane operations; they give the bits of the vector instructions.
inline float bitAbs(float x)
{
	uint32_t u;
	std::memcpy(&u, &x, 4);
	u &= 0x7fffffffu;
	std::memcpy(&x, &u, 4);
	return x;
}

inline double bitAbs(double x)
{
	uint64_t u;
	std::memcpy(&u, &x, 8);
	u &= 0x7fffffffffffffffull;
	std::memcpy(&x, &u, 8);
	return x;
}

// ---- loop frames shared by the element-wise kernels ----

// Below this many elements the whole array goes element by element.
constexpr int kShortLen = 16;

// Head element by element until dst is vector-aligned, then blocks of two vectors (loads may be
// unaligned, stores are aligned), one more vector if it fits, and the tail element by element.
template <typename T, typename Scalar, typename Vector>
inline void runUnary(const T* src, T* dst, int len, Scalar scalar, Vector vector)
{
	constexpr int n = kLanes<T>;
	int i = 0;
	if (len >= kShortLen && isAlignedTo(dst, sizeof(T)))
	{
		const int head = std::min(headCount(dst), len);
		for (; i < head; ++i)
			dst[i] = scalar(src[i]);
		for (; i + 2 * n <= len; i += 2 * n)
		{
			auto a = vLoad(src + i);
			auto b = vLoad(src + i + n);
			vStore(dst + i, vector(a));
			vStore(dst + i + n, vector(b));
		}
		if (i + n <= len)
		{
			vStore(dst + i, vector(vLoad(src + i)));
			i += n;
		}
	}
	for (; i < len; ++i)
		dst[i] = scalar(src[i]);
}

template <typename T, typename Scalar, typename Vector>
inline void runBinary(const T* src1, const T* src2, T* dst, int len, Scalar scalar, Vector vector)
{
	constexpr int n = kLanes<T>;
	int i = 0;
	if (len >= kShortLen && isAlignedTo(dst, sizeof(T)))
	{
		const int head = std::min(headCount(dst), len);
		for (; i < head; ++i)
			dst[i] = scalar(src1[i], src2[i]);
		for (; i + 2 * n <= len; i += 2 * n)
		{
			auto a = vector(vLoad(src1 + i), vLoad(src2 + i));
			auto b = vector(vLoad(src1 + i + n), vLoad(src2 + i + n));
			vStore(dst + i, a);
			vStore(dst + i + n, b);
		}
		if (i + n <= len)
		{
			vStore(dst + i, vector(vLoad(src1 + i), vLoad(src2 + i)));
			i += n;
		}
	}
	for (; i < len; ++i)
		dst[i] = scalar(src1[i], src2[i]);
}

} // namespace SIG_NS::lanes
