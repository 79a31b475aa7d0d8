// FIR filtering: checks the call, chooses the direct or the FFT form once per call, stages in-place
// calls through the work buffer in fixed blocks, and keeps the signal continuous through the
// caller's delay lines.
#include "signal/primitives/fir/sigFir.h"
#include "signal/primitives/vector/sigTypedMemory.h"

#include <algorithm>

namespace SIG_NS
{
namespace
{

template <class T>
struct Precision;

template <>
struct Precision<float>
{
	static constexpr int32_t kId = kFirIdF32;
	static constexpr int kFftMinTaps = 32;
	static constexpr int kFftMinLen = 256;
	static void direct(const FirSpecF32* spec, const float* x, float* y, int count)
	{
		if (spec->directLayout == kFirLayoutBroadcast)
			firDirectBroadcastF32(spec->directTaps, x, y, count, spec->tapsLen);
		else
			firDirectStaggeredF32(spec->directTaps, x, y, count, spec->tapsLen, spec->directLayout);
	}
	static sigStatus fft(const FirSpecF32* spec, const float* src, const float* dlySrc, float* dlyDst, float* dst,
	                     int len, uint8_t* work)
	{
		return firFilterFftF32(spec, src, dlySrc, dlyDst, dst, len, work);
	}
};

template <>
struct Precision<double>
{
	static constexpr int32_t kId = kFirIdF64;
	static constexpr int kFftMinTaps = 62;
	static constexpr int kFftMinLen = 512;
	static void direct(const FirSpecF64* spec, const double* x, double* y, int count)
	{
		firDirectF64(spec->directTaps, x, y, count, spec->tapsLen, spec->directLayout);
	}
	static sigStatus fft(const FirSpecF64* spec, const double* src, const double* dlySrc, double* dlyDst,
	                     double* dst, int len, uint8_t* work)
	{
		return firFilterFftF64(spec, src, dlySrc, dlyDst, dst, len, work);
	}
};

// The n-1 newest samples of the history followed by the input, oldest first.
template <class T>
void writeDelayLine(T* out, const T* in, const T* src, int len, int hist)
{
	const int d = std::max(hist - len, 0);
	if (in)
		sigCopy(in + hist - d, out, d);
	else
		sigZero(out, d);
	sigCopy(src + len - (hist - d), out + d, hist - d);
}

// Direct form of one stretch: the first n-1 outputs from a staging copy of the delay line and the
// first samples, the rest straight from src.
template <class T>
void runDirect(const FirSpec<T>* spec, T* staging, const T* src, const T* dly, T* dst, int len)
{
	const int hist = spec->tapsLen - 1;
	const int h = std::min(hist, len);
	if (dly)
		sigCopy(dly, staging, hist);
	else
		sigZero(staging, hist);
	sigCopy(src, staging + hist, h);
	if (h > 0)
		Precision<T>::direct(spec, staging, dst, h);
	if (len - h > 0)
		Precision<T>::direct(spec, src, dst + hist, len - hist);
}

template <class T>
sigStatus firFilter(const T* src, T* dst, int len, const uint8_t* specMemory, const T* dlySrc, T* dlyDst,
                    uint8_t* buf)
{
	using P = Precision<T>;
	if (!specMemory || !src || !dst || !buf)
		return sigErrNullPointer;
	if (len <= 0)
		return sigErrBadLength;
	const FirSpec<T>* const spec = reinterpret_cast<const FirSpec<T>*>(firAlignUp64(specMemory));
	if (spec->id != P::kId)
		return sigErrBadStateId;

	const int n = spec->tapsLen;
	const int hist = n - 1;
	const bool useFft = spec->algorithm == FirAlgFft ||
	                    (spec->algorithm == FirAlgAuto && n >= P::kFftMinTaps && len >= P::kFftMinLen);
	const FirWorkLayout layout = firWorkLayout(n, sizeof(T));
	T* const staging = reinterpret_cast<T*>(buf + layout.staging);
	T* const current = reinterpret_cast<T*>(buf + layout.delayPair);
	T* const next = current + hist;
	T* const outStaging = reinterpret_cast<T*>(buf + layout.outputStaging);
	uint8_t* const fftBlock = buf + layout.fftBlock;

	if (dst != src && dst != dlySrc)
	{
		if (dlySrc == dlyDst)
		{
			if (dlySrc)
				sigCopy(dlySrc, current, hist);
			else
				sigZero(current, hist);
			dlySrc = current;
		}
		if (useFft)
			return P::fft(spec, src, dlySrc, dlyDst, dst, len, buf);
		if (dlyDst)
			writeDelayLine(dlyDst, dlySrc, src, len, hist);
		runDirect(spec, staging, src, dlySrc, dst, len);
		return sigOk;
	}

	// In place (or writing over the input delay line): blocks through the output staging region,
	// the delay line carried from block to block in the work buffer.
	if (dlySrc)
		sigCopy(dlySrc, current, hist);
	else
		sigZero(current, hist);
	constexpr int kBlock = kFirOutputStagingBytes / int(sizeof(T));
	for (int done = 0; done < len;)
	{
		const int e = std::min(len - done, kBlock);
		const T* const block = src + done;
		if (useFft)
		{
			const sigStatus status = P::fft(spec, block, current, next, outStaging, e, fftBlock);
			if (status != sigOk)
				return status;
		}
		else
		{
			writeDelayLine(next, current, block, e, hist);
			runDirect(spec, staging, block, current, outStaging, e);
		}
		sigCopy(next, current, hist);
		sigCopy(outStaging, dst + done, e);
		done += e;
	}
	if (dlyDst)
		sigCopy(next, dlyDst, hist);
	return sigOk;
}

} // namespace

sigStatus sigFirFilterF32(const float* src, float* dst, int len, const uint8_t* specMemory, const float* dlySrc,
                          float* dlyDst, uint8_t* buf)
{
	return firFilter(src, dst, len, specMemory, dlySrc, dlyDst, buf);
}

sigStatus sigFirFilterF64(const double* src, double* dst, int len, const uint8_t* specMemory,
                          const double* dlySrc, double* dlyDst, uint8_t* buf)
{
	return firFilter(src, dst, len, specMemory, dlySrc, dlyDst, buf);
}

} // namespace SIG_NS
