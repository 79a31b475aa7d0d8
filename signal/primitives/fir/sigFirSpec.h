// Header of a FIR filter spec inside the caller's spec block, its algorithm and element-type codes,
// and the region sizes that the size query, initialisation and filtering all derive from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/fft/sigFftRealSpec.h"

enum SigDataType : int32_t
{
	SigDataF32 = 13,
	SigDataC32 = 14,
	SigDataF64 = 19,
	SigDataC64 = 20
};

enum FirAlgorithm : int32_t
{
	FirAlgAuto = 0,
	FirAlgDirect = 1,
	FirAlgFft = 2
};

// Layout codes of the direct-form taps table.
inline constexpr int32_t kFirLayoutBroadcast = 0;
inline constexpr int32_t kFirLayoutReversed = 1;

// Written last by initialisation: filtering refuses a block without its own precision's id, so a
// refused, half-built or other-precision block is never followed.
inline constexpr int32_t kFirIdF32 = 0x4649520D;
inline constexpr int32_t kFirIdF64 = 0x46495213;

inline constexpr int kFirHeaderBytes = 128;

// Bytes of the in-place staging region: 8192 floats or 4096 doubles.
inline constexpr int kFirOutputStagingBytes = 32768;

template <class T>
struct FirSpec
{
	int32_t tapsLen;
	const T* directTaps; // always the header start plus 128 bytes
	int32_t directLayout;
	int32_t algorithm;
	FftRealSpec<T>* fftSpec;
	uint8_t* fftSpecMemory;
	uint8_t* fftWork;
	T* tapsSpectrum;
	int32_t fftLen;
	int32_t id;
	uint8_t reserved[64];
};

using FirSpecF32 = FirSpec<float>;
using FirSpecF64 = FirSpec<double>;

static_assert(sizeof(FirSpecF32) == kFirHeaderBytes && sizeof(FirSpecF64) == kFirHeaderBytes);
static_assert(offsetof(FirSpecF32, directTaps) == 8 && offsetof(FirSpecF32, fftLen) == 56);

// Sizes in 64 bits: for very long filters they pass the int32 range, which the query and the
// initialisation refuse instead of letting the caller under-allocate.
inline int64_t firRound64(int64_t x) { return (x + 63) & ~int64_t(63); }

// Bit length of n plus one: the order of the FFT form's transform, L = 2^order > 2n.
inline int firFftOrder(int64_t n)
{
	int b = 0;
	while ((int64_t(1) << b) <= n)
		++b;
	return b + 1;
}

// Bytes of the direct-form taps table of an element type (the largest of the layouts).
inline int64_t firTapsTableBytes(int64_t n, int32_t dataType)
{
	switch (dataType)
	{
	case SigDataF32:
		return 32 * ((n + 16) & ~int64_t(7));
	case SigDataC64:
		return firRound64(64 * n);
	default:
		return firRound64(32 * n);
	}
}

// Work-buffer regions: direct-form staging, the delay-line pair, output staging, FFT block.
struct FirWorkLayout
{
	int64_t staging;
	int64_t delayPair;
	int64_t outputStaging;
	int64_t fftBlock; // L elements, the FFT work buffer of W bytes behind them
};

inline FirWorkLayout firWorkLayout(int64_t n, int64_t elementBytes)
{
	FirWorkLayout w;
	w.staging = 0;
	w.delayPair = firRound64(2 * elementBytes * n);
	w.outputStaging = w.delayPair + ((2 * elementBytes * n + 63 - 2 * elementBytes) & ~int64_t(63));
	w.fftBlock = w.outputStaging + kFirOutputStagingBytes;
	return w;
}

template <class P>
inline P* firAlignUp64(P* p)
{
	return reinterpret_cast<P*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}
