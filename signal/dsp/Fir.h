// FIR filter object behind the algorithm interface; the sinc up-sampler runs its kernel
// through it.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"
#include "signal/dsp/FIRFilter.h"

namespace Morvellan::DSP {

template <typename Family>
class FirT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	static constexpr int32_t kMaxTaps = 512;

	// Ready to run after construction. More than 512 taps are refused: the filter then stays
	// without a spec and filterBlock leaves its output alone.
	FirT(int32_t blockSize, int64_t numTaps, const Sample* taps, float sampleRate);

	void setActive(bool on) override;
	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t getLatency() override;
	int32_t prepare() override { return 1; }
	int32_t release() override { return 1; }
	void reset() override { fir.reset(); }

	// Real-time: one continuous filtering across calls.
	sigStatus filterBlock(const Sample* src, Sample* dst, int32_t n) { return fir.filter(src, dst, n); }
	// count -1: the constructed tap count. false (nothing changed) above 512 taps.
	bool setTaps(const Sample* taps, int64_t count);
	bool isValid() const { return fir.isValid(); }

	int64_t numTaps = 0;
	Tool::Filter::FIRFilter<512, Sample> fir;
};

extern template class FirT<Family32>;
extern template class FirT<Family64>;

namespace Algo32 {
using Fir = FirT<Family32>;
}
namespace Algo64 {
using Fir = FirT<Family64>;
}

} // namespace Morvellan::DSP
