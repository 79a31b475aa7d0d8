// Element-wise arithmetic and float/double conversion. Each output element is one IEEE operation
// on the inputs of the same index, so the vector blocks and the scalar head and tail give the
// same bits, and every build gives the same bits as the others.
#include "signal/primitives/vector/sigElementwise.h"

#include "signal/primitives/vector/sigLanes.h"
#include "signal/primitives/vector/sigTypedMemory.h"

#include <algorithm>
#include <cstdint>

namespace SIG_NS
{
namespace
{

using namespace lanes;

template <typename T>
inline sigStatus checkUnary(const T* src, const T* dst, int len)
{
	if (!src || !dst)
		return sigErrNullPointer;
	return len < 1 ? sigErrBadLength : sigOk;
}

template <typename T>
inline sigStatus checkBinary(const T* src1, const T* src2, const T* dst, int len)
{
	if (!src1 || !src2 || !dst)
		return sigErrNullPointer;
	return len < 1 ? sigErrBadLength : sigOk;
}

// The vector maximum returns its second operand unless the first is strictly greater (NaN and
// equal zeros included), which is exactly this comparison.
template <typename T>
inline T maxEvery(T a, T b)
{
	return a > b ? a : b;
}

template <typename T>
sigStatus absImpl(const T* src, T* dst, int len)
{
	if (sigStatus st = checkUnary(src, dst, len))
		return st;
	runUnary(src, dst, len, [](T x) { return bitAbs(x); }, [](auto v) { return vAbs(v); });
	return sigOk;
}

template <typename T>
sigStatus addImpl(const T* src1, const T* src2, T* dst, int len)
{
	if (sigStatus st = checkBinary(src1, src2, dst, len))
		return st;
	runBinary(src1, src2, dst, len, [](T a, T b) { return a + b; }, [](auto a, auto b) { return vAdd(a, b); });
	return sigOk;
}

template <typename T>
sigStatus mulImpl(const T* src1, const T* src2, T* dst, int len)
{
	if (sigStatus st = checkBinary(src1, src2, dst, len))
		return st;
	runBinary(src1, src2, dst, len, [](T a, T b) { return a * b; }, [](auto a, auto b) { return vMul(a, b); });
	return sigOk;
}

template <typename T>
sigStatus maxEveryImpl(const T* src1, const T* src2, T* dst, int len)
{
	if (!src1 || !src2 || !dst)
		return sigErrNullPointer;
	// Negative lengths are refused like zero: the count is used as a loop bound and as a size.
	if (len < 1)
		return sigErrBadLength;
	runBinary(src1, src2, dst, len, [](T a, T b) { return maxEvery(a, b); }, [](auto a, auto b) { return vMax(a, b); });
	return sigOk;
}

template <typename T>
sigStatus sqrImpl(const T* src, T* dst, int len)
{
	if (sigStatus st = checkUnary(src, dst, len))
		return st;
	runUnary(src, dst, len, [](T x) { return x * x; }, [](auto v) { return vMul(v, v); });
	return sigOk;
}

template <typename T>
sigStatus mulConstImpl(const T* src, T* dst, int len, T factor)
{
	if (sigStatus st = checkUnary(src, dst, len))
		return st;
	// Exact factors keep the bits: 1 copies (NaN payloads survive), +-0 clears even Inf and NaN.
	if (factor == T(1))
		return sigCopy(src, dst, len);
	if (factor == T(0))
		return sigZero(dst, len);
	const auto f = vSplat(factor);
	runUnary(src, dst, len, [factor](T x) { return x * factor; }, [f](auto v) { return vMul(v, f); });
	return sigOk;
}

// ---- squaring of floats: masked head and tail, non-temporal stores for large arrays ----------

#if SIG_BUILD >= 3
inline __mmask16 laneRange(int from, int to) // lanes from .. to-1
{
	return __mmask16(((1u << to) - 1u) & ~((1u << from) - 1u));
}
inline void sqrMasked(const float* src, float* dst, int from, int to)
{
	__mmask16 m = laneRange(from, to);
	__m512 v = _mm512_maskz_loadu_ps(m, src);
	_mm512_mask_store_ps(dst, m, _mm512_mul_ps(v, v));
}
#elif SIG_BUILD >= 1
inline __m256i laneRange(int from, int to)
{
	const __m256i idx = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
	__m128i lo = _mm_set1_epi32(from - 1);
	__m128i hi = _mm_set1_epi32(to);
	// AVX without AVX2 has no 256-bit integer compares: build the mask from two halves.
	__m128i idxLo = _mm256_castsi256_si128(idx);
	__m128i idxHi = _mm256_extractf128_si256(idx, 1);
	__m128i mLo = _mm_and_si128(_mm_cmpgt_epi32(idxLo, lo), _mm_cmplt_epi32(idxLo, hi));
	__m128i mHi = _mm_and_si128(_mm_cmpgt_epi32(idxHi, lo), _mm_cmplt_epi32(idxHi, hi));
	return _mm256_insertf128_si256(_mm256_castsi128_si256(mLo), mHi, 1);
}
inline void sqrMasked(const float* src, float* dst, int from, int to)
{
	__m256i m = laneRange(from, to);
	__m256 v = _mm256_maskload_ps(src, m);
	_mm256_maskstore_ps(dst, m, _mm256_mul_ps(v, v));
}
#endif

template <bool Stream>
inline void sqrBlocks(const float* src, float* dst, int& i, int len, bool prefetch)
{
	constexpr int n = kLanes<float>;
	for (; i + 2 * n <= len; i += 2 * n)
	{
		if (prefetch)
			_mm_prefetch(reinterpret_cast<const char*>(src + i) + 256, _MM_HINT_T0);
		VecF a = vLoad(src + i);
		VecF b = vLoad(src + i + n);
		a = vMul(a, a);
		b = vMul(b, b);
		if constexpr (Stream)
		{
			vStream(dst + i, a);
			vStream(dst + i + n, b);
		}
		else
		{
			vStore(dst + i, a);
			vStore(dst + i + n, b);
		}
	}
}

} // namespace

sigStatus sigAbsF32(const float* src, float* dst, int len) { return absImpl(src, dst, len); }
sigStatus sigAbsF64(const double* src, double* dst, int len) { return absImpl(src, dst, len); }

sigStatus sigAddF32(const float* src1, const float* src2, float* dst, int len)
{
	return addImpl(src1, src2, dst, len);
}
sigStatus sigAddF64(const double* src1, const double* src2, double* dst, int len)
{
	return addImpl(src1, src2, dst, len);
}

sigStatus sigMulF32(const float* src1, const float* src2, float* dst, int len)
{
	return mulImpl(src1, src2, dst, len);
}
sigStatus sigMulF64(const double* src1, const double* src2, double* dst, int len)
{
	return mulImpl(src1, src2, dst, len);
}

sigStatus sigMaxEveryF32(const float* src1, const float* src2, float* dst, int len)
{
	return maxEveryImpl(src1, src2, dst, len);
}
sigStatus sigMaxEveryF64(const double* src1, const double* src2, double* dst, int len)
{
	return maxEveryImpl(src1, src2, dst, len);
}

sigStatus sigMulConstF32(const float* src, float* dst, int len, float factor)
{
	return mulConstImpl(src, dst, len, factor);
}
sigStatus sigMulConstF64(const double* src, double* dst, int len, double factor)
{
	return mulConstImpl(src, dst, len, factor);
}

sigStatus sigSqrF64(const double* src, double* dst, int len) { return sqrImpl(src, dst, len); }

sigStatus sigSqrF32(const float* src, float* dst, int len)
{
	if (sigStatus st = checkUnary(src, dst, len))
		return st;
	if (len < kShortLen || !isAlignedTo(dst, sizeof(float)))
	{
		for (int i = 0; i < len; ++i)
			dst[i] = src[i] * src[i];
		return sigOk;
	}
	// Source and destination together beyond 4 MiB would only evict the caller's working set.
	const bool stream = len > 524288 && dst != src;
	const bool prefetch = len > 4096;
	int i = 0;
	const int head = headCount(dst);
#if SIG_BUILD >= 1
	constexpr int n = kLanes<float>;
	if (head > 0)
	{
		const int skip = n - head; // lanes of the aligned block that lie before dst
		sqrMasked(src - skip, dst - skip, skip, n);
		i = head;
	}
#else
	for (; i < head; ++i)
		dst[i] = src[i] * src[i];
#endif
	if (stream)
		sqrBlocks<true>(src, dst, i, len, prefetch);
	else
		sqrBlocks<false>(src, dst, i, len, prefetch);
#if SIG_BUILD >= 1
	if (i + n <= len)
	{
		sqrMasked(src + i, dst + i, 0, n);
		i += n;
	}
	if (i < len)
		sqrMasked(src + i, dst + i, 0, len - i);
#else
	for (; i < len; ++i)
		dst[i] = src[i] * src[i];
#endif
	if (stream)
		_mm_sfence();
	return sigOk;
}

// ---- conversions ------------------------------------------------------------------------------

namespace
{

constexpr double kFloatMax = 3.4028234663852886e38;

// Clamp first, then round: values beyond the float range give the largest finite float, never an
// infinity. The operand order makes a NaN pass both steps, as the vector min/max do.
inline float narrowClamped(double x)
{
	double y = kFloatMax < x ? kFloatMax : x;
	y = -kFloatMax > y ? -kFloatMax : y;
	return float(y);
}

#if SIG_BUILD >= 3
constexpr int kWidenLanes = 8;
inline void widenBlock(const float* src, double* dst) { _mm512_store_pd(dst, _mm512_cvtps_pd(_mm256_loadu_ps(src))); }
constexpr int kNarrowLanes = 16;
inline __m256 narrowHalf(const double* src)
{
	__m512d x = _mm512_loadu_pd(src);
	x = _mm512_max_pd(_mm512_set1_pd(-kFloatMax), _mm512_min_pd(_mm512_set1_pd(kFloatMax), x));
	return _mm512_cvtpd_ps(x);
}
inline void narrowBlock(const double* src, float* dst)
{
	__m512 r = _mm512_insertf32x8(_mm512_castps256_ps512(narrowHalf(src)), narrowHalf(src + 8), 1);
	_mm512_store_ps(dst, r);
}
#elif SIG_BUILD >= 1
constexpr int kWidenLanes = 4;
inline void widenBlock(const float* src, double* dst) { _mm256_store_pd(dst, _mm256_cvtps_pd(_mm_loadu_ps(src))); }
constexpr int kNarrowLanes = 8;
inline __m128 narrowHalf(const double* src)
{
	__m256d x = _mm256_loadu_pd(src);
	x = _mm256_max_pd(_mm256_set1_pd(-kFloatMax), _mm256_min_pd(_mm256_set1_pd(kFloatMax), x));
	return _mm256_cvtpd_ps(x);
}
inline void narrowBlock(const double* src, float* dst)
{
	_mm256_store_ps(dst, _mm256_insertf128_ps(_mm256_castps128_ps256(narrowHalf(src)), narrowHalf(src + 4), 1));
}
#else
constexpr int kWidenLanes = 2;
inline void widenBlock(const float* src, double* dst)
{
	__m128 x = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)));
	_mm_store_pd(dst, _mm_cvtps_pd(x));
}
constexpr int kNarrowLanes = 4;
inline __m128 narrowHalf(const double* src)
{
	__m128d x = _mm_loadu_pd(src);
	x = _mm_max_pd(_mm_set1_pd(-kFloatMax), _mm_min_pd(_mm_set1_pd(kFloatMax), x));
	return _mm_cvtpd_ps(x);
}
inline void narrowBlock(const double* src, float* dst)
{
	_mm_store_ps(dst, _mm_movelh_ps(narrowHalf(src), narrowHalf(src + 2)));
}
#endif

