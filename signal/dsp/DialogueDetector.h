// Core of the dialogue detector: frames of scaled samples are queued, brought to 16 kHz,
// analysed into seven features every eight frames and scored by a boosted classifier of
// decision stumps. Plain functions on one caller-allocated memory block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "signal/dsp/DialogueFeatures.h"

namespace Morvellan::DSP::DolbyDI {

struct ClassifierHistory
{
	float scores[4];
	int32_t index;
};

// Ring of samples with capacity 2 max(block size, frame need).
struct SampleFifo
{
	uint32_t capacity;
	uint32_t write;
	uint32_t read;
	float* data;
};

uint32_t sampleFifoCount(const SampleFifo* f);
uint32_t sampleFifoFree(const SampleFifo* f);

struct DialogueDetector
{
	TiltSkewFeature* tiltSkew;
	EnergyRhythmFeature* energyRhythm;
	EnergyDipFeature* energyDip;
	VarianceRhythmFeature* varianceRhythm;
	FluxFeature* flux;
	ZeroCrossMedianFeature* zeroCrossMedian;
	ZeroCrossSkewFeature* zeroCrossSkew;
	SampleFifo* fifo;
	ClassifierHistory* history;
	Downsampler16k* resampler;
	float features[7];
	float* frameInput;
	float* frame;
	int32_t frameCounter;
	float* scaledInput;
	int32_t result;
	// Largest count one process call accepts.
	uint32_t blockSize;
};

// Bytes for a core at this rate (32000, 44100 or 48000) and block size; 0 for other rates.
size_t dialogueDetectorGetMemorySize(int rate, unsigned blockSize);
// Lays the core out in the memory and starts it afresh; -1 when the memory is too small or the
// rate is not supported.
int dialogueDetectorInit(void* memory, size_t size, int rate, unsigned blockSize);
// One block (count at most the block size); returns the last decision: -1 undecided, 0 no
// dialogue, 1 dialogue.
int dialogueDetectorProcess(void* memory, const float* x, unsigned count);

// The score of one evaluation, stored in the history; returns the decision over the last four.
int dialogueClassify(ClassifierHistory* history, const float* features);
// The stump sum alone (for silence: -0.8785).
float dialogueScore(const float* features);

} // namespace Morvellan::DSP::DolbyDI
