// The scalar FIR loop of the direct-form benchmarks.
#include "signal/primitives/bench/sigFirScalarBaseline.h"

namespace sigFirScalarBaseline
{

void filter(const float* taps, int n, const float* window, float* dst, int len)
{
	for (int k = 0; k < len; ++k)
	{
		const float* newest = window + (n - 1) + k;
		float sum = 0.0f;
		for (int i = 0; i < n; ++i)
			sum += taps[i] * newest[-i];
		dst[k] = sum;
	}
}

} // namespace sigFirScalarBaseline
