// Look-ahead brickwall limiter: the input is delayed, the sample or true (4x over-sampled)
// peak of the undelayed input is held by a running maximum, a gain computer turns it into a
// smoothed gain (fast attack, hold over the look-ahead, fixed or adaptive release), and the
// delayed audio times the gain is clipped to the ceiling. Channels share one gain (linked) or
// not. Parameters by id (0 ceiling dB, 2 release ms, 9 output gain dB, 10 adaptive release,
// 11-13 meter resets, 14 bypass, 15 linked, 16 true-peak detection).
#pragma once

#include <cstdint>

#include "signal/dsp/Dynamics.h"
#include "signal/dsp/FindMaxList.h"
#include "signal/dsp/Interpoly.h"
#include "signal/dsp/UpsamplerSinc.h"

namespace Morvellan::DSP {

template <typename Family>
class BrickwallLimiterT : public DynamicsT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Base = DynamicsT<Family>;
	using Base::process;

	using ProcessRoute = void (BrickwallLimiterT::*)(Sample** in, Sample** out, int32_t n);
	using DetectRoute = void (BrickwallLimiterT::*)(Sample** in, Sample** detection, Sample* peaks, int32_t channels,
													int32_t n, bool linked);
	using SilenceRoute = void (BrickwallLimiterT::*)(int32_t n);

	// holdWindow in samples at 44.1 kHz (scaled to the rate), holdEntries the length of the
	// running-maximum lists.
	BrickwallLimiterT(int32_t maxBlockSize, int32_t holdWindow, int32_t holdEntries, double sampleRate);
	~BrickwallLimiterT() override;

	void setParameter(int32_t id, double value) override;
	void setActive(bool on) override;
	// 1 for unequal counts or fewer than one channel (nothing is then built or processed).
	int32_t setChannels(int32_t inputs, int32_t outputs, int32_t auxInputs) override;
	// Real-time, in place allowed; n at most the maximum block size.
	void process(Sample** in, Sample** out, int32_t n) override;
	void processSilence(int32_t n) override;
	double getParameter(int32_t id) override;
	int32_t prepare() override;
	int32_t release() override;
	Sample readGainMeter(int32_t channel) override;
	Sample computeGainFixedRelease(int32_t channel, Sample level) override;
	Sample computeGainAdaptiveRelease(int32_t channel, Sample level) override;

	virtual void setLinked(bool on);
	virtual void processLinked(Sample** in, Sample** out, int32_t n);
	virtual void allocateLimiterState();
	virtual void freeLimiterState();

	void detectSamplePeak(Sample** in, Sample** detection, Sample* peaks, int32_t channels, int32_t n, bool linked);
	void detectTruePeak(Sample** in, Sample** detection, Sample* peaks, int32_t channels, int32_t n, bool linked);
	void processUnlinked(Sample** in, Sample** out, int32_t n);
	void processSilenceLinked(int32_t n);
	void processSilenceUnlinked(int32_t n);

	void setOutputGainDb(float db);
	void setLookAheadMs(float ms);
	Sample readPeak(int32_t channel);
	Sample getOverallPeak() const { return overallPeak; }
	static void updatePeaks(Sample** buffers, int32_t channels, int32_t n, Sample* peaks, Sample& overall);
	void analyseBlock(Sample** in, Sample** out, int32_t n);

	int32_t getHoldLimit() const { return holdLimit; }
	int32_t getHoldWindow() const { return holdWindow; }
	bool isTruePeakDetection() const { return detectRoute == &BrickwallLimiterT::detectTruePeak; }

private:
	Sample gainLaw(int32_t c, Sample x);
	void finishGain(int32_t c, Sample g);
	// Delayed audio times the gain, clipped to the threshold; NaN becomes 0.
	Sample clip(Sample v) const;
	void releaseTowardsUnity(int32_t c, int32_t n);
	void clearDelays();

	ProcessRoute processRoute = nullptr;
	DetectRoute detectRoute = nullptr;
	SilenceRoute silenceRoute = nullptr;
	int32_t holdLimit;
	int32_t factor = 4;
	int32_t holdWindow;
	int32_t holdEntries;
	float storedRelease = 500.0f;
	float outputGainDb = 0.0f;
	Sample overallPeak = 0;
	Sample* channelPeaks = nullptr;
	Sample* spareChannelPeaks = nullptr;
	Sample* gainMeter = nullptr;
	Sample** detection = nullptr;
	Sample** overSampled = nullptr;
	FadeObjectT<Family> outputFade;
	FadeObjectT<Family> spareFade;
	FindMaxListT<Family, Sample>** runningMax = nullptr;
	UpsamplerSincT<Family>** upsamplers = nullptr;
	InterpolyT<Family>** reducers = nullptr;
	int32_t limiterChannels = 0;
	bool limiterPrepared = false;
	bool limiterReleased = false;
	bool clearDelaysOnSilence = true;
};

extern template class BrickwallLimiterT<Family32>;
extern template class BrickwallLimiterT<Family64>;

namespace Algo32 {
using BrickwallLimiter = BrickwallLimiterT<Family32>;
}
namespace Algo64 {
using BrickwallLimiter = BrickwallLimiterT<Family64>;
}

} // namespace Morvellan::DSP
