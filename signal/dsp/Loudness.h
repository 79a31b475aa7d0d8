// Programme loudness after ITU-R BS.1770 / EBU R 128: each channel is K-weighted (high shelf and
// high-pass), squared and handed to the integrated collector (400 ms frames every 100 ms:
// momentary and gated integrated loudness) and the range collector (3 s frames every 1 s:
// short-term loudness and loudness range). A dialogue-gated meter delays its input by a speech
// detector's latency and keeps only frames flagged as speech.
#pragma once

#include <cstdint>

#include "signal/dsp/Delay.h"
#include "signal/dsp/IIRBiQuadFilter.h"
#include "signal/dsp/LoudnessCollectors.h"

namespace Morvellan::DSP {

// Speaker bits of the 64-bit arrangement mask.
namespace Speaker {
constexpr uint64_t L = 0x1, R = 0x2, C = 0x4, Lfe = 0x8, Ls = 0x10, Rs = 0x20, Lc = 0x40, Rc = 0x80, Sl = 0x200,
				   Sr = 0x400, Tfl = 0x1000, Tfr = 0x4000, Trl = 0x8000, Trr = 0x20000, Lfe2 = 0x40000, M = 0x80000,
				   Tsl = 0x1000000, Tsr = 0x2000000, Lw = 0x800000000000000ull, Rw = 0x1000000000000000ull;
}

// Channel index of a speaker in an arrangement (the set bits below its bit): 0 and the index
// when present, else 1 and -1.
int32_t getSpeakerChannelIndex(uint64_t arrangement, uint64_t speakerBit, int32_t* index);

template <typename Family>
class LoudnessT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using Filter = Tool::Filter::IIRBiQuadFilter<1, Sample>;
	static constexpr int32_t kSpeakers = 20;
	enum SpeakerSlot
	{
		SlotM,
		SlotL,
		SlotR,
		SlotC,
		SlotLs,
		SlotRs,
		SlotSl,
		SlotSr,
		SlotTsl,
		SlotTsr,
		SlotTfl,
		SlotTfr,
		SlotTrl,
		SlotTrr,
		SlotLc,
		SlotRc,
		SlotLfe,
		SlotLfe2,
		SlotLw,
		SlotRw
	};

	LoudnessT(int32_t blockSize, bool threaded, bool dialogueGated, double sampleRate);
	~LoudnessT() override;

	void setActive(bool on) override { this->active = on; }
	// 1 for fewer than one channel (nothing is built); 0 otherwise.
	int32_t setSpeakerArrangement(int32_t numInputs, int32_t numOutputs, int32_t numSideChain,
								  uint64_t arrangement) override;
	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;

	// Blocks longer than the block size are measured in pieces of the block size.
	void measure(Sample** in, int32_t numSamples);
	void measureGated(Sample** in, int32_t numSamples, uint32_t speechFlags);
	void setDialogueWeights(uint32_t speechFlags);
	void setDetectorLatency(int32_t samples) { dialogueLatency = samples; }
	void attachHistoryBuffer(float* shortTerm, float* low, float* high, int32_t capacity);

	Sample getMomentary() const { return momentary; }
	Sample getShortTerm() const { return shortTerm; }
	Sample getIntegrated() const { return integrated; }
	Sample getMaxMomentary() const { return maxMomentary; }
	Sample getMaxShortTerm() const { return maxShortTerm; }
	Sample getLoudnessRange() const { return loudnessRange; }
	Sample getRangeHighEnergy() const;
	Sample getRangeLowEnergy() const;
	bool isBelowRelativeGate() const;
	void resetMaxMomentary() { maxMomentary = Sample(-80.0f); }
	void resetMaxShortTerm() { maxShortTerm = Sample(-80.0f); }

	void createResource(int32_t which);
	void freeResource(int32_t which);
	void allocateResources();
	void freeResources();

	int32_t getChannelCount() const { return numChannels; }
	Sample getWeight(int32_t c) const { return channelWeights[c]; }
	int32_t getSpeakerIndex(int32_t slot) const { return speakerIndex[slot]; }
	const Filter* getShelvingFilter(int32_t c) const { return shelvingFilters[c]; }
	const Filter* getHighPassFilter(int32_t c) const { return highPassFilters[c]; }
	CollectorIntegratedT<Family>* getIntegratedCollector() const { return integratedCollector; }
	CollectorLoudnessRangeT<Family>* getRangeCollector() const { return rangeCollector; }
	// Waits for threaded collectors to finish every frame handed over so far.
	void drain();

private:
	void computeShelvingCoefficients();
	void computeHighPassCoefficients();
	void loadTaps(Filter** filters, const Sample* taps);
	void copyWeights();
	void measurePiece(Sample** in, int32_t n);
	void measureGatedPiece(Sample** in, int32_t n, uint32_t speechFlags);
	void collect(int32_t n, bool gated, uint32_t speechFlags);

	int32_t numChannels = 1;
	int32_t dialogueLatency = 0;
	uint64_t arrangement = 0;
	int32_t speakerIndex[kSpeakers];
	Sample momentary = 0;
	Sample shortTerm = 0;
	Sample integrated = 0;
	Sample maxMomentary = 0;
	Sample maxShortTerm = 0;
	Sample loudnessRange = 0;
	Sample* channelWeights = nullptr;
	Sample** weightedSquares = nullptr;
	DelayMultiChT<Family>* dialogueDelay = nullptr;
	Sample** delayedInput = nullptr;
	Filter** shelvingFilters = nullptr;
	Filter** highPassFilters = nullptr;
	CollectorLoudnessRangeT<Family>* rangeCollector = nullptr;
	CollectorIntegratedT<Family>* integratedCollector = nullptr;
	Sample** pieces = nullptr;
	bool prepared = false;
	bool released = false;
	bool threaded;
	bool dialogueGated;
	int32_t builtChannels = 0;
};

extern template class LoudnessT<Family32>;
extern template class LoudnessT<Family64>;

namespace Algo32 {
using Loudness = LoudnessT<Family32>;
}
namespace Algo64 {
using Loudness = LoudnessT<Family64>;
}

} // namespace Morvellan::DSP
