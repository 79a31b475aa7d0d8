// Vector routines of the FFT plans and FIR filters: the product of two packed real spectra, the
// in-place scaling applied after a transform, and the square root of the plan's scale.
#include "signal/primitives/vector/sigFftVector.h"

#include "signal/primitives/vector/sigLanes.h"
#include "signal/primitives/vector/sigTypedMemory.h"

#include <cstdint>

namespace SIG_NS
{
namespace
{

using namespace lanes;

// Complex product of interleaved (re, im) lanes, a = taps' spectrum, b = block's spectrum:
// re = a.re*b.re - a.im*b.im, im = a.im*b.re + a.re*b.im. Each product is rounded before the
// sum (no fused multiply-add).
#if SIG_BUILD >= 3
inline VecF cmul(VecF a, VecF b)
{
	VecF t1 = _mm512_mul_ps(a, _mm512_moveldup_ps(b));
	VecF t2 = _mm512_mul_ps(_mm512_permute_ps(a, 0xb1), _mm512_movehdup_ps(b));
	return _mm512_mask_sub_ps(_mm512_add_ps(t1, t2), __mmask16(0x5555), t1, t2);
}
inline VecD cmul(VecD a, VecD b)
{
	VecD t1 = _mm512_mul_pd(a, _mm512_movedup_pd(b));
	VecD t2 = _mm512_mul_pd(_mm512_permute_pd(a, 0x55), _mm512_permute_pd(b, 0xff));
	return _mm512_mask_sub_pd(_mm512_add_pd(t1, t2), __mmask8(0x55), t1, t2);
}
#elif SIG_BUILD >= 1
inline VecF cmul(VecF a, VecF b)
{
	VecF t1 = _mm256_mul_ps(a, _mm256_moveldup_ps(b));
	VecF t2 = _mm256_mul_ps(_mm256_permute_ps(a, 0xb1), _mm256_movehdup_ps(b));
	return _mm256_addsub_ps(t1, t2);
}
inline VecD cmul(VecD a, VecD b)
{
	VecD t1 = _mm256_mul_pd(a, _mm256_movedup_pd(b));
	VecD t2 = _mm256_mul_pd(_mm256_permute_pd(a, 0x5), _mm256_permute_pd(b, 0xf));
	return _mm256_addsub_pd(t1, t2);
}
#else
inline VecF cmul(VecF a, VecF b)
{
	VecF t1 = _mm_mul_ps(a, _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0)));
	VecF t2 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1)));
	// SSE2 has no add-subtract: take the real lanes from the difference, the imaginary from the sum.
	const VecF realLanes = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, 0));
	return _mm_or_ps(_mm_and_ps(realLanes, _mm_sub_ps(t1, t2)), _mm_andnot_ps(realLanes, _mm_add_ps(t1, t2)));
}
inline VecD cmul(VecD a, VecD b)
{
	VecD t1 = _mm_mul_pd(a, _mm_unpacklo_pd(b, b));
	VecD t2 = _mm_mul_pd(_mm_shuffle_pd(a, a, 1), _mm_unpackhi_pd(b, b));
	return _mm_move_sd(_mm_add_pd(t1, t2), _mm_sub_pd(t1, t2));
}
#endif

// One complex pair in the low lanes of an SSE register, for the tail. Written with intrinsics: the
// compiler's own vectorising of a scalar tail would merge it into a fused multiply-add-subtract.
inline __m128d cmulPair(__m128d a, __m128d b)
{
	__m128d t1 = _mm_mul_pd(a, _mm_unpacklo_pd(b, b));
	__m128d t2 = _mm_mul_pd(_mm_shuffle_pd(a, a, 1), _mm_unpackhi_pd(b, b));
#if SIG_BUILD >= 1
	return _mm_addsub_pd(t1, t2);
#else
	return _mm_move_sd(_mm_add_pd(t1, t2), _mm_sub_pd(t1, t2));
#endif
}

inline __m128 cmulPair(__m128 a, __m128 b)
{
	__m128 t1 = _mm_mul_ps(a, _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0)));
	__m128 t2 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1)));
#if SIG_BUILD >= 1
	return _mm_addsub_ps(t1, t2);
#else
	const __m128 realLanes = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, 0));
	return _mm_or_ps(_mm_and_ps(realLanes, _mm_sub_ps(t1, t2)), _mm_andnot_ps(realLanes, _mm_add_ps(t1, t2)));
#endif
}

inline void cmulPairInPlace(const double* a, double* b)
{
	_mm_storeu_pd(b, cmulPair(_mm_loadu_pd(a), _mm_loadu_pd(b)));
}

inline void cmulPairInPlace(const float* a, float* b)
{
	// 8-byte moves that need only float alignment.
	__m128 va = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
	__m128 vb = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
	_mm_storel_epi64(reinterpret_cast<__m128i*>(b), _mm_castps_si128(cmulPair(va, vb)));
}

template <typename T>
sigStatus mulPackedImpl(const T* src, T* srcDst, int len)
{
	if (!src || !srcDst)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	srcDst[0] = srcDst[0] * src[0];
	int first = 1;
	if ((len & 1) == 0)
	{
		srcDst[1] = srcDst[1] * src[1];
		first = 2;
	}
	const T* a = src + first;
	T* b = srcDst + first;
	const int values = len - first; // an even count: (re, im) pairs
	constexpr int n = kLanes<T>;
	int i = 0;
	for (; i + 2 * n <= values; i += 2 * n)
	{
		auto r0 = cmul(vLoad(a + i), vLoad(b + i));
		auto r1 = cmul(vLoad(a + i + n), vLoad(b + i + n));
		vStoreU(b + i, r0);
		vStoreU(b + i + n, r1);
	}
	for (; i + n <= values; i += n)
		vStoreU(b + i, cmul(vLoad(a + i), vLoad(b + i)));
	for (; i < values; i += 2)
		cmulPairInPlace(a + i, b + i);
	return sigOk;
}

template <typename T>
sigStatus mulConstInPlaceImpl(T* srcDst, int len, T factor)
{
	if (!srcDst)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	if (factor == T(1))
		return sigOk;
	if (factor == T(0))
		return sigZero(srcDst, len);
	const auto f = vSplat(factor);
	runUnary(srcDst, srcDst, len, [factor](T x) { return factor * x; }, [f](auto v) { return vMul(f, v); });
	return sigOk;
}

} // namespace

sigStatus sigMulPackedF32(const float* src, float* srcDst, int len) { return mulPackedImpl(src, srcDst, len); }
sigStatus sigMulPackedF64(const double* src, double* srcDst, int len) { return mulPackedImpl(src, srcDst, len); }

sigStatus sigMulConstInPlaceF32(float* srcDst, int len, float factor)
{
	return mulConstInPlaceImpl(srcDst, len, factor);
}
sigStatus sigMulConstInPlaceF64(double* srcDst, int len, double factor)
{
	return mulConstInPlaceImpl(srcDst, len, factor);
}

// The hardware square root is the IEEE one: correctly rounded, -0 for -0, a NaN returned quieted
// with its payload, and the default NaN with the invalid flag for any other negative argument.
double sigSqrtF64(double x)
{
	__m128d v = _mm_set_sd(x);
	return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
}

} // namespace SIG_NS