// The conversions read one type and write the other; dst decides the alignment.
template <int Lanes, typename S, typename D, typename Scalar, typename Block>
inline void runConvert(const S* src, D* dst, int len, Scalar scalar, Block block)
{
	int i = 0;
	if (len >= kShortLen && isAlignedTo(dst, sizeof(D)))
	{
		const int head = std::min(headCount(dst), len);
		for (; i < head; ++i)
			dst[i] = scalar(src[i]);
		for (; i + 2 * Lanes <= len; i += 2 * Lanes)
		{
			block(src + i, dst + i);
			block(src + i + Lanes, dst + i + Lanes);
		}
		if (i + Lanes <= len)
		{
			block(src + i, dst + i);
			i += Lanes;
		}
	}
	for (; i < len; ++i)
		dst[i] = scalar(src[i]);
}

} // namespace

sigStatus sigConvertF32ToF64(const float* src, double* dst, int len)
{
	if (!src || !dst)
		return sigErrNullPointer;
	if (len < 1)
		return sigErrBadLength;
	runConvert<kWidenLanes>(src, dst, len, [](float x) { return double(x); }, widenBlock);
	return sigOk;
}

sigStatus sigConvertF64ToF32(const double* src, float* dst, int len)
{
	if (!src || !dst)
		return sigErrNullPointer;
	if (len < 1)
		return sigErrBadLength;
	runConvert<kNarrowLanes>(src, dst, len, narrowClamped, narrowBlock);
	return sigOk;
}

} // namespace SIG_NS
