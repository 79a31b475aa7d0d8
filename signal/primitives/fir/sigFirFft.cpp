// FFT-form FIR filtering: overlap-save block convolution through the real FFT with the taps
// spectrum stored in the filter spec. Each pair of transforms yields P = L - (n - 1) outputs.
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fir/sigFir.h"
#include "signal/primitives/vector/sigFftVector.h"
#include "signal/primitives/vector/sigTypedMemory.h"

#include <algorithm>

namespace SIG_NS
{
namespace
{

inline sigStatus fftForward(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work)
{
	return sigFftRealForwardF32(src, dst, plan, work);
}
inline sigStatus fftForward(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work)
{
	return sigFftRealForwardF64(src, dst, plan, work);
}
inline sigStatus fftInverse(const float* src, float* dst, const FftRealSpecF32* plan, uint8_t* work)
{
	return sigFftRealInverseF32(src, dst, plan, work);
}
inline sigStatus fftInverse(const double* src, double* dst, const FftRealSpecF64* plan, uint8_t* work)
{
	return sigFftRealInverseF64(src, dst, plan, work);
}
inline void mulPacked(const float* src, float* srcDst, int len) { (void)sigMulPackedF32(src, srcDst, len); }
inline void mulPacked(const double* src, double* srcDst, int len) { (void)sigMulPackedF64(src, srcDst, len); }

// Transform of a window into T: forward from `from` (T itself or the input), product with the
// taps spectrum, inverse in place (already divided by L).
template <class T>
sigStatus convolveBlock(const FirSpec<T>* spec, const T* from, T* block, uint8_t* fftWork)
{
	sigStatus status = fftForward(from, block, spec->fftSpec, fftWork);
	if (status < 0)
		return status;
	mulPacked(spec->tapsSpectrum, block, spec->fftLen);
	status = fftInverse(block, block, spec->fftSpec, fftWork);
	return status < 0 ? status : sigOk;
}

template <class T>
sigStatus filterFft(const FirSpec<T>* spec, const T* src, const T* dlySrc, T* dlyDst, T* dst, int len,
                    uint8_t* work)
{
	const int n = spec->tapsLen;
	const int L = spec->fftLen;
	const int P = L - (n - 1);
	const int hist = n - 1;
	T* const block = reinterpret_cast<T*>(work);
	uint8_t* const fftWork = work + sizeof(T) * size_t(L);

	// History first, then the output delay line: when the caller's delay lines were one array,
	// dlySrc is a copy lying beyond block[n-2], and both steps finish reading it before block[n-1]
	// and onwards are written.
	if (dlySrc)
		sigCopy(dlySrc, block, hist);
	else
		sigZero(block, hist);
	if (dlyDst)
	{
		const int d = std::max(hist - len, 0);
		if (dlySrc)
			sigCopy(dlySrc + hist - d, dlyDst, d);
		else
			sigZero(dlyDst, d);
		sigCopy(src + len - (hist - d), dlyDst + d, hist - d);
	}

	const int c = std::min(len, P);
	sigCopy(src, block + hist, c);
	if (c < P)
		sigZero(block + hist + c, P - c);
	sigStatus status = convolveBlock(spec, block, block, fftWork);
	if (status != sigOk)
		return status;
	sigCopy(block + hist, dst, c);

	for (int64_t k = P; k < len; k += P)
	{
		const int r = int(len - k);
		const T* window = src + (k - hist);
		if (r >= L)
			status = convolveBlock(spec, window, block, fftWork);
		else
		{
			const int a = std::min(hist + r, L);
			sigCopy(window, block, a);
			sigZero(block + a, L - a);
			status = convolveBlock(spec, block, block, fftWork);
		}
		if (status != sigOk)
			return status;
		sigCopy(block + hist, dst + k, std::min(r, P));
	}
	return sigOk;
}

} // namespace

sigStatus firFilterFftF32(const FirSpecF32* spec, const float* src, const float* dlySrc, float* dlyDst, float* dst,
                          int len, uint8_t* work)
{
	return filterFft(spec, src, dlySrc, dlyDst, dst, len, work);
}

sigStatus firFilterFftF64(const FirSpecF64* spec, const double* src, const double* dlySrc, double* dlyDst,
                          double* dst, int len, uint8_t* work)
{
	return filterFft(spec, src, dlySrc, dlyDst, dst, len, work);
}

} // namespace SIG_NS
