// The scalar transposed direct form II cascade of the biquad baseline.
#include "signal/primitives/bench/sigBiquadBaseline.h"

namespace sigBiquadBaseline
{

template <typename T, int Sections>
void filter(const T* src, T* dst, int len, const T* taps, T* delay)
{
	T s1[Sections], s2[Sections];
#pragma GCC unroll 8
	for (int b = 0; b < Sections; ++b)
		s1[b] = delay[2 * b], s2[b] = delay[2 * b + 1];
	for (int k = 0; k < len; ++k)
	{
		T v = src[k];
#pragma GCC unroll 8
		for (int b = 0; b < Sections; ++b)
		{
			const T* t = taps + 5 * b;
			const T y = s1[b] + t[0] * v;
			s1[b] = (s2[b] + t[1] * v) - t[3] * y;
			s2[b] = t[2] * v - t[4] * y;
			v = y;
		}
		dst[k] = v;
	}
#pragma GCC unroll 8
	for (int b = 0; b < Sections; ++b)
		delay[2 * b] = s1[b], delay[2 * b + 1] = s2[b];
}

template void filter<float, 1>(const float*, float*, int, const float*, float*);
template void filter<float, 8>(const float*, float*, int, const float*, float*);
template void filter<double, 1>(const double*, double*, int, const double*, double*);
template void filter<double, 8>(const double*, double*, int, const double*, double*);

} // namespace sigBiquadBaseline
