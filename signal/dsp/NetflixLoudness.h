// Dialogue-gated loudness: a plain and a dialogue-gated loudness meter side by side, speech
// detectors on left, right and centre, and the share of dialogue blocks deciding which set of
// values is reported. The plain values pass through delay lines of the detectors' latency, so
// both sets are aligned in time.
#pragma once

#include <cstdint>

#include "signal/dsp/Delay.h"
#include "signal/dsp/DolbyDI.h"
#include "signal/dsp/Loudness.h"

namespace Morvellan::DSP {

template <typename Family>
struct LoudnessValuesT
{
	using Sample = typename Family::Sample;
	Sample integrated;
	Sample momentary;
	Sample shortTerm;
	Sample loudnessRange;
	Sample maxShortTerm;
	Sample maxMomentary;
};

template <typename Family>
class NetflixLoudnessT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using Values = LoudnessValuesT<Family>;
	static constexpr int32_t kValues = 9;
	enum ValueIndex
	{
		ValueMomentary = 0,
		ValueShortTerm = 1,
		ValueIntegrated = 2,
		ValueMaxMomentary = 3,
		ValueMaxShortTerm = 4,
		ValueRange = 5,
		ValueHighEnergy = 6,
		ValueLowEnergy = 7,
		ValueBelowGate = 8
	};

	NetflixLoudnessT(int32_t blockSize, bool threaded, double sampleRate);
	~NetflixLoudnessT() override;

	// 1 for fewer than one channel (nothing is measured until a valid layout arrives).
	int32_t setSpeakerArrangement(int32_t numInputs, int32_t numOutputs, int32_t numSideChain,
								  uint64_t arrangement) override;
	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;

	void setDialogueMode(bool on) { dialogueMode = on; }
	void setDialogueThreshold(double t) { dialogueThreshold = t; }
	void setCountingEnabled(bool on) { countingEnabled = on; }
	// Blocks longer than the block size are measured in pieces of the block size.
	void measure(Sample** channels, int32_t numSamples);
	void getPlainResults(Values* out) const;
	void getResults(Values* out) const;
	Sample getIntegratedLoudness() const { return select(ValueIntegrated); }
	Sample getMomentaryLoudness() const { return select(ValueMomentary); }
	Sample getShortTermLoudness() const { return select(ValueShortTerm); }
	Sample getLoudnessRange() const { return select(ValueRange); }
	Sample getMaxShortTermLoudness() const { return select(ValueMaxShortTerm); }
	Sample getMaxMomentaryLoudness() const { return select(ValueMaxMomentary); }
	Sample getRangeHighEnergy() const { return select(ValueHighEnergy); }
	Sample getRangeLowEnergy() const { return select(ValueLowEnergy); }
	bool isBelowRelativeGate() const;
	double getDialogueRatio() const { return dialogueRatio; }
	bool isSpeechDetected() const { return speechNow; }
	bool isDialogueDominant() const { return dialogueDominant; }
	int64_t getDialogueLatency() const;
	void resetMaxMomentaryAndShortTerm();
	void resetMaxShortTerm();
	void attachHistoryBuffers(float* plainShortTerm, float* gatedShortTerm, int32_t capacity);
	void primeDelayedValue(int32_t index, Sample value);
	void delayValue(int32_t index, Sample value);

	LoudnessT<Family>* getPlainMeter() const { return plainMeter; }
	LoudnessT<Family>* getGatedMeter() const { return gatedMeter; }
	const DolbyDI::DolbyDI& getDetector(int32_t i) const { return speechDetectors[i]; }
	int32_t getDetectorIndex(int32_t i) const { return i == 0 ? leftIndex : i == 1 ? rightIndex : centreIndex; }
	uint64_t getBlockCount() const { return blockCount; }
	uint64_t getDialogueBlockCount() const { return dialogueBlockCount; }
	// Waits for threaded collectors (no-op otherwise).
	void drain();

private:
	Sample plainValue(int32_t index) const;
	Sample gatedValue(int32_t index) const;
	Sample select(int32_t index) const;
	void measurePiece(Sample** channels, int32_t n);

	LoudnessT<Family>* plainMeter = nullptr;
	LoudnessT<Family>* gatedMeter = nullptr;
	DelayT<Family>* valueDelays[kValues] = {};
	Sample* delayedValues[kValues] = {};
	Sample* scratch = nullptr;
	Sample** pieces = nullptr;
	DolbyDI::DolbyDI speechDetectors[3];
	int32_t channelCount = 0;
	uint64_t arrangement = 0;
	int32_t leftIndex = -1;
	int32_t rightIndex = -1;
	int32_t centreIndex = -1;
	uint64_t blockCount = 0;
	uint64_t dialogueBlockCount = 0;
	double dialogueThreshold = 0.15;
	double dialogueRatio = 0.0;
	bool dialogueMode = true;
	bool speechNow = false;
	bool dialogueDominant = false;
	bool prepared = false;
	bool released = false;
	bool threaded;
	bool countingEnabled = true;
};

extern template class NetflixLoudnessT<Family32>;
extern template class NetflixLoudnessT<Family64>;

namespace Algo32 {
using NetflixLoudness = NetflixLoudnessT<Family32>;
using LoudnessValues = LoudnessValuesT<Family32>;
} // namespace Algo32
namespace Algo64 {
using NetflixLoudness = NetflixLoudnessT<Family64>;
using LoudnessValues = LoudnessValuesT<Family64>;
} // namespace Algo64

} // namespace Morvellan::DSP
