// Lane types and the few width-specific operations of the sine/cosine kernels, chosen per build:
// SSE2 (4 floats / 2 doubles), AVX and AVX2 (8 / 4), AVX-512 (16 / 8). Plain arithmetic is written
// with the vector types' own operators, which map one to one onto the build's instructions.
#pragma once

#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace SIG_NS
{
namespace trigvec
{
#if SIG_BUILD == 0
using VF = __m128;
using VD = __m128d;
#elif SIG_BUILD == 1 || SIG_BUILD == 2
using VF = __m256;
using VD = __m256d;
#elif SIG_BUILD == 3
using VF = __m512;
using VD = __m512d;
#else
#error "SIG_BUILD must be 0, 1, 2 or 3"
#endif

constexpr int kLanesF = sizeof(VF) / sizeof(float);
constexpr int kLanesD = sizeof(VD) / sizeof(double);

// Integer views of the lanes: comparison results, sign bits and bit masks; VU carries the exact
// integer products of the reduction in 64-bit lanes.
typedef int32_t VFI __attribute__((vector_size(sizeof(VF))));
typedef int64_t VDI __attribute__((vector_size(sizeof(VD))));
typedef uint64_t VU __attribute__((vector_size(sizeof(VD))));

inline VF loadF(const float* p)
{
	VF v;
	std::memcpy(&v, p, sizeof v);
	return v;
}
inline VD loadD(const double* p)
{
	VD v;
	std::memcpy(&v, p, sizeof v);
	return v;
}
inline void storeF(float* p, VF v) { std::memcpy(p, &v, sizeof v); }
inline void storeD(double* p, VD v) { std::memcpy(p, &v, sizeof v); }

inline VF splatF(float v)
{
#if SIG_BUILD == 0
	return _mm_set1_ps(v);
#elif SIG_BUILD <= 2
	return _mm256_set1_ps(v);
#else
	return _mm512_set1_ps(v);
#endif
}

inline VD splatD(double v)
{
#if SIG_BUILD == 0
	return _mm_set1_pd(v);
#elif SIG_BUILD <= 2
	return _mm256_set1_pd(v);
#else
	return _mm512_set1_pd(v);
#endif
}

inline VF absF(VF x) { return (VF)((VFI)x & 0x7FFFFFFF); }
inline VD absD(VD x) { return (VD)((VDI)x & 0x7FFFFFFFFFFFFFFFLL); }
inline VFI signF(VF x) { return (VFI)x & INT32_MIN; }
inline VDI signD(VD x) { return (VDI)x & INT64_MIN; }
inline VF flipF(VF x, VFI signs) { return (VF)((VFI)x ^ signs); }
inline VD flipD(VD x, VDI signs) { return (VD)((VDI)x ^ signs); }
// Clears the low bits of each encoding: the head of a head/tail split.
inline VF clearLowF(VF x, int bits) { return (VF)((VFI)x & (int32_t)(~0u << bits)); }
inline VD clearLowD(VD x, int bits) { return (VD)((VDI)x & (int64_t)(~0ull << bits)); }

inline bool allSetF(VFI m)
{
#if SIG_BUILD == 0
	return _mm_movemask_ps((__m128)m) == 0xF;
#elif SIG_BUILD <= 2
	return _mm256_movemask_ps((__m256)m) == 0xFF;
#else
	return _mm512_movepi32_mask((__m512i)m) == 0xFFFF;
#endif
}

inline bool allSetD(VDI m)
{
#if SIG_BUILD == 0
	return _mm_movemask_pd((__m128d)m) == 0x3;
#elif SIG_BUILD <= 2
	return _mm256_movemask_pd((__m256d)m) == 0xF;
#else
	return _mm512_movepi64_mask((__m512i)m) == 0xFF;
#endif
}

// Float lanes widened to two double vectors (low half, high half) and narrowed back.
inline void widenF(VF x, VD& lo, VD& hi)
{
#if SIG_BUILD == 0
	lo = _mm_cvtps_pd(x);
	hi = _mm_cvtps_pd(_mm_movehl_ps(x, x));
#elif SIG_BUILD <= 2
	lo = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
	hi = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
#else
	// The all-lanes masked forms: the plain ones start from an undefined register, which g++ 12 warns about.
	lo = _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_extractf32x8_ps(0xFF, x, 0));
	hi = _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_extractf32x8_ps(0xFF, x, 1));
#endif
}

inline VF narrowD(VD lo, VD hi)
{
#if SIG_BUILD == 0
	return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
#elif SIG_BUILD <= 2
	return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
#else
	return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_maskz_cvtpd_ps(0xFF, lo)), _mm512_maskz_cvtpd_ps(0xFF, hi), 1);
#endif
}

// Full 64-bit products of the low 32 bits of each lane.
inline VU mulLow32(VU a, VU b)
{
#if SIG_BUILD == 0
	return (VU)_mm_mul_epu32((__m128i)a, (__m128i)b);
#elif SIG_BUILD == 1
	__m128i lo = _mm_mul_epu32(_mm256_castsi256_si128((__m256i)a), _mm256_castsi256_si128((__m256i)b));
	__m128i hi = _mm_mul_epu32(_mm256_extractf128_si256((__m256i)a, 1), _mm256_extractf128_si256((__m256i)b, 1));
	return (VU)_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1);
#elif SIG_BUILD == 2
	return (VU)_mm256_mul_epu32((__m256i)a, (__m256i)b);
#else
	return (VU)_mm512_maskz_mul_epu32(0xFF, (__m512i)a, (__m512i)b);
#endif
}

