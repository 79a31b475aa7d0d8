// Twiddle tables of the real-FFT plans: the quarter-wave sine tables every value is read from, the
// radix schedule and twiddle table of the complex transform, and the tables of the real split step.
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/fft/sigFftRealTraits.h"
#include "signal/primitives/fft/sigFftSineTable1024.h"
#include "signal/primitives/fft/sigTrig.h"

#include <bit>
#include <numbers>

namespace SIG_NS
{
namespace
{
using namespace fftReal;

struct ConstantTables
{
	alignas(64) double f64[257];
	alignas(64) float f32[257];

	constexpr ConstantTables() : f64(), f32()
	{
		for (int j = 0; j < 257; ++j)
		{
			f64[j] = std::bit_cast<double>(fftSineTable1024::kBitsF64[j]);
			f32[j] = std::bit_cast<float>(fftSineTable1024::kBitsF32[j]);
		}
	}
};

constexpr ConstantTables kConstantTables;

template <class T>
int radixSchedule(int k, int radices[16]);

template <>
int radixSchedule<double>(int k, int radices[16])
{
	int off = (k == 4 || k >= 11) ? 2 : 3;
	int count = 0;
	radices[count++] = 1 << off;
	while (off < k)
	{
		const int rem = k - off;
		int bits;
		if (rem == 2 || rem == 4)
			bits = 2;
		else if (k < 11)
			bits = 3;
		else if ((k & 1) == 0)
			bits = 2;
		else if ((k == 11 && off >= 5) || (k >= 15 && off == 8))
			bits = 2;
		else
			bits = 3;
		radices[count++] = 1 << bits;
		off += bits;
	}
	return count;
}

template <>
int radixSchedule<float>(int k, int radices[16])
{
	int off = 2;
	int count = 0;
	radices[count++] = 4;
	while (off < k)
	{
		const int rem = k - off;
		const bool radix8 = rem == 3 || (rem > 4 && off > 2 && k <= 11) || (off == 4 && (k & 1) != 0);
		radices[count++] = radix8 ? 8 : 4;
		off += radix8 ? 3 : 2;
	}
	return count;
}

template <class T>
T* buildSineTable(int order, T* dst)
{
	const int64_t n = int64_t(1) << order;
	const int64_t eighth = n / 8, quarter = n / 4;
	const double e = 2.0 * std::numbers::pi / double(n);
	for (int64_t k = 0; k <= eighth; ++k)
		dst[k] = T(e * double(k));
	for (int64_t k = eighth + 1; k <= quarter; ++k)
		dst[k] = T(e * double(quarter - k));
	if constexpr (sizeof(T) == 8)
	{
		sigSinF64(dst, dst, int(eighth + 1));
		sigCosF64(dst + eighth + 1, dst + eighth + 1, int(quarter - eighth));
	}
	else
	{
		sigSinF32(dst, dst, int(eighth + 1));
		sigCosF32(dst + eighth + 1, dst + eighth + 1, int(quarter - eighth));
	}
	return alignUp64(dst + quarter + 1);
}

template <class T>
T* buildRadixTwiddles(int k, const T* S, int t, T* dst)
{
	T* const end = alignUp64(dst + 2 * (int64_t(1) << k));
	if (k <= 3)
		return end;
	const SineLookup<T> lookup(S, t);
	int radices[16];
	const int count = radixSchedule<T>(k, radices);
	int off = std::countr_zero(unsigned(radices[0]));
	T* out = dst;
	for (int stage = 1; stage < count; ++stage)
	{
		const int r = radices[stage];
		const int bits = std::countr_zero(unsigned(r));
		const int64_t L = int64_t(1) << off;
		const int64_t stride = int64_t(1) << (t - off - bits);
		const int64_t G = L < Traits<T>::kGroup ? L : Traits<T>::kGroup;
		for (int64_t p0 = 0; p0 < L; p0 += G)
			for (int q = 1; q < r; ++q)
			{
				for (int64_t i = 0; i < G; ++i)
				{
					T c, s;
					lookup((p0 + i) * q * stride, c, s);
					out[i] = c;
					out[G + i] = -s;
				}
				out += 2 * G;
			}
		off += bits;
	}
	return end;
}

// One entry per bin k = 1..N/4, G bins to a group: below the two-level threshold the forward table
// holds A_k = cos/2 and B_k = (1 - sin)/2, the inverse table the plain twiddle (cos, -sin); from the
// threshold on both hold the fine twiddles W^1..W^F and the coarse ones W^(F·j), interleaved.
template <class T, bool Forward>
T* buildSplitTwiddles(int order, const T* S, int t, T* dst)
{
	const int64_t n = int64_t(1) << order;
	const int64_t K = n / 4;
	const int64_t stride = int64_t(1) << (t - order);
	const SineLookup<T> lookup(S, t);
	if (order >= Traits<T>::kSplitTwoLevelOrder)
	{
		const int64_t F = Traits<T>::kSplitFine;
		T* out = dst;
		for (int64_t k = 1; k <= F; ++k, out += 2)
		{
			T c, s;
			lookup(k * stride, c, s);
			out[0] = c;
			out[1] = -s;
		}
		for (int64_t j = 0; j < K / F; ++j, out += 2)
		{
			T c, s;
			lookup(F * j * stride, c, s);
			out[0] = c;
			out[1] = -s;
		}
		return alignUp64(out);
	}
	constexpr int64_t G = Traits<T>::kGroup;
	T* out = dst;
	for (int64_t k0 = 1; k0 <= K; k0 += G, out += 2 * G)
		for (int64_t i = 0; i < G; ++i)
		{
			T c, s;
			lookup((k0 + i) * stride, c, s);
			if (Forward)
			{
				out[i] = T(0.5) * c;
				out[G + i] = T(0.5 - 0.5 * double(s));
			}
			else
			{
				out[i] = c;
				out[G + i] = -s;
			}
		}
	return alignUp64(out);
}

} // namespace

const double* fftSineTable1024F64() { return kConstantTables.f64; }
const float* fftSineTable1024F32() { return kConstantTables.f32; }

double* fftBuildSineTableF64(int order, double* dst) { return buildSineTable(order, dst); }
float* fftBuildSineTableF32(int order, float* dst) { return buildSineTable(order, dst); }

int fftRadixScheduleF64(int k, int radices[16]) { return radixSchedule<double>(k, radices); }
int fftRadixScheduleF32(int k, int radices[16]) { return radixSchedule<float>(k, radices); }

double* fftBuildRadixTwiddlesF64(int k, const double* S, int t, double* dst)
{
	return buildRadixTwiddles(k, S, t, dst);
}
float* fftBuildRadixTwiddlesF32(int k, const float* S, int t, float* dst) { return buildRadixTwiddles(k, S, t, dst); }

double* fftBuildSplitTwiddlesForwardF64(int order, const double* S, int t, double* dst)
{
	return buildSplitTwiddles<double, true>(order, S, t, dst);
}
float* fftBuildSplitTwiddlesForwardF32(int order, const float* S, int t, float* dst)
{
	return buildSplitTwiddles<float, true>(order, S, t, dst);
}
double* fftBuildSplitTwiddlesInverseF64(int order, const double* S, int t, double* dst)
{
	return buildSplitTwiddles<double, false>(order, S, t, dst);
}
float* fftBuildSplitTwiddlesInverseF32(int order, const float* S, int t, float* dst)
{
	return buildSplitTwiddles<float, false>(order, S, t, dst);
}

} // namespace SIG_NS
