// The plain scalar FIR loop the direct-form benchmarks measure against: one output at a time,
// each a sum over the taps in tap order, compiled without vectorisation.
#pragma once

namespace sigFirScalarBaseline
{
// window: the n-1 samples before the block followed by its len samples; taps h[0] meets the
// newest sample. dst[k] = sum over i of taps[i] * window[n-1+k-i].
void filter(const float* taps, int n, const float* window, float* dst, int len);
} // namespace sigFirScalarBaseline
