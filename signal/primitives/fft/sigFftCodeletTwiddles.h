// Compile-time cosines and sines of 2πj/N (N dividing 64) for the FFT codelets, each the value
// nearest to the exact one in the codelet's precision, and the constant twiddle vectors built
// from them. Zero comes out as +0 whatever the quadrant.
#pragma once

#include "signal/primitives/fft/sigFftCodeletConstants.h"

#ifndef SIG_BUILD
#error "sigFftCodeletTwiddles.h belongs to the per-build sources"
#endif

namespace SIG_NS
{
namespace fftCodeletTwiddles
{

template <class T>
constexpr T quarterCos(int k)
{
	if constexpr (sizeof(T) == sizeof(double))
		return fftCodeletData::kCos64F64[k];
	else
		return fftCodeletData::kCos64F32[k];
}

// cos(2πk/64) for any integer k.
template <class T>
constexpr T cos64(int k)
{
	k &= 63;
	T v = k <= 16 ? quarterCos<T>(k) : k <= 32 ? -quarterCos<T>(32 - k) : k <= 48 ? -quarterCos<T>(k - 32) : quarterCos<T>(64 - k);
	return v == T(0) ? T(0) : v;
}

// cos(2πj/N) and sin(2πj/N).
template <class T, int N>
constexpr T cosTurn(int j)
{
	static_assert(64 % N == 0);
	return cos64<T>(j * (64 / N));
}
template <class T, int N>
constexpr T sinTurn(int j)
{
	static_assert(64 % N == 0);
	return cos64<T>(j * (64 / N) - 16);
}

template <class T>
constexpr T negated(T v)
{
	return v == T(0) ? T(0) : -v;
}

// Twiddle factors e^{−2πi·j_l/M} of the complex values (lanes) of one register, as the two
// constant vectors of the multiply v·(c, c, ...) + swap(v)·(s, −s, ...): the forward codelets add
// the second product, the inverse ones subtract it (the conjugate factor).
template <class T, int Lanes>
struct TwiddleVector
{
	alignas(32) T c[2 * Lanes];
	alignas(32) T s[2 * Lanes];
};

template <class T, int M, int Lanes>
constexpr TwiddleVector<T, Lanes> twiddleVector(const int (&exponents)[Lanes])
{
	TwiddleVector<T, Lanes> t{};
	for (int l = 0; l < Lanes; ++l)
	{
		T c = cosTurn<T, M>(exponents[l]), s = sinTurn<T, M>(exponents[l]);
		t.c[2 * l] = c;
		t.c[2 * l + 1] = c;
		t.s[2 * l] = s;
		t.s[2 * l + 1] = negated(s);
	}
	return t;
}

}  // namespace fftCodeletTwiddles
}  // namespace SIG_NS
