// The codelet of a small real FFT, chosen from the slot tables by direction, order and scaling:
// the whole real transform up to order 4, the half-length complex transform at orders 5 to 7.
#pragma once

#include "signal/primitives/fft/sigFftCodelets.h"

#ifndef SIG_BUILD
#error "sigFftRealSmall.h belongs to the per-build sources"
#endif

namespace SIG_NS
{

inline const FftCodeletF64* fftCodeletTable(bool inverse, double)
{
	return inverse ? fftCodeletsInverseF64 : fftCodeletsForwardF64;
}
inline const FftCodeletF32* fftCodeletTable(bool inverse, float)
{
	return inverse ? fftCodeletsInverseF32 : fftCodeletsForwardF32;
}

// Real slots k (scaled) and 6 + k (unscaled) for orders 0 to 4.
template <class T>
inline void fftSmallReal(bool inverse, int order, bool scaled, T scale, const T* src, T* dst)
{
	const auto* table = fftCodeletTable(inverse, T());
	if (scaled)
		table[order].scaled(src, dst, scale);
	else
		table[6 + order].unscaled(src, dst);
}

// Complex slots 11 + k (scaled) and 18 + k (unscaled) for orders 5 to 7.
template <class T>
inline void fftSmallComplex(bool inverse, int order, bool scaled, T scale, const T* src, T* dst)
{
	const auto* table = fftCodeletTable(inverse, T());
	if (scaled)
		table[11 + order].scaled(src, dst, scale);
	else
		table[18 + order].unscaled(src, dst);
}

} // namespace SIG_NS
