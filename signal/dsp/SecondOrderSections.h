// Turning the roots of a filter design into second-order sections: conjugate ordering of
// complex roots and the grouping of zeros and poles into sections.
#pragma once

#include <complex>
#include <cstdint>

namespace Morvellan::DSP::Tool::Filter {

// Reorders x in place: complex values in conjugate pairs by ascending real part (negative
// imaginary part first), then the real values by ascending real part. A value with an
// imaginary part below tolerance in magnitude counts as real. false (x unchanged) for more
// than 512 values.
bool pairComplexConjugates(std::complex<float>* x, uint32_t count, float tolerance);

// Sections of a design: numerators (b0, b1, b2) and denominators (a0 = 1, a1, a2).
struct SectionSet
{
	float (*numerators)[3];
	float (*denominators)[3];
	uint32_t capacity;
	uint32_t count;
};

// Groups zeros and poles into sections, the poles nearest the unit circle first, each pole
// with the nearest zero. false when the sections would not fit or there are more than 512 roots.
bool zeroPoleToSections(const std::complex<float>* zeros, uint32_t zeroCount, const std::complex<float>* poles,
						uint32_t poleCount, SectionSet& out);

} // namespace Morvellan::DSP::Tool::Filter
