// A plain scalar cascade of transposed direct form II biquads, sample by sample, with the
// section count fixed at compile time so the delay values live in registers: the baseline of
// the biquad benchmarks.
#pragma once

namespace sigBiquadBaseline
{
// taps: b0, b1, b2, a1, a2 per section (a0 = 1); delay: s1, s2 per section.
template <typename T, int Sections>
void filter(const T* src, T* dst, int len, const T* taps, T* delay);
} // namespace sigBiquadBaseline
