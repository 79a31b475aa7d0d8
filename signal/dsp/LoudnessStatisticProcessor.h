// Loudness report of a programme: true peak, dialogue-gated loudness and integrating RMS per
// channel, behind a small statistics interface.
#pragma once

#include <cstdint>

#include "signal/dsp/LoudnessNormalizer.h"
#include "signal/dsp/NetflixLoudness.h"
#include "signal/dsp/Rms.h"
#include "signal/dsp/TruePeak.h"

namespace Morvellan::DSP {

class ILoudnessStatisticProcessor
{
public:
	virtual ~ILoudnessStatisticProcessor() = default;
	// Levels in dB (10 log10 x + 3; a value at or below 1e-32 is returned unchanged).
	virtual bool getRmsStatistics(int32_t channel, double* channelMax, double* overallMax, double* channelMean) = 0;
	// Linear true peaks.
	virtual bool getTruePeakStatistics(int32_t channel, double* channelPeak, double* overallPeak) = 0;
	virtual bool getLoudnessResults(LoudnessNormalizerResults* out) = 0;
};

template <typename Family>
class LoudnessStatisticProcessorT : public ILoudnessStatisticProcessor
{
public:
	using Sample = typename Family::Sample;

	LoudnessStatisticProcessorT() = default;
	~LoudnessStatisticProcessorT() override;
	LoudnessStatisticProcessorT(const LoudnessStatisticProcessorT&) = delete;
	LoudnessStatisticProcessorT& operator=(const LoudnessStatisticProcessorT&) = delete;

	// false for an arrangement without channels or a block size below 1 (nothing is built).
	bool setup(uint64_t arrangement, int32_t blockSize, double sampleRate, float rmsTimeMs);
	void releaseMeters();
	// Any block length: longer blocks are measured in pieces of the block size.
	int32_t process(Sample** channels, int32_t numSamples);

	bool getRmsStatistics(int32_t channel, double* channelMax, double* overallMax, double* channelMean) override;
	bool getTruePeakStatistics(int32_t channel, double* channelPeak, double* overallPeak) override;
	bool getLoudnessResults(LoudnessNormalizerResults* out) override;

private:
	TruePeakT<Family>* truePeakMeter = nullptr;
	NetflixLoudnessT<Family>* loudnessMeter = nullptr;
	RmsT<Family>* rmsMeter = nullptr;
	Sample** pieces = nullptr;
	int32_t channelCount = 0;
	int32_t blockSize = 0;
};

extern template class LoudnessStatisticProcessorT<Family32>;
extern template class LoudnessStatisticProcessorT<Family64>;

namespace Algo32 {
using LoudnessStatisticProcessor = LoudnessStatisticProcessorT<Family32>;
}
namespace Algo64 {
using LoudnessStatisticProcessor = LoudnessStatisticProcessorT<Family64>;
}

} // namespace Morvellan::DSP