// The encodings of the float lanes, zero-extended into 64-bit lanes (low half, high half, as widenF).
inline void widenBitsF(VF x, VU& lo, VU& hi)
{
#if SIG_BUILD == 0
	const __m128i zero = _mm_setzero_si128();
	lo = (VU)_mm_unpacklo_epi32((__m128i)x, zero);
	hi = (VU)_mm_unpackhi_epi32((__m128i)x, zero);
#elif SIG_BUILD == 1
	const __m128i zero = _mm_setzero_si128();
	__m128i a = _mm256_castsi256_si128((__m256i)x), b = _mm256_extractf128_si256((__m256i)x, 1);
	lo = (VU)_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(a, zero)), _mm_unpackhi_epi32(a, zero), 1);
	hi = (VU)_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(b, zero)), _mm_unpackhi_epi32(b, zero), 1);
#elif SIG_BUILD == 2
	lo = (VU)_mm256_cvtepu32_epi64(_mm256_castsi256_si128((__m256i)x));
	hi = (VU)_mm256_cvtepu32_epi64(_mm256_extractf128_si256((__m256i)x, 1));
#else
	lo = (VU)_mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_extracti32x8_epi32(0xFF, (__m512i)x, 0));
	hi = (VU)_mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_extracti32x8_epi32(0xFF, (__m512i)x, 1));
#endif
}

// The four columns of the float table rows selected by the low 8 bits of each lane's encoding of t:
// rows loaded whole, four at a time, and transposed.
inline void gatherRowsF(const float (*rows)[4], VF t, VF& c0, VF& c1, VF& c2, VF& c3)
{
	VFI index = (VFI)t & 255;
	__m128 quarter[kLanesF / 4][4];
	for (int q = 0; q < kLanesF / 4; ++q)
	{
		__m128 r0 = _mm_loadu_ps(rows[index[4 * q]]), r1 = _mm_loadu_ps(rows[index[4 * q + 1]]);
		__m128 r2 = _mm_loadu_ps(rows[index[4 * q + 2]]), r3 = _mm_loadu_ps(rows[index[4 * q + 3]]);
		_MM_TRANSPOSE4_PS(r0, r1, r2, r3);
		quarter[q][0] = r0;
		quarter[q][1] = r1;
		quarter[q][2] = r2;
		quarter[q][3] = r3;
	}
	VF* columns[4] = {&c0, &c1, &c2, &c3};
	for (int c = 0; c < 4; ++c)
	{
#if SIG_BUILD == 0
		*columns[c] = quarter[0][c];
#elif SIG_BUILD <= 2
		*columns[c] = _mm256_insertf128_ps(_mm256_castps128_ps256(quarter[0][c]), quarter[1][c], 1);
#else
		__m512 v = _mm512_setzero_ps();
		v = _mm512_mask_insertf32x4(v, 0xFFFF, v, quarter[0][c], 0);
		v = _mm512_mask_insertf32x4(v, 0xFFFF, v, quarter[1][c], 1);
		v = _mm512_mask_insertf32x4(v, 0xFFFF, v, quarter[2][c], 2);
		*columns[c] = _mm512_mask_insertf32x4(v, 0xFFFF, v, quarter[3][c], 3);
#endif
	}
}

#if SIG_BUILD >= 1
// Four rows of four doubles turned into four columns.
inline void transposeRows(const double* p0, const double* p1, const double* p2, const double* p3, __m256d& c0,
                          __m256d& c1, __m256d& c2, __m256d& c3)
{
	__m256d r0 = _mm256_loadu_pd(p0), r1 = _mm256_loadu_pd(p1);
	__m256d r2 = _mm256_loadu_pd(p2), r3 = _mm256_loadu_pd(p3);
	__m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
	__m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
	c0 = _mm256_permute2f128_pd(t0, t2, 0x20);
	c1 = _mm256_permute2f128_pd(t1, t3, 0x20);
	c2 = _mm256_permute2f128_pd(t0, t2, 0x31);
	c3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}
#endif

// The four columns of the table rows selected by the low 9 bits of each lane's encoding of t. Rows
// are loaded whole and transposed: cheaper than four gathers, which microcode mitigations make slow.
inline void gatherRowsD(const double (*rows)[4], VD t, VD& c0, VD& c1, VD& c2, VD& c3)
{
	VDI index = (VDI)t & 511;
#if SIG_BUILD == 0
	const double* r0 = rows[index[0]];
	const double* r1 = rows[index[1]];
	__m128d a0 = _mm_loadu_pd(r0), b0 = _mm_loadu_pd(r0 + 2);
	__m128d a1 = _mm_loadu_pd(r1), b1 = _mm_loadu_pd(r1 + 2);
	c0 = _mm_unpacklo_pd(a0, a1);
	c1 = _mm_unpackhi_pd(a0, a1);
	c2 = _mm_unpacklo_pd(b0, b1);
	c3 = _mm_unpackhi_pd(b0, b1);
#elif SIG_BUILD <= 2
	transposeRows(rows[index[0]], rows[index[1]], rows[index[2]], rows[index[3]], c0, c1, c2, c3);
#else
	__m256d lo[4], hi[4];
	transposeRows(rows[index[0]], rows[index[1]], rows[index[2]], rows[index[3]], lo[0], lo[1], lo[2], lo[3]);
	transposeRows(rows[index[4]], rows[index[5]], rows[index[6]], rows[index[7]], hi[0], hi[1], hi[2], hi[3]);
	VD* columns[4] = {&c0, &c1, &c2, &c3};
	const __m512d zero = _mm512_setzero_pd();
	for (int c = 0; c < 4; ++c)
		*columns[c] = _mm512_mask_insertf64x4(zero, 0xFF, _mm512_mask_insertf64x4(zero, 0xFF, zero, lo[c], 0), hi[c], 1);
#endif
}
} // namespace trigvec
} // namespace SIG_NS
