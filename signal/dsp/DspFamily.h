// The two sample families of the DSP library (float and double processing objects share one
// class template each) and the typed faces of the signal primitives they call.
#pragma once

#include <cstdint>
#include <cstring>

#include "signal/primitives/sigPrimitives.h"

namespace Morvellan::DSP {

// Float family: float samples, coefficients rounded to float where they are stored.
struct Family32
{
	using Sample = float;
	static constexpr bool isFloat = true;
};

// Double family: double samples; dB factors and one-pole coefficients are formed in float and
// widened, so both families agree on their constants.
struct Family64
{
	using Sample = double;
	static constexpr bool isFloat = false;
};

// Initialises the signal primitives once per process and sets denormals-are-zero on the
// calling thread. Safe when several threads reach it together. Threads that later run the
// processing set their own DAZ/FTZ mode (sigSetThreadDenormalsFlushToZero): it is per thread.
void initSignalPrimitivesOnce();

// Typed allocation and copies: a length of 0 or less yields null and is never handed to the
// allocator.
template <typename T>
T* allocSamples(int32_t len);

template <>
inline float* allocSamples<float>(int32_t len)
{
	if (len <= 0)
		return nullptr;
	initSignalPrimitivesOnce();
	return sigMallocF32(len);
}

template <>
inline double* allocSamples<double>(int32_t len)
{
	if (len <= 0)
		return nullptr;
	initSignalPrimitivesOnce();
	return sigMallocF64(len);
}

template <typename T>
inline void freeSamples(T*& p)
{
	if (p != nullptr)
		sigFree(p);
	p = nullptr;
}

template <typename T>
inline void zeroSamples(T* p, int32_t len)
{
	if (p != nullptr && len > 0)
		std::memset(p, 0, size_t(len) * sizeof(T));
}

template <typename T>
inline void copySamples(const T* src, T* dst, int32_t len)
{
	if (len > 0 && src != dst)
		std::memmove(dst, src, size_t(len) * sizeof(T));
}

// True for a subnormal float: exponent bits zero, mantissa not zero.
inline bool isSubnormalFloat(float v)
{
	uint32_t bits;
	std::memcpy(&bits, &v, sizeof bits);
	return (bits & 0x7f800000u) == 0 && (bits & 0x007fffffu) != 0;
}

} // namespace Morvellan::DSP
