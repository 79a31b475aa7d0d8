// Framework of a feed-forward dynamics processor: look-ahead delays, a key input (the audio or
// a side-chain), a pluggable gain computer with attack, hold and release, an on/off fade that
// also carries a ramped output gain, a gain-reduction meter and bypass. Its own gain computers
// return unity; the brickwall limiter supplies real ones. Routines are bound when a switch
// changes, never chosen per sample.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"
#include "signal/dsp/CFxRbjFilter.h"
#include "signal/dsp/Delay.h"
#include "signal/dsp/FadeObject.h"

namespace Morvellan::DSP {

template <typename Family>
class DynamicsT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using Base = AlgoBase<Family, double>;
	using Base::process;
	using Base::processSideChain;

	using BlockRoute = void (DynamicsT::*)(Sample** in, Sample** key, Sample** out, int32_t n);
	using SampleRoute = Sample (DynamicsT::*)(Sample x, Sample key);
	using FrameRoute = void (DynamicsT::*)(const Sample* in, const Sample* key, Sample* out);
	using GainRoute = Sample (DynamicsT::*)(int32_t channel, Sample level);

	DynamicsT(int32_t maxBlockSize, double sampleRate);
	~DynamicsT() override;

	void setActive(bool on) override;
	void setBlockSize(int32_t frames) override;
	// 1 for unequal in/out counts, a side-chain count other than 0 or the input count, or fewer
	// than one channel.
	int32_t setChannels(int32_t inputs, int32_t outputs, int32_t auxInputs) override;
	void process(Sample** in, Sample** out, int32_t n) override;
	void processSideChain(Sample** in, Sample** key, Sample** out, int32_t n) override;
	void processSilence(int32_t n) override;
	int32_t getLatency() override;
	int32_t prepare() override;
	int32_t release() override;
	int32_t getMaxLatency() override;
	void reset() override;

	virtual void setThresholdDb(float db);
	virtual void setAttackMs(float ms);
	virtual void setReleaseMs(float ms);
	virtual void setHoldMs(float ms);
	virtual void setLookAheadEnabled(bool on);
	virtual void setReservedFlag(bool on);
	virtual void setAltGainComputer(bool on);
	virtual void setBypass(bool on);
	virtual void setReservedInt(int32_t v) { reservedCount = v; }
	virtual void setAdaptiveRelease(bool on);
	virtual void setFilterType(int32_t type, bool update);
	virtual void setFilterFrequency(float hz, bool update);
	virtual void setFilterGainDb(float db, bool update);
	virtual void setFilterQ(float q, bool update);
	virtual void updateFilters();
	virtual void setReservedRatio(float x);
	virtual void setFadeGainDb(float db);
	virtual Sample readGainMeter(int32_t channel);
	virtual Sample getMinGain();
	virtual void resetMeters();
	virtual Sample processSample(Sample x, Sample key);
	virtual void processFrame(const Sample* in, const Sample* key, Sample* out);
	virtual void freeChannelState();
	virtual void allocateChannelState();
	virtual void freeBlockBuffers();
	virtual void allocateBlockBuffers();
	virtual void selectRoutines();
	virtual void selectGainComputer();
	virtual Sample computeGainFixedRelease(int32_t channel, Sample level);
	virtual Sample computeGainAdaptiveRelease(int32_t channel, Sample level);
	virtual Sample computeGainAlt1(int32_t channel, Sample level);
	virtual Sample computeGainAlt2(int32_t channel, Sample level);

	void floorDetectorState();
	void resetFilters();

	int32_t getChannelCount() const { return numChannels; }
	bool isLinked() const { return linked; }
	Sample getThreshold() const { return threshold; }
	float getLookAheadMs() const { return lookAheadMs; }
	int32_t getHoldCounter() const { return holdCounter; }
	Sample getGainState(int32_t c) const { return gainState[c]; }
	Sample getReleaseKeep() const { return releaseKeep; }
	Sample getReleaseCoefficient() const { return releaseCoef; }
	Sample getAttackCoefficient() const { return attackCoef; }

protected:
	enum BufferKind
	{
		KindDelays = 0,
		KindDetectorA = 1,
		KindDetectorB = 2,
		KindGainState = 3,
		KindDelayed = 4,
		KindScratch = 5,
		KindFilters = 6,
		KindMinGain = 7,
		KindKey = 8,
		KindGains = 9
	};
	void allocateChannelBuffer(int32_t kind);
	void freeChannelBuffer(int32_t kind);

