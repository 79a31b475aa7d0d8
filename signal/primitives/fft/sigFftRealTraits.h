// What float and double real-FFT plans differ in (limits, tile side, vector group, decomposition
// depths), and the quarter-wave sine lookup every twiddle builder reads through.
#pragma once

#include <cstdint>

#include "signal/primitives/fft/sigFftRealSpec.h"

#ifndef SIG_BUILD
#error "sigFftRealTraits.h belongs to the per-build sources"
#endif

namespace SIG_NS
{
namespace fftReal
{

template <class T>
struct Traits;

template <>
struct Traits<double>
{
	static constexpr int32_t kId = kFftRealIdF64;
	static constexpr int kMaxOrder = 28;
	static constexpr int kMaxComplexOrder = 27;
	static constexpr int kLargeM = 18;           // half-length orders from here on are decomposed
	static constexpr int kSplitTwoLevelOrder = 17;
	static constexpr int kSplitFine = 512;
	static constexpr int kTileBits = 5;          // tiles of 32 x 32 complex values
	static constexpr int kGroup = 4;             // positions per twiddle group (vector width)
	static constexpr int kColumns = 32;          // columns per block of the column stages
	static constexpr int64_t kCopyChunkBytes = int64_t(1) << 27;
	static int levelA(int k) { return k <= 21 ? 4 : 8; }
	static int levelB(int k) { return k <= 21 ? 9 : 13; }
};

template <>
struct Traits<float>
{
	static constexpr int32_t kId = kFftRealIdF32;
	static constexpr int kMaxOrder = 29;
	static constexpr int kMaxComplexOrder = 28;
	static constexpr int kLargeM = 19;
	static constexpr int kSplitTwoLevelOrder = 19;
	static constexpr int kSplitFine = 1024;
	static constexpr int kTileBits = 6;          // tiles of 64 x 64 complex values
	static constexpr int kGroup = 8;
	static constexpr int kColumns = 64;
	static constexpr int64_t kCopyChunkBytes = int64_t(1) << 26;
	static int levelA(int k) { return k <= 22 ? 4 : 8; }
	static int levelB(int k) { return k <= 22 ? 10 : 14; }
};

inline int64_t align64(int64_t x) { return (x + 63) & ~int64_t(63); }

template <class P>
inline P* alignUp64(P* p)
{
	return reinterpret_cast<P*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}

// cos and sin of 2πj/M from the quarter-wave table S of M = 2^t points, 0 <= j < M.
template <class T>
struct SineLookup
{
	const T* S;
	int shift;
	int64_t quarter;

	SineLookup(const T* table, int t) : S(table), shift(t - 2), quarter(int64_t(1) << (t - 2)) {}

	void operator()(int64_t j, T& c, T& s) const
	{
		const int64_t quadrant = j >> shift;
		const int64_t r = j & (quarter - 1);
		const T a = S[r], b = S[quarter - r]; // sin and cos of the angle within the quadrant
		switch (quadrant)
		{
		case 0: c = b; s = a; break;
		case 1: c = -a; s = b; break;
		case 2: c = -b; s = -a; break;
		default: c = a; s = -b; break;
		}
	}
};

} // namespace fftReal
} // namespace SIG_NS
