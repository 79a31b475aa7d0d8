// Up- and down-sampling by an integer factor without filtering. Samples move as bits (shuffles,
// gathers and plain stores, no arithmetic), so signed zeros and NaN payloads pass unchanged.
#include "signal/primitives/vector/sigSampling.h"

#include "signal/primitives/vector/sigLanes.h"
#include "signal/primitives/vector/sigTypedMemory.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace SIG_NS
{
namespace
{

using namespace lanes;

// Up-sampling zero-fills each chunk's output and then places its samples, so the destination is
// swept twice per chunk while it is still in cache rather than twice over its whole length.
constexpr int kUpChunk = 4096;

// Down-sampling by 3 and more below this many input samples takes the plain loop.
constexpr int kDownPlainBelow = 48;

// Output pairs (x, 0) for phase 0 and (0, x) for phase 1, a vector of inputs at a time.
void upByTwo(const float* src, float* dst, int n, int phase)
{
	constexpr int lanes = kLanes<float>;
	int i = 0;
#if SIG_BUILD >= 3
	const __m512i idxLo = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
	const __m512i idxHi = _mm512_add_epi32(idxLo, _mm512_set1_epi32(8));
	const __mmask16 keep = phase == 0 ? __mmask16(0x5555) : __mmask16(0xaaaa);
	for (; i + lanes <= n; i += lanes)
	{
		__m512 x = _mm512_loadu_ps(src + i);
		_mm512_storeu_ps(dst + 2 * i, _mm512_maskz_permutexvar_ps(keep, idxLo, x));
		_mm512_storeu_ps(dst + 2 * i + lanes, _mm512_maskz_permutexvar_ps(keep, idxHi, x));
	}
#elif SIG_BUILD >= 1
	const __m256 z = _mm256_setzero_ps();
	for (; i + lanes <= n; i += lanes)
	{
		__m256 x = _mm256_loadu_ps(src + i);
		__m256 lo = phase == 0 ? _mm256_unpacklo_ps(x, z) : _mm256_unpacklo_ps(z, x);
		__m256 hi = phase == 0 ? _mm256_unpackhi_ps(x, z) : _mm256_unpackhi_ps(z, x);
		_mm256_storeu_ps(dst + 2 * i, _mm256_permute2f128_ps(lo, hi, 0x20));
		_mm256_storeu_ps(dst + 2 * i + lanes, _mm256_permute2f128_ps(lo, hi, 0x31));
	}
#else
	const __m128 z = _mm_setzero_ps();
	for (; i + lanes <= n; i += lanes)
	{
		__m128 x = _mm_loadu_ps(src + i);
		_mm_storeu_ps(dst + 2 * i, phase == 0 ? _mm_unpacklo_ps(x, z) : _mm_unpacklo_ps(z, x));
		_mm_storeu_ps(dst + 2 * i + lanes, phase == 0 ? _mm_unpackhi_ps(x, z) : _mm_unpackhi_ps(z, x));
	}
#endif
	for (; i < n; ++i)
	{
		dst[2 * i + phase] = src[i];
		dst[2 * i + 1 - phase] = 0.0f;
	}
}

void upByFactor(const float* src, float* dst, int n, int factor, int phase)
{
	while (n > 0)
	{
		const int chunk = std::min(n, kUpChunk);
		sigZero(dst, chunk * factor);
		float* out = dst + phase;
		for (int i = 0; i < chunk; ++i)
			out[size_t(i) * size_t(factor)] = src[i];
		src += chunk;
		dst += size_t(chunk) * size_t(factor);
		n -= chunk;
	}
}

// dst[i] = s[2i] for i < m, where s holds at least 2m - 1 samples.
void downByTwo(const float* s, float* dst, int m)
{
	constexpr int lanes = kLanes<float>;
	const int64_t avail = 2 * int64_t(m) - 1;
	int i = 0;
#if SIG_BUILD >= 3
	const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
	for (; 2 * int64_t(i + lanes) <= avail; i += lanes)
	{
		__m512 a = _mm512_loadu_ps(s + 2 * i);
		__m512 b = _mm512_loadu_ps(s + 2 * i + lanes);
		_mm512_storeu_ps(dst + i, _mm512_permutex2var_ps(a, even, b));
	}
#elif SIG_BUILD >= 1
	for (; 2 * int64_t(i + lanes) <= avail; i += lanes)
	{
		__m256 a = _mm256_loadu_ps(s + 2 * i);
		__m256 b = _mm256_loadu_ps(s + 2 * i + lanes);
		__m256 lo = _mm256_permute2f128_ps(a, b, 0x20);
		__m256 hi = _mm256_permute2f128_ps(a, b, 0x31);
		_mm256_storeu_ps(dst + i, _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
	}
#else
	for (; 2 * int64_t(i + lanes) <= avail; i += lanes)
	{
		__m128 a = _mm_loadu_ps(s + 2 * i);
		__m128 b = _mm_loadu_ps(s + 2 * i + lanes);
		_mm_storeu_ps(dst + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
	}
#endif
	for (; i < m; ++i)
		dst[i] = s[2 * size_t(i)];
}

// dst[i] = s[i * factor] for i < m, factor 3 or more.
void downByFactor(const float* s, float* dst, int m, int factor)
{
	int i = 0;
#if SIG_BUILD >= 2
	constexpr int lanes = kLanes<float>;
	// Lane offsets must fit the gather's 32-bit indices.
	if (factor <= INT_MAX / lanes)
	{
#if SIG_BUILD >= 3
		const __m512i offsets = _mm512_mullo_epi32(
			_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_epi32(factor));
		for (; i + lanes <= m; i += lanes)
			_mm512_storeu_ps(dst + i, _mm512_i32gather_ps(offsets, s + size_t(i) * size_t(factor), 4));
#else
		const __m256i offsets =
			_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(factor));
		for (; i + lanes <= m; i += lanes)
			_mm256_storeu_ps(dst + i, _mm256_i32gather_ps(s + size_t(i) * size_t(factor), offsets, 4));
#endif
	}
#else
	// No gather below AVX2: four independent strided loads per step keep the loads in flight.
	for (; i + 4 <= m; i += 4)
	{
		const float* p = s + size_t(i) * size_t(factor);
		float a = p[0];
		float b = p[size_t(factor)];
		float c = p[2 * size_t(factor)];
		float d = p[3 * size_t(factor)];
		dst[i] = a;
		dst[i + 1] = b;
		dst[i + 2] = c;
		dst[i + 3] = d;
	}
#endif
	for (; i < m; ++i)
		dst[i] = s[size_t(i) * size_t(factor)];
}

inline sigStatus checkSampling(const float* src, int srcLen, const float* dst, const int* pDstLen, int factor,
	const int* pPhase)
{
	if (!src || !dst || !pDstLen || !pPhase)
		return sigErrNullPointer;
	if (srcLen <= 0)
		return sigErrBadLength;
	if (factor < 1)
		return sigErrBadFactor;
	if (*pPhase < 0 || *pPhase >= factor)
		return sigErrBadPhase;
	return sigOk;
}

} // namespace

sigStatus sigSampleUpF32(const float* src, int srcLen, float* dst, int* pDstLen, int factor, int* pPhase)
{
	if (sigStatus st = checkSampling(src, srcLen, dst, pDstLen, factor, pPhase))
		return st;
	// The output length must be representable: a wrapped product would under-report the bytes
	// written and send the chunk loop past the caller's buffer.
	if (int64_t(srcLen) * factor > INT_MAX)
		return sigErrBadLength;
	const int phase = *pPhase;
	*pDstLen = srcLen * factor;
	if (factor == 1)
		return sigCopyF32(src, dst, srcLen);
	if (factor == 2)
		upByTwo(src, dst, srcLen, phase);
	else
		upByFactor(src, dst, srcLen, factor, phase);
	return sigOk;
}

sigStatus sigSampleDownF32(const float* src, int srcLen, float* dst, int* pDstLen, int factor, int* pPhase)
{
	if (sigStatus st = checkSampling(src, srcLen, dst, pDstLen, factor, pPhase))
		return st;
	const int n = srcLen;
	const int phase = *pPhase;
	if (factor == 1)
	{
		sigCopyF32(src, dst, n);
		*pDstLen = n;
		*pPhase = 0;
		return sigOk;
	}
	if (phase >= n)
	{
		*pDstLen = 0;
		*pPhase = phase - n;
		return sigOk;
	}
	const int m = int((int64_t(n) - phase + factor - 1) / factor);
	const float* s = src + phase;
	if (factor == 2)
		downByTwo(s, dst, m);
	else if (n < kDownPlainBelow)
		for (int i = 0; i < m; ++i)
			dst[i] = s[i * factor];
	else
		downByFactor(s, dst, m, factor);
	*pDstLen = m;
	*pPhase = int(phase + int64_t(m) * factor - n);
	return sigOk;
}

} // namespace SIG_NS