	// Block routines.
	void processBlockUnlinked(Sample** in, Sample** key, Sample** out, int32_t n);
	void copyBlock(Sample** in, Sample** key, Sample** out, int32_t n);
	void processBlockUnlinkedLookAhead(Sample** in, Sample** key, Sample** out, int32_t n);
	void delayBlock(Sample** in, Sample** key, Sample** out, int32_t n);
	void processBlockLinked(Sample** in, Sample** key, Sample** out, int32_t n);
	void processBlockLinkedLookAhead(Sample** in, Sample** key, Sample** out, int32_t n);
	void processBlockStereoLookAhead(Sample** in, Sample** key, Sample** out, int32_t n);
	// Sample routines (first channel).
	Sample processSampleDirect(Sample x, Sample key);
	Sample passSample(Sample x, Sample key);
	Sample processSampleLookAhead(Sample x, Sample key);
	Sample delaySample(Sample x, Sample key);
	// Frame routines.
	void processFrameLinked(const Sample* in, const Sample* key, Sample* out);
	void copyFrame(const Sample* in, const Sample* key, Sample* out);
	void processFrameLinkedLookAhead(const Sample* in, const Sample* key, Sample* out);
	void delayFrame(const Sample* in, const Sample* key, Sample* out);

	static void onePole(float ms, double rate, Sample& coefficient, Sample& keep);
	Sample linkedLevel(Sample** key, int32_t i) const;

	BlockRoute blockRoute = nullptr;
	SampleRoute sampleRoute = &DynamicsT::passSample;
	FrameRoute frameRoute = nullptr;
	GainRoute gainComputer = &DynamicsT::computeGainFixedRelease;
	bool lookAheadOn = true;
	bool linked = true;
	bool reservedFlag = false;
	bool bypass = false;
	bool adaptiveRelease = true;
	bool altGainComputer = false;
	bool prepared = false;
	bool released = false;
	int32_t filterType = 3;
	int32_t numChannels = 1;
	int32_t numOutputs = 1;
	int32_t holdSamples = 0;
	int32_t holdCounter = 0;
	int32_t limitedSamples = 0;
	int32_t reservedCount = 30;
	Sample threshold = Sample(-1.5f);
	Sample thresholdReciprocal = Sample(1);
	Sample attackCoef = Sample(0.01f);
	Sample attackKeep = Sample(0.99f);
	Sample releaseCoef = Sample(0.0001f);
	Sample releaseKeep = Sample(0.9999f);
	float lookAheadMs = 2.0f;
	float filterFrequency = 500.0f;
	float filterGainDb = 0.0f;
	float filterQ = 0.1f;
	Sample* detectorA = nullptr;
	Sample* detectorB = nullptr;
	Sample* gainState = nullptr;
	Sample* minGain = nullptr;
	float reservedRatio[2] = {0.8f, 0.2f};
	Sample** delayed = nullptr;
	Sample** scratch = nullptr;
	Sample** keyScratch = nullptr;
	Sample** gainBuffers = nullptr;
	DelayPow2T<Family>** delays = nullptr;
	CFxRbjFilterT<Family>** filters = nullptr;
	FadeObjectT<Family> fade;
	// Channels the per-channel arrays were built for.
	int32_t builtChannels = 0;
};

extern template class DynamicsT<Family32>;
extern template class DynamicsT<Family64>;

namespace Algo32 {
using Dynamics = DynamicsT<Family32>;
}
namespace Algo64 {
using Dynamics = DynamicsT<Family64>;
}

} // namespace Morvellan::DSP
