// Plan header of the real FFT (one layout per precision), its scaling flags and the statuses that
// only the FFT routines return. The tables follow the header inside the caller's plan memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "signal/primitives/core/sigStatus.h"

enum FftScaling : int32_t
{
	FftScaleForward = 1,
	FftScaleInverse = 2,
	FftScaleSqrt = 4,
	FftScaleNone = 8
};

enum : sigStatus
{
	sigErrBadFftOrder = -17,
	sigErrBadFftFlag = -18
};

// Plan ids: a transform refuses a plan whose id is not its own precision's.
inline constexpr int32_t kFftRealIdF64 = 10;
inline constexpr int32_t kFftRealIdF32 = 7;

// Bytes of the header, which initialisation clears whole before filling it.
inline constexpr int kFftRealHeaderBytes = 144;

template <class T>
struct FftRealSpec
{
	int32_t id;
	int32_t order;
	int32_t scaleForward;
	int32_t scaleInverse;
	T scale;
	int32_t hint;
	int32_t workBytes; // without the alignment slack of the caller's work buffer
	int32_t reserved;
	const int32_t* bitReverse;
	const T* radixTwiddles;
	const T* splitForward;
	const T* splitInverse;
	// Per recursion depth of the large-order decomposition (depth 0 is the whole half-length
	// transform); depths 0 and 1 are used, the other slots fill the header and stay null.
	const T* levelTwiddles[sizeof(T) == 8 ? 9 : 10];
};

using FftRealSpecF64 = FftRealSpec<double>;
using FftRealSpecF32 = FftRealSpec<float>;

static_assert(sizeof(FftRealSpecF64) == kFftRealHeaderBytes && sizeof(FftRealSpecF32) == kFftRealHeaderBytes);
static_assert(offsetof(FftRealSpecF64, scale) == 16 && offsetof(FftRealSpecF64, bitReverse) == 40);
static_assert(offsetof(FftRealSpecF32, hint) == 20 && offsetof(FftRealSpecF32, bitReverse) == 32);
