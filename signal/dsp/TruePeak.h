// True peak of a multichannel signal: each channel is over-sampled (4x) by a sinc interpolator
// and the largest magnitude kept per channel and overall, linear; silence reads 1e-6 (-120
// dBTP). TruePeakCollect also lists the stretches above -1 dBTP (at most 1000 events, stretches
// less than 100 ms apart joined).
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"
#include "signal/dsp/UpsamplerSinc.h"

namespace Morvellan::DSP {

struct TruePeakEvent
{
	float peak;
	int64_t start;
	int64_t length;
};

template <typename Family>
class TruePeakT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	// The float 1e-6 (bits 0x358637BD), widened in the double family.
	static constexpr Sample kResetValue = Sample(1e-6f);

	TruePeakT(int32_t blockSize, int32_t channelCount, double sampleRate, float oversamplingFactor);
	~TruePeakT() override;

	// 1 for unequal counts or fewer than one channel (the layout is kept).
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;

	// Real-time: numSamples at most the block size (longer blocks are measured in pieces).
	void measure(Sample** channels, int32_t numSamples);
	Sample getTruePeak() const { return truePeak; }
	Sample getChannelTruePeak(int32_t channel) const { return channelPeaks[channel]; }
	int32_t getChannelCount() const { return channelCount; }

protected:
	// Up-samples one piece of every channel into upsampledBuffers; returns the over-sampled count.
	int32_t upsamplePiece(Sample** channels, int32_t offset, int32_t n);
	void updatePeak(int32_t c, Sample blockPeak);
	void freeChannels();

	bool prepared = false;
	bool released = false;
	int32_t channelCount;
	Sample truePeak = kResetValue;
	float oversamplingFactor;
	Sample* channelPeaks = nullptr;
	Sample** upsampledBuffers = nullptr;
	UpsamplerSincT<Family>** upsamplers = nullptr;
	int32_t builtChannels = 0;
};

template <typename Family>
class TruePeakCollectT : public TruePeakT<Family>
{
public:
	using Sample = typename Family::Sample;
	static constexpr int32_t kEvents = 1000;
	using CollectRoute = void (TruePeakCollectT::*)(Sample** channels, int32_t numSamples, int64_t position);

	TruePeakCollectT(int32_t blockSize, int32_t channelCount, double sampleRate, float oversamplingFactor);
	~TruePeakCollectT() override;

	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void clearEvents();
	// position: stream position of the block's first sample, base-rate samples.
	void measureAndCollect(Sample** channels, int32_t numSamples, int64_t position);

	CollectRoute collectRoutine = &TruePeakCollectT::measureAndCollect;
	int32_t getCurrentEvent() const { return currentEvent; }
	const TruePeakEvent& getEvent(int32_t i) const { return events[i]; }
	int32_t getLatencySamples() const { return latency; }
	bool isInEvent() const { return inEvent; }

private:
	int32_t currentEvent = 0;
	int32_t latency = 0;
	int32_t mergeGap;
	float threshold = 0.8912509f;
	TruePeakEvent* events = nullptr;
	bool collectPrepared = false;
	bool collectReleased = false;
	bool inEvent = false;
};

extern template class TruePeakT<Family32>;
extern template class TruePeakT<Family64>;
extern template class TruePeakCollectT<Family32>;
extern template class TruePeakCollectT<Family64>;

namespace Algo32 {
using TruePeak = TruePeakT<Family32>;
using TruePeakCollect = TruePeakCollectT<Family32>;
} // namespace Algo32
namespace Algo64 {
using TruePeak = TruePeakT<Family64>;
using TruePeakCollect = TruePeakCollectT<Family64>;
} // namespace Algo64

} // namespace Morvellan::DSP
