// The export's loudness normaliser: measures a mixdown (true peak, plain and dialogue-gated
// loudness, dialogue stretches), computes the gain to a target loudness and, in a second pass,
// applies it and limits the result to a true-peak ceiling.
// Modes: 0 off, 1 measure, 2 normalise, 3 normalise inside the recorded dialogue stretches.
#pragma once

#include <cstdint>
#include <vector>

#include "signal/dsp/BrickwallLimiter.h"
#include "signal/dsp/NetflixLoudness.h"
#include "signal/dsp/TruePeak.h"

namespace Morvellan::DSP {

struct LoudnessNormalizerSettings
{
	double sampleRate = 48000.0;
	uint64_t channelMask = 0;
	int32_t maxBlockSize = 512;
	bool limiterEnabled = true;
	bool dialogueMode = false;
	float dialogueThreshold = 0.15f;
	void* resultsTarget = nullptr;
	bool useDoublePrecision = false;
};

struct LoudnessNormalizerResults
{
	float maxTruePeak;
	float integrated;
	float loudnessRange;
	float maxShortTerm;
	float maxMomentary;
	float selectedIntegrated;
	float selectedLoudnessRange;
	float selectedMaxShortTerm;
	float selectedMaxMomentary;
	float dialogueRatio;
};

struct DialogueSegment
{
	int64_t start;
	int64_t end; // -1 while open
};

template <typename Family>
class LoudnessNormalizerT
{
public:
	using Sample = typename Family::Sample;
	// Float family: float level and gain; double family: double.
	using Level = Sample;

	explicit LoudnessNormalizerT(const LoudnessNormalizerSettings& settings);
	~LoudnessNormalizerT();
	LoudnessNormalizerT(const LoudnessNormalizerT&) = delete;
	LoudnessNormalizerT& operator=(const LoudnessNormalizerT&) = delete;

	// false for a mask without channels or a block size below 1: nothing is built and every
	// processing call does nothing.
	bool setup(const LoudnessNormalizerSettings& settings);
	void releaseMembers();
	void setMode(int32_t mode);
	int32_t getMode() const { return mode; }
	int32_t getLatency() const;
	// Interleaved frames in place, any count: processed in pieces of the maximum block size.
	int32_t processInterleaved(Sample* frames, int32_t numFrames);
	// Planar channels in place; blocks longer than the maximum block size are processed in
	// pieces. Returns the limiter delay still outstanding before this call (modes 2 and 3).
	int32_t processChannels(Sample** channels, int32_t numChannels, int32_t numFrames);
	bool setTargetLevel(bool useIntegrated, float targetLevel, float ceiling);
	void getResults(LoudnessNormalizerResults* out) const;

	Level getGain() const { return gain; }
	int32_t getChannelCount() const { return channelCount; }
	const std::vector<DialogueSegment>& getDialogueSegments() const { return dialogueSegments; }
	NetflixLoudnessT<Family>* getLoudnessMeter() const { return loudnessMeter; }
	TruePeakT<Family>* getTruePeakMeter() const { return truePeakMeter; }
	BrickwallLimiterT<Family>* getLimiter() const { return limiter; }

private:
	int32_t processPiece(Sample** channels, int32_t numFrames);
	int32_t applyGain(Sample** channels, int32_t numFrames);
	static Level levelToGain(float d);

	TruePeakT<Family>* truePeakMeter = nullptr;
	BrickwallLimiterT<Family>* limiter = nullptr;
	NetflixLoudnessT<Family>* loudnessMeter = nullptr;
	Sample** channelPointers = nullptr;
	Sample** pieces = nullptr;
	std::vector<Sample*> channelBuffers;
	int32_t channelCount = 0;
	int32_t maxBlockSize = 0;
	Level targetLevel = 0;
	Level ceiling = 0;
	Level gain = 1;
	int32_t latencyRemaining = 0;
	int32_t mode = 1;
	uint64_t sampleCounter = 0;
	std::vector<DialogueSegment> dialogueSegments;
	bool lastSpeechState = false;
};

extern template class LoudnessNormalizerT<Family32>;
extern template class LoudnessNormalizerT<Family64>;

namespace Algo32 {
using LoudnessNormalizer = LoudnessNormalizerT<Family32>;
}
namespace Algo64 {
using LoudnessNormalizer = LoudnessNormalizerT<Family64>;
}

} // namespace Morvellan::DSP
