// Large-order stage of the real FFT: the tiled bit reversal of the half-length complex array, the
// chunk transforms on contiguous rows, and the column stages that combine the rows block by block
// in the work buffer, with their level twiddle tables and set-up.
#include "signal/primitives/fft/sigFftLanes.h"
#include "signal/primitives/fft/sigFftPasses.h"
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fft/sigFftRealTraits.h"
#include "signal/primitives/vector/sigBitReverse.h"
#include "signal/primitives/vector/sigFftVector.h"
#include "signal/primitives/vector/sigMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace SIG_NS
{
namespace
{
using namespace fftReal;
using namespace fftLanes;

// Vector of one twiddle group (4 doubles, 8 floats) and the radix-8 constant of the complex passes.
template <class T>
struct Lane;

template <>
struct Lane<double>
{
	using V = D4;
	static constexpr double kH = std::bit_cast<double>(0x3FE6A09E667F3BCCull);
	static constexpr double kNegH = std::bit_cast<double>(0xBFE6A09E667F3BCCull);
};

template <>
struct Lane<float>
{
	using V = F8;
	static constexpr float kH = std::bit_cast<float>(0x3F3504F4u);
	static constexpr float kNegH = std::bit_cast<float>(0xBF3504F4u);
};

// Radices of a level's column stages: 4, 4 for four bits, 8, 8, 4 for eight.
inline int columnRadices(int a, int radices[3])
{
	if (a == 4)
	{
		radices[0] = radices[1] = 4;
		return 2;
	}
	radices[0] = radices[1] = 8;
	radices[2] = 4;
	return 3;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

// Per block of C columns and per column stage, the twiddles W_{rL}^(P·q) of the stage's positions in
// groups of G (real parts, then imaginary parts); the last stage (radix 4, one group) keeps only
// W^P, from which the kernel forms W^2P and W^3P.
template <class T>
void buildLevelTwiddles(int k, const T* S, int t, T* out)
{
	constexpr int64_t C = Traits<T>::kColumns;
	constexpr int64_t G = Traits<T>::kGroup;
	const int a = Traits<T>::levelA(k);
	const int64_t F = int64_t(1) << (k - a);
	int radices[3];
	const int count = columnRadices(a, radices);
	const SineLookup<T> lookup(S, t);
	for (int64_t c0 = 0; c0 < F; c0 += C)
	{
		int64_t span = C;
		for (int stage = 0; stage < count; ++stage)
		{
			const int r = radices[stage];
			const int64_t L = F * (span / C);
			const int64_t stride = (int64_t(1) << t) / (r * L);
			const int qLast = stage == count - 1 ? 1 : r - 1;
			for (int64_t p0 = 0; p0 < span; p0 += G)
				for (int q = 1; q <= qLast; ++q)
				{
					for (int64_t i = 0; i < G; ++i)
					{
						const int64_t p = p0 + i;
						const int64_t P = c0 + p % C + F * (p / C);
						T c, s;
						lookup(P * q * stride, c, s);
						out[i] = c;
						out[G + i] = -s;
					}
					out += 2 * G;
				}
			span *= r;
		}
	}
}

template <class T>
T* buildRadixTwiddles(int k, const T* S, int t, T* dst)
{
	if constexpr (sizeof(T) == 8)
		return fftBuildRadixTwiddlesF64(k, S, t, dst);
	else
		return fftBuildRadixTwiddlesF32(k, S, t, dst);
}

template <class T>
uint8_t* levelInit(FftRealSpec<T>* plan, int k, const T* S, int t, int depth, uint8_t* P)
{
	const int a = Traits<T>::levelA(k);
	const int j = k - a;
	uint8_t* K;
	int64_t need;
	if (j < Traits<T>::kLargeM)
	{
		T* radix = reinterpret_cast<T*>(P);
		plan->radixTwiddles = radix;
		K = reinterpret_cast<uint8_t*>(buildRadixTwiddles(j, S, t, radix));
		need = align64(2 * int64_t(sizeof(T)) << j);
	}
	else
	{
		K = levelInit(plan, j, S, t, depth + 1, P);
		need = plan->workBytes;
	}
	plan->levelTwiddles[depth] = reinterpret_cast<const T*>(K);
	buildLevelTwiddles(k, S, t, reinterpret_cast<T*>(K));
	plan->workBytes = int32_t(std::max(need, (2 * int64_t(sizeof(T))) << Traits<T>::levelB(k)));
	return K + ((2 * int64_t(sizeof(T))) << (k - 1));
}

template <class T>
uint8_t* largeInit(FftRealSpec<T>* plan, int k, const T* S, int t, uint8_t* dst)
{
	constexpr int s = Traits<T>::kTileBits;
	uint8_t* P = reinterpret_cast<uint8_t*>(sigBuildTwoLevelTable(k, s, reinterpret_cast<int*>(dst)));
	uint8_t* E = levelInit(plan, k, S, t, 0, P);
	plan->workBytes = std::max<int32_t>(plan->workBytes, int32_t((4 * sizeof(T)) << (2 * s)));
	return E;
}

// ---------------------------------------------------------------------------------------------
// Tiled bit reversal.

inline void permuteTile(double* tile, int n, const int* pairs) { sigBitReversePermuteC64(tile, n, pairs); }
inline void permuteTile(float* tile, int n, const int* pairs) { sigBitReversePermuteC32(tile, n, pairs); }

template <class T>
struct Tiles
{
	static constexpr int64_t R = int64_t(1) << Traits<T>::kTileBits;
	int64_t rowStride;
	const int* pairs;
	T* bufferA;
	T* bufferB;

	// Tile rows at column c of data into a buffer, one after the other, and back.
	void get(const T* data, int64_t c, T* buffer) const
	{
		for (int64_t r = 0; r < R; ++r)
			std::memcpy(buffer + 2 * r * R, data + 2 * (r * rowStride + c), 2 * R * sizeof(T));
	}
	void put(const T* buffer, T* data, int64_t c) const
	{
		for (int64_t r = 0; r < R; ++r)
			std::memcpy(data + 2 * (r * rowStride + c), buffer + 2 * r * R, 2 * R * sizeof(T));
	}
	void reverse(T* buffer) const { permuteTile(buffer, int(R * R), pairs); }
};

template <class T>
void largeBitReverse(const FftRealSpec<T>* plan, const T* src, T* dst, int m, uint8_t* work)
{
	constexpr int s = Traits<T>::kTileBits;
	const int64_t n = int64_t(1) << m;
	const int64_t tiles = n >> (2 * s);
	const int* tileTable = plan->bitReverse;
	Tiles<T> tl;
	tl.rowStride = n >> s;
	tl.pairs = tileTable + tiles;
	tl.bufferA = reinterpret_cast<T*>(work);
	tl.bufferB = tl.bufferA + 2 * Tiles<T>::R * Tiles<T>::R;

	if (src != dst && m <= 22)
	{
		for (int64_t t = 0; t < tiles; ++t)
		{
			tl.get(src, tileTable[t], tl.bufferA);
			tl.reverse(tl.bufferA);
			tl.put(tl.bufferA, dst, Tiles<T>::R * t);
		}
		return;
	}
	if (src != dst)
	{
		const uint8_t* from = reinterpret_cast<const uint8_t*>(src);
		uint8_t* to = reinterpret_cast<uint8_t*>(dst);
		const int64_t total = 2 * n * int64_t(sizeof(T));
		for (int64_t done = 0; done < total; done += Traits<T>::kCopyChunkBytes)
			sigCopyBytes(from + done, to + done, int(std::min(Traits<T>::kCopyChunkBytes, total - done)));
	}
	for (int64_t t = 0; t < tiles; ++t)
	{
		const int64_t c = Tiles<T>::R * t;
		const int64_t p = tileTable[t];
		if (p > c)
		{
			tl.get(dst, c, tl.bufferA);
			tl.reverse(tl.bufferA);
			tl.get(dst, p, tl.bufferB);
			tl.reverse(tl.bufferB);
			tl.put(tl.bufferA, dst, p);
			tl.put(tl.bufferB, dst, c);
		}
		else if (p == c)
		{
			tl.get(dst, c, tl.bufferA);
			tl.reverse(tl.bufferA);
			tl.put(tl.bufferA, dst, c);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Levels: chunk transforms, then column stages on blocks gathered into the work buffer.

template <class T>
SIG_FFT_INLINE Cx<typename Lane<T>::V> loadBlocked(const T* buffer, int64_t pos)
{
	constexpr int64_t G = Traits<T>::kGroup;
	return {load(buffer + 2 * pos), load(buffer + 2 * pos + G)};
}

template <class T>
SIG_FFT_INLINE void storeBlocked(T* buffer, int64_t pos, Cx<typename Lane<T>::V> v)
{
	constexpr int64_t G = Traits<T>::kGroup;
	store(buffer + 2 * pos, v.re);
	store(buffer + 2 * pos + G, v.im);
}

// One column stage of radix R over the buffer: each of the groups combines R runs of span positions;
// every group reads the same twiddles, G positions per vector step.
template <bool Inv, int R, bool Compact, class T>
void columnStage(T* buffer, int64_t span, int64_t groups, const T* twiddles)
{
	using V = typename Lane<T>::V;
	using C = Cx<V>;
	constexpr int64_t G = Traits<T>::kGroup;
	for (int64_t g = 0; g < groups; ++g)
	{
		T* const base = buffer + 2 * g * R * span;
		const T* w = twiddles;
		for (int64_t p = 0; p < span; p += G)
		{
			C u[R];
			u[0] = loadBlocked(base, p);
			if constexpr (Compact)
			{
				static_assert(R == 4);
				const V c1 = load(w), s1 = load(w + G);
				w += 2 * G;
				const V c2 = c1 * c1 - s1 * s1, s2 = c1 * s1 + s1 * c1;
				const V c3 = c2 * c1 - s2 * s1, s3 = c2 * s1 + s2 * c1;
				u[1] = twiddle<Inv>(loadBlocked(base, p + 2 * span), c1, s1);
				u[2] = twiddle<Inv>(loadBlocked(base, p + span), c2, s2);
				u[3] = twiddle<Inv>(loadBlocked(base, p + 3 * span), c3, s3);
			}
			else
			{
#pragma GCC unroll 8
				for (int t = 1; t < R; ++t)
				{
					const int at = R == 4 ? kRev2[t] : kRev3[t];
					u[t] = twiddle<Inv>(loadBlocked(base, p + at * span), load(w), load(w + G));
					w += 2 * G;
				}
			}
			C y[R];
			if constexpr (R == 4)
				radix4<Inv>(u[0], u[2], u[1], u[3], y);
			else
				radix8<Inv>(u, splat(Lane<T>::kH), splat(Lane<T>::kNegH), y);
#pragma GCC unroll 8
			for (int q = 0; q < R; ++q)
				storeBlocked(base, p + q * span, y[q]);
		}
	}
}

// The last stage of a level is its only single-group stage, and the one with compact twiddles.
template <class T>
void fftColumnRadix4Forward(T* buffer, int64_t span, int64_t groups, const T* twiddles)
{
	if (groups == 1)
		columnStage<false, 4, true>(buffer, span, groups, twiddles);
	else
		columnStage<false, 4, false>(buffer, span, groups, twiddles);
}
template <class T>
void fftColumnRadix4Inverse(T* buffer, int64_t span, int64_t groups, const T* twiddles)
{
	if (groups == 1)
		columnStage<true, 4, true>(buffer, span, groups, twiddles);
	else
		columnStage<true, 4, false>(buffer, span, groups, twiddles);
}
template <class T>
void fftColumnRadix8Forward(T* buffer, int64_t span, int64_t groups, const T* twiddles)
{
	columnStage<false, 8, false>(buffer, span, groups, twiddles);
}
template <class T>
void fftColumnRadix8Inverse(T* buffer, int64_t span, int64_t groups, const T* twiddles)
{
	columnStage<true, 8, false>(buffer, span, groups, twiddles);
}

// The block's row segments of `columns` values, row stride rowStride, one after the other.
template <class T>
void fftGatherRows(const T* data, T* buffer, int64_t rowStride, int64_t rows, int64_t columns)
{
	for (int64_t r = 0; r < rows; ++r)
		std::memcpy(buffer + 2 * r * columns, data + 2 * r * rowStride, 2 * columns * sizeof(T));
}

// Back into the rows: as interleaved complex values at depth 0, else in the blocked layout.
template <class T>
void fftScatterRows(T* data, const T* buffer, int64_t rowStride, int64_t rows, int64_t columns, bool interleaved)
{
	constexpr int64_t G = Traits<T>::kGroup;
	for (int64_t r = 0; r < rows; ++r)
	{
		const T* from = buffer + 2 * r * columns;
		T* to = data + 2 * r * rowStride;
		if (!interleaved)
		{
			std::memcpy(to, from, 2 * columns * sizeof(T));
			continue;
		}
		for (int64_t p = 0; p < columns; p += G)
			interleave(to + 2 * p, load(from + 2 * p), load(from + 2 * p + G));
	}
}

inline void chunkTransform(bool inv, double* chunk, int64_t n, const double* tw, double* work)
{
	if (inv)
		sigFftInvBitRevInPlaceF64(chunk, n, tw, work, 0);
	else
		sigFftFwdBitRevInPlaceF64(chunk, n, tw, work, 0);
}
inline void chunkTransform(bool inv, float* chunk, int64_t n, const float* tw, float* work)
{
	if (inv)
		sigFftInvBitRevInPlaceF32(chunk, n, tw, work, 0);
	else
		sigFftFwdBitRevInPlaceF32(chunk, n, tw, work, 0);
}
inline void scaleChunk(double* chunk, int64_t len, double scale) { sigMulConstInPlaceF64(chunk, int(len), scale); }
inline void scaleChunk(float* chunk, int64_t len, float scale) { sigMulConstInPlaceF32(chunk, int(len), scale); }

template <bool Inv, class T>
void levelTransform(const FftRealSpec<T>* plan, T* data, int k, int depth, uint8_t* work)
{
	constexpr int64_t C = Traits<T>::kColumns;
	const int a = Traits<T>::levelA(k);
	const int64_t F = int64_t(1) << (k - a);
	const int64_t R = int64_t(1) << a;
	T* const buffer = reinterpret_cast<T*>(work);
	const bool scaled = Inv ? plan->scaleInverse == 1 : plan->scaleForward == 1;

	for (int64_t row = 0; row < R; ++row)
	{
		T* chunk = data + 2 * row * F;
		if (k - a >= Traits<T>::kLargeM)
			levelTransform<Inv>(plan, chunk, k - a, depth + 1, work);
		else
		{
			chunkTransform(Inv, chunk, F, plan->radixTwiddles, buffer);
			if (scaled)
				scaleChunk(chunk, 2 * F, plan->scale);
		}
	}

	int radices[3];
	const int count = columnRadices(a, radices);
	const T* tw = plan->levelTwiddles[depth];
	for (int64_t c0 = 0; c0 < F; c0 += C)
	{
		fftGatherRows(data + 2 * c0, buffer, F, R, C);
		int64_t span = C;
		for (int stage = 0; stage < count; ++stage)
		{
			const int r = radices[stage];
			const bool last = stage == count - 1;
			const int64_t groups = R * C / (r * span);
			if (r == 8)
			{
				if (Inv)
					fftColumnRadix8Inverse(buffer, span, groups, tw);
				else
					fftColumnRadix8Forward(buffer, span, groups, tw);
			}
			else if (Inv)
				fftColumnRadix4Inverse(buffer, span, groups, tw);
			else
				fftColumnRadix4Forward(buffer, span, groups, tw);
			tw += 2 * span * (last ? 1 : r - 1);
			span *= r;
		}
		fftScatterRows(data + 2 * c0, buffer, F, R, C, depth == 0);
	}
}

template <bool Inv, class T>
void largeTransform(const FftRealSpec<T>* plan, const T* src, T* dst, int m, uint8_t* work)
{
	largeBitReverse(plan, src, dst, m, work);
	if constexpr (sizeof(T) == 8)
		Inv ? fftLargeInverseLevelF64(plan, dst, m, 0, work) : fftLargeForwardLevelF64(plan, dst, m, 0, work);
	else
		Inv ? fftLargeInverseLevelF32(plan, dst, m, 0, work) : fftLargeForwardLevelF32(plan, dst, m, 0, work);
}

} // namespace

uint8_t* fftLargeInitF64(FftRealSpecF64* plan, int k, const double* S, int t, uint8_t* dst)
{
	return largeInit(plan, k, S, t, dst);
}
uint8_t* fftLargeInitF32(FftRealSpecF32* plan, int k, const float* S, int t, uint8_t* dst)
{
	return largeInit(plan, k, S, t, dst);
}
uint8_t* fftLargeLevelInitF64(FftRealSpecF64* plan, int k, const double* S, int t, int depth, uint8_t* dst)
{
	return levelInit(plan, k, S, t, depth, dst);
}
uint8_t* fftLargeLevelInitF32(FftRealSpecF32* plan, int k, const float* S, int t, int depth, uint8_t* dst)
{
	return levelInit(plan, k, S, t, depth, dst);
}

void fftLargeBitReverseF64(const FftRealSpecF64* plan, const double* src, double* dst, int m, uint8_t* work)
{
	largeBitReverse(plan, src, dst, m, work);
}
void fftLargeBitReverseF32(const FftRealSpecF32* plan, const float* src, float* dst, int m, uint8_t* work)
{
	largeBitReverse(plan, src, dst, m, work);
}

void fftLargeForwardLevelF64(const FftRealSpecF64* plan, double* data, int k, int depth, uint8_t* work)
{
	levelTransform<false>(plan, data, k, depth, work);
}
void fftLargeInverseLevelF64(const FftRealSpecF64* plan, double* data, int k, int depth, uint8_t* work)
{
	levelTransform<true>(plan, data, k, depth, work);
}
void fftLargeForwardLevelF32(const FftRealSpecF32* plan, float* data, int k, int depth, uint8_t* work)
{
	levelTransform<false>(plan, data, k, depth, work);
}
void fftLargeInverseLevelF32(const FftRealSpecF32* plan, float* data, int k, int depth, uint8_t* work)
{
	levelTransform<true>(plan, data, k, depth, work);
}

void fftLargeForwardF64(const FftRealSpecF64* plan, const double* src, double* dst, int m, uint8_t* work)
{
	largeTransform<false>(plan, src, dst, m, work);
}
void fftLargeInverseF64(const FftRealSpecF64* plan, const double* src, double* dst, int m, uint8_t* work)
{
	largeTransform<true>(plan, src, dst, m, work);
}
void fftLargeForwardF32(const FftRealSpecF32* plan, const float* src, float* dst, int m, uint8_t* work)
{
	largeTransform<false>(plan, src, dst, m, work);
}
void fftLargeInverseF32(const FftRealSpecF32* plan, const float* src, float* dst, int m, uint8_t* work)
{
	largeTransform<true>(plan, src, dst, m, work);
}

} // namespace SIG_NS
