// Forward and inverse real FFT of one build: argument checks, the complex transform of half the
// length chosen by the plan's order (codelets, radix passes or the large-order stage), scaling and
// the real split step between the half-length complex spectrum and the packed real spectrum.
#include "signal/primitives/fft/sigFftLanes.h"
#include "signal/primitives/fft/sigFftPasses.h"
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fft/sigFftRealSmall.h"
#include "signal/primitives/fft/sigFftRealTraits.h"
#include "signal/primitives/vector/sigFftVector.h"

namespace SIG_NS
{
namespace
{
using namespace fftReal;
using namespace fftLanes;

// Split steps in lanes of G bins (4 doubles, 8 floats): each pass takes G bins from the front and
// their G mirrors from the back, reads all of them, then writes. Written with explicit lane
// operations: left to itself the compiler turns the complex products into fused multiply-adds.
template <class T>
struct SplitLane;
template <>
struct SplitLane<double>
{
	using V = D4;
};
template <>
struct SplitLane<float>
{
	using V = F8;
};

// The back bins are read and written in reversed lane order, so that lane i of the back bins
// lines up with lane i of the front bins. Double lanes fold the reversal into the (de)interleave's
// own shuffles; float lanes reverse after reading and before writing.
#if SIG_BUILD == 0
inline F8 reversed(F8 v)
{
	return {_mm_shuffle_ps(v.hi, v.hi, _MM_SHUFFLE(0, 1, 2, 3)), _mm_shuffle_ps(v.lo, v.lo, _MM_SHUFFLE(0, 1, 2, 3))};
}
#else
inline F8 reversed(F8 v)
{
	return {_mm256_permute_ps(_mm256_permute2f128_ps(v.v, v.v, 1), _MM_SHUFFLE(0, 1, 2, 3))};
}
#endif
inline void deinterleaveReversed(const float* p, F8& re, F8& im)
{
	deinterleave(p, re, im);
	re = reversed(re);
	im = reversed(im);
}
inline void interleaveReversed(float* p, F8 re, F8 im) { interleave(p, reversed(re), reversed(im)); }

// X[k] = ½(Z[k] + Y) − ½·i·W^k·(Z[k] − Y), Y = conj(Z[H−k]), with A = cos/2 and B = (1 − sin)/2 of
// the angle 2πk/N, for the bins k0 .. k0+G−1 and their mirrors.
template <class T, class V>
SIG_FFT_INLINE void splitForwardStep(T* data, int64_t H, int64_t k0, V A, V B)
{
	constexpr int64_t G = Traits<T>::kGroup;
	T* const front = data + 2 * k0;
	T* const back = data + 2 * (H - k0 - G + 1);
	V zr, zi, yr, yi;
	deinterleave(front, zr, zi);
	deinterleaveReversed(back, yr, yi);
	const V a = zr - yr, b = zi + yi;
	const V ba = B * a, ab = A * b;
	const V im = B * b - A * a;
	interleave(front, (yr + ba) + ab, im - yi);
	interleaveReversed(back, (zr - ba) - ab, im - zi);
}

template <class T>
void splitForward(T* data, int64_t H, const T* table)
{
	using V = typename SplitLane<T>::V;
	constexpr int64_t G = Traits<T>::kGroup;
	const int64_t K = H / 2;
	if (2 * H >= (int64_t(1) << Traits<T>::kSplitTwoLevelOrder))
	{
		// W^(F·j + k) = coarse[j]·fine[k], formed per group of G bins.
		constexpr int64_t F = Traits<T>::kSplitFine;
		const T* fine = table;
		const T* coarse = table + 2 * F;
		const V half = splat(T(0.5));
		for (int64_t j = 0; j < K / F; ++j)
		{
			const V cr = splat(coarse[2 * j]), ci = splat(coarse[2 * j + 1]);
			for (int64_t i = 1; i <= F; i += G)
			{
				V fr, fi;
				deinterleave(fine + 2 * (i - 1), fr, fi);
				const V wr = cr * fr - ci * fi, wi = cr * fi + ci * fr;
				splitForwardStep(data, H, F * j + i, half * wr, half + half * wi);
			}
		}
		return;
	}
	for (int64_t k0 = 1; k0 <= K; k0 += G, table += 2 * G)
		splitForwardStep(data, H, k0, loadU(table), loadU(table + G));
}

// 2·Z[k] = (X[k] + Y) + i·W^(−k)·(X[k] − Y), Y = conj(X[H−k]), with W^k = (wr, wi), for the bins
// k0 .. k0+G−1 and their mirrors; src may be dst.
template <class T, class V>
SIG_FFT_INLINE void splitInverseStep(const T* src, T* dst, int64_t H, int64_t k0, V wr, V wi)
{
	constexpr int64_t G = Traits<T>::kGroup;
	const int64_t back = 2 * (H - k0 - G + 1);
	V xr, xi, yr, yi;
	deinterleave(src + 2 * k0, xr, xi);
	deinterleaveReversed(src + back, yr, yi);
	const V a = xr - yr, b = xi + yi;
	const V re = wr * b - wi * a, im = wr * a + wi * b;
	interleave(dst + 2 * k0, (xr + yr) - re, (xi - yi) + im);
	interleaveReversed(dst + back, (yr + xr) + re, (yi - xi) + im);
}

template <class T>
void splitInverse(const T* src, T* dst, int64_t H, const T* table)
{
	using V = typename SplitLane<T>::V;
	constexpr int64_t G = Traits<T>::kGroup;
	const int64_t K = H / 2;
	if (2 * H >= (int64_t(1) << Traits<T>::kSplitTwoLevelOrder))
	{
		constexpr int64_t F = Traits<T>::kSplitFine;
		const T* fine = table;
		const T* coarse = table + 2 * F;
		for (int64_t j = 0; j < K / F; ++j)
		{
			const V cr = splat(coarse[2 * j]), ci = splat(coarse[2 * j + 1]);
			for (int64_t i = 1; i <= F; i += G)
			{
				V fr, fi;
				deinterleave(fine + 2 * (i - 1), fr, fi);
				splitInverseStep(src, dst, H, F * j + i, cr * fr - ci * fi, cr * fi + ci * fr);
			}
		}
		return;
	}
	for (int64_t k0 = 1; k0 <= K; k0 += G, table += 2 * G)
		splitInverseStep(src, dst, H, k0, loadU(table), loadU(table + G));
}

inline void complexPasses(bool inv, const double* src, double* dst, int64_t n, const FftRealSpecF64* plan,
                          uint8_t* work)
{
	double* buffer = reinterpret_cast<double*>(work);
	if (inv)
		sigFftInvPassesF64(src, dst, n, plan->radixTwiddles, plan->bitReverse, buffer);
	else
		sigFftFwdPassesF64(src, dst, n, plan->radixTwiddles, plan->bitReverse, buffer);
}
inline void complexPasses(bool inv, const float* src, float* dst, int64_t n, const FftRealSpecF32* plan,
                          uint8_t* work)
{
	float* buffer = reinterpret_cast<float*>(work);
	if (inv)
		sigFftInvPassesF32(src, dst, n, plan->radixTwiddles, plan->bitReverse, buffer);
	else
		sigFftFwdPassesF32(src, dst, n, plan->radixTwiddles, plan->bitReverse, buffer);
}

inline void largeTransform(bool inv, const FftRealSpecF64* plan, const double* src, double* dst, int m,
                           uint8_t* work)
{
	if (inv)
		fftLargeInverseF64(plan, src, dst, m, work);
	else
		fftLargeForwardF64(plan, src, dst, m, work);
}
inline void largeTransform(bool inv, const FftRealSpecF32* plan, const float* src, float* dst, int m,
                           uint8_t* work)
{
	if (inv)
		fftLargeInverseF32(plan, src, dst, m, work);
	else
		fftLargeForwardF32(plan, src, dst, m, work);
}

inline void scaleAll(double* data, int64_t len, double scale) { sigMulConstInPlaceF64(data, int(len), scale); }
inline void scaleAll(float* data, int64_t len, float scale) { sigMulConstInPlaceF32(data, int(len), scale); }

template <class T>
sigStatus checkArguments(const T* src, const T* dst, const FftRealSpec<T>* plan, const uint8_t* work)
{
	if (!plan)
		return sigErrNullPointer;
	if (plan->id != Traits<T>::kId)
		return sigErrBadStateId;
	if (!src || !dst)
		return sigErrNullPointer;
	if (!work && plan->workBytes > 0)
		return sigErrNullPointer;
	return sigOk;
}

template <class T>
sigStatus forward(const T* src, T* dst, const FftRealSpec<T>* plan, uint8_t* work)
{
	const sigStatus status = checkArguments(src, dst, plan, work);
	if (status != sigOk)
		return status;
	uint8_t* const w = plan->workBytes > 0 ? alignUp64(work) : nullptr;
	const int order = plan->order;
	const bool scaled = plan->scaleForward == 1;
	if (order <= 4)
	{
		fftSmallReal(false, order, scaled, plan->scale, src, dst);
		return sigOk;
	}
	const int m = order - 1;
	const int64_t n = int64_t(1) << order, H = n / 2;
	if (order <= 7)
		fftSmallComplex(false, order, scaled, plan->scale, src, dst);
	else if (m < Traits<T>::kLargeM)
	{
		complexPasses(false, src, dst, H, plan, w);
		if (scaled)
			scaleAll(dst, n, plan->scale);
	}
	else
		largeTransform(false, plan, src, dst, m, w);
	const T z0r = dst[0], z0i = dst[1];
	dst[0] = z0r + z0i;
	dst[1] = z0r - z0i;
	splitForward(dst, H, plan->splitForward);
	return sigOk;
}

template <class T>
sigStatus inverse(const T* src, T* dst, const FftRealSpec<T>* plan, uint8_t* work)
{
	const sigStatus status = checkArguments(src, dst, plan, work);
	if (status != sigOk)
		return status;
	uint8_t* const w = plan->workBytes > 0 ? alignUp64(work) : nullptr;
	const int order = plan->order;
	const bool scaled = plan->scaleInverse == 1;
	if (order <= 4)
	{
		fftSmallReal(true, order, scaled, plan->scale, src, dst);
		return sigOk;
	}
	const int m = order - 1;
	const int64_t n = int64_t(1) << order, H = n / 2;
	const T x0 = src[0], xh = src[1];
	splitInverse(src, dst, H, plan->splitInverse);
	dst[0] = x0 + xh;
	dst[1] = x0 - xh;
	if (order <= 7)
		fftSmallComplex(true, order, scaled, plan->scale, dst, dst);
	else if (m < Traits<T>::kLargeM)
	{
		complexPasses(true, dst, dst, H, plan, w);
		if (scaled)
			scaleAll(dst, n, plan->scale);
	}
	else
		largeTransform(true, plan, dst, dst, m, w);
	return sigOk;
}

} // namespace

sigStatus sigFftRealForwardF64(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work)
{
	return forward(src, dst, plan, work);
}
sigStatus sigFftRealInverseF64(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work)
{
	return inverse(src, dst, plan, work);
}
sigStatus sigFftRealForwardF32(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work)
{
	return forward(src, dst, plan, work);
}
sigStatus sigFftRealInverseF32(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work)
{
	return inverse(src, dst, plan, work);
}

void fftSplitForwardF64(double* data, int64_t H, const double* table) { splitForward(data, H, table); }
void fftSplitForwardF32(float* data, int64_t H, const float* table) { splitForward(data, H, table); }
void fftSplitInverseF64(const double* src, double* dst, int64_t H, const double* table)
{
	splitInverse(src, dst, H, table);
}
void fftSplitInverseF32(const float* src, float* dst, int64_t H, const float* table)
{
	splitInverse(src, dst, H, table);
}

} // namespace SIG_NS
