// Per-channel one-pole level follower: the magnitude path smooths |x| with per-sample output;
// the integrating path smooths x squared, keeps per-channel and overall maxima of the smoothed
// power and, when built with integrate, a running sum of squares for the long-term mean square.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"

namespace Morvellan::DSP {

template <typename Family>
class RmsT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using Base = AlgoBase<Family, double>;
	using Base::process;
	using Accumulate = void (RmsT::*)(const Sample* squares, Sample* sum, int32_t n);

	RmsT(int32_t blockSize, bool integrate, double sampleRate, float timeMs);
	~RmsT() override;

	void setActive(bool on) override;
	// 1 for unequal counts or fewer than one channel.
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	void process(Sample** in, Sample** out, int32_t numSamples) override;
	void processSilence(int32_t numSamples) override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;

	void processEnvelope(Sample** in, int32_t numSamples);
	// Real-time: numSamples at most the block size.
	void processIntegrating(Sample** in, int32_t numSamples);
	void setSmoothing(float coefficient);
	void allocateChannelBuffers();
	void freeChannelBuffers();
	void clearEnvelopes();
	void clearPeaks();
	Sample getState(int32_t c) const { return state[c]; }
	const Sample* getEnvelope(int32_t c) const;
	Sample getEnvelopeMax(int32_t c) const;
	Sample getOverallMax() const { return overallMax; }
	Sample getChannelMax(int32_t c) const { return channelMax[c]; }
	Sample getMeanSquare(int32_t c) const;
	Sample getMaxOverChannels() const;
	Sample getSmoothing() const { return smoothing; }
	Sample getInputWeight() const { return inputWeight; }
	uint64_t getTotalSamples() const { return totalSamples; }

private:
	void addSumOfSquares(const Sample* squares, Sample* sum, int32_t n);
	void ignoreSumOfSquares(const Sample*, Sample*, int32_t) {}
	void smoothMagnitude(Sample** in, Sample** out, int32_t numSamples);

	Accumulate accumulate;
	Sample overallMax = 0;
	Sample smoothing;
	Sample inputWeight;
	Sample* state = nullptr;
	Sample* channelMax = nullptr;
	Sample* scratch = nullptr;
	Sample* sumSquares = nullptr;
	Sample** envelope = nullptr;
	int32_t numChannels = 1;
	int32_t builtChannels = 0;
	uint64_t totalSamples = 0;
	bool idle = true;
	bool integrate;
};

extern template class RmsT<Family32>;
extern template class RmsT<Family64>;

namespace Algo32 {
using Rms = RmsT<Family32>;
}
namespace Algo64 {
using Rms = RmsT<Family64>;
}

} // namespace Morvellan::DSP
