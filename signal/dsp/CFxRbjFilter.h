// One biquad whose coefficients follow the RBJ cookbook formulas for nine filter types (with a
// q-dependent shelf slope), with bypass and a guard against subnormal filter tails.
#pragma once

#include <cstdint>

#include "signal/dsp/DspFamily.h"
#include "signal/dsp/IIRBiQuadFilter.h"

namespace Morvellan::DSP {

template <typename Family>
class CFxRbjFilterT
{
public:
	using Sample = typename Family::Sample;

	CFxRbjFilterT();
	CFxRbjFilterT(const CFxRbjFilterT&) = delete;
	CFxRbjFilterT& operator=(const CFxRbjFilterT&) = delete;
	virtual ~CFxRbjFilterT() = default;

	// Real-time: filters n samples in chunks of 1024 (in place allowed).
	virtual void process(const Sample* src, Sample* dst, int32_t n);

	// Designs the section and loads it keeping the filter memory. 1 (refused; the previous
	// coefficients and memory stay) for a type outside 0..8 or a design the primitives cannot
	// run (b0 = 0: types 0, 2 and 3 at 0 Hz, type 5 with alpha 1); 0 otherwise.
	int32_t design(int32_t type, bool bandwidthMode, double frequency, double sampleRate, double q, double gainDb);

	int32_t bypass = 0;
	Sample coefficients[5] = {};
	Tool::Filter::IIRBiQuadFilter<1, Sample> biquad;
	bool denormalGuard = true;
};

extern template class CFxRbjFilterT<Family32>;
extern template class CFxRbjFilterT<Family64>;

namespace Algo32::RBJFilter {
using CFxRbjFilter = CFxRbjFilterT<Family32>;
}
namespace Algo64::RBJFilter {
using CFxRbjFilter = CFxRbjFilterT<Family64>;
}

} // namespace Morvellan::DSP
