// Test helpers of the FIR filter: a spec built in caller memory, random signals, and the plain
// sequential sum that the float direct form must reproduce bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "signal/primitives/fir/sigFirSpec.h"
#include "signal/primitives/sigPrimitives.h"

template <class T>
std::vector<T> firRandom(size_t len, uint32_t seed)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<double> dist(-1.0, 1.0);
	std::vector<T> v(len);
	for (T& x : v)
		x = T(dist(rng));
	return v;
}

// A spec initialised through the public entries, in a block that starts 5 bytes past a 64-byte
// boundary so initialisation and filtering have to find their own alignment.
template <class T>
struct FirTestSpec
{
	FirTestSpec(const std::vector<T>& taps, int algorithm)
	{
		const int type = sizeof(T) == 4 ? SigDataF32 : SigDataF64;
		EXPECT_EQ(sigFirGetBufferSizes(int(taps.size()), type, &specSize, &bufSize), sigOk);
		store.assign(size_t(specSize) + 128, 0);
		buffer.assign(size_t(bufSize), 0);
		memory = firAlignUp64(store.data()) + 5;
		if constexpr (sizeof(T) == 4)
			status = sigFirInitF32(taps.data(), int(taps.size()), algorithm, memory);
		else
			status = sigFirInitF64(taps.data(), int(taps.size()), algorithm, memory);
	}
	const FirSpec<T>* header() const { return reinterpret_cast<const FirSpec<T>*>(firAlignUp64(memory)); }

	int specSize = 0, bufSize = 0;
	std::vector<uint8_t> store, buffer;
	uint8_t* memory = nullptr;
	sigStatus status = -1;
};

inline sigStatus firFilter(const float* src, float* dst, int len, const uint8_t* spec, const float* dlySrc,
                           float* dlyDst, uint8_t* buf)
{
	return sigFirFilterF32(src, dst, len, spec, dlySrc, dlyDst, buf);
}
inline sigStatus firFilter(const double* src, double* dst, int len, const uint8_t* spec, const double* dlySrc,
                           double* dlyDst, uint8_t* buf)
{
	return sigFirFilterF64(src, dst, len, spec, dlySrc, dlyDst, buf);
}

// y[k] = sum of h[i] * x[k-i], added in the order of the direct form (oldest sample first) in the
// element type; history gives the n-1 samples before x (zeros when empty).
template <class T>
std::vector<T> firSequential(const std::vector<T>& h, const std::vector<T>& history, const std::vector<T>& x)
{
	const size_t n = h.size();
	std::vector<T> full(n - 1, T(0));
	if (!history.empty())
		full = history;
	full.insert(full.end(), x.begin(), x.end());
	std::vector<T> y(x.size());
	for (size_t k = 0; k < x.size(); ++k)
	{
		T s = 0;
		for (size_t i = 0; i < n; ++i)
		{
			const T p = h[n - 1 - i] * full[k + i];
			s = s + p;
		}
		y[k] = s;
	}
	return y;
}

// Bitwise equality but for the sign of a zero.
template <class T>
::testing::AssertionResult firSameBits(const T* a, const T* b, size_t len)
{
	for (size_t i = 0; i < len; ++i)
		if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0 && !(a[i] == 0 && b[i] == 0))
			return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
	return ::testing::AssertionSuccess();
}
