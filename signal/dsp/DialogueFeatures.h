// Building blocks of the dialogue detector core: the polyphase resampler to 16 kHz, the seven
// feature accumulators fed from 64 ms frames and evaluated over the last 2.048 s, the in-place
// FFT they share and the analysis windows. Plain state records living in the core's memory
// block; nothing here allocates or keeps state of its own beyond the read-only tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvellan::DSP::DolbyDI {

// Unnormalised forward DFT in place on separate real and imaginary arrays; N a power of two
// from 2 to 1024, else -1 and nothing changes.
int complexFft(float* re, float* im, unsigned n);

// Hamming windows sampled at half-sample offsets (512 and 1024 points).
const float* analysisWindow512();
const float* analysisWindow1024();

struct FluxFeature
{
	float ring[32];
	int32_t index;
	float previous[512];
	float re[1024];
	float im[1024];
};

struct TiltSkewFeature
{
	float ring[64];
	int32_t index;
	float peaks[16];
	int32_t peakIndex;
	float re[512];
	float im[512];
};

struct EnergyDipFeature
{
	float ring[128];
	int32_t index;
};

struct ZeroCrossSkewFeature
{
	float ring[128];
	int32_t index;
	int32_t sign;
};

struct ZeroCrossMedianFeature
{
	float ring[128];
	int32_t index;
	int32_t sign;
	float sorted[128];
};

struct VarianceRhythmFeature
{
	float ring[128];
	int32_t index;
	float previous1[128];
	float previous2[128];
	float re[256];
	float im[256];
};

struct EnergyRhythmFeature
{
	float ring[128];
	int32_t index;
	float older[128];
	float re[512];
	float im[512];
};

// Each feature: init, push (a fixed count: 1024 flux, 512 tilt, 256 the others) and evaluate.
void fluxInit(FluxFeature* s);
int fluxPush(FluxFeature* s, const float* x, unsigned count);
float fluxEvaluate(FluxFeature* s);

void tiltSkewInit(TiltSkewFeature* s);
int tiltSkewPush(TiltSkewFeature* s, const float* x, unsigned count);
float tiltSkewEvaluate(TiltSkewFeature* s);

void energyDipInit(EnergyDipFeature* s);
int energyDipPush(EnergyDipFeature* s, const float* x, unsigned count);
float energyDipEvaluate(EnergyDipFeature* s);

void zeroCrossSkewInit(ZeroCrossSkewFeature* s);
int zeroCrossSkewPush(ZeroCrossSkewFeature* s, const float* x, unsigned count);
float zeroCrossSkewEvaluate(ZeroCrossSkewFeature* s);

void zeroCrossMedianInit(ZeroCrossMedianFeature* s);
int zeroCrossMedianPush(ZeroCrossMedianFeature* s, const float* x, unsigned count);
float zeroCrossMedianEvaluate(ZeroCrossMedianFeature* s);

void varianceRhythmInit(VarianceRhythmFeature* s);
int varianceRhythmPush(VarianceRhythmFeature* s, const float* x, unsigned count);
float varianceRhythmEvaluate(VarianceRhythmFeature* s);

void energyRhythmInit(EnergyRhythmFeature* s);
int energyRhythmPush(EnergyRhythmFeature* s, const float* x, unsigned count);
float energyRhythmEvaluate(EnergyRhythmFeature* s);

// Polyphase L/M resampler from 32000, 44100 or 48000 Hz to 16000 Hz, one output block of fixed
// length per call; the ring of past input follows the record in memory.
struct Downsampler16k
{
	uint32_t up;
	uint32_t down;
	uint32_t outputLength;
	uint32_t inputPerBlock;
	uint32_t filterLength;
	uint32_t ringLength;
	uint32_t ringMask;
	uint32_t phase;
	uint32_t writeIndex;
	uint32_t carry;
	const float* coefficients;
	// Ring of ringLength samples stored twice in a row.
	float* ring;
	float held;
	int32_t primed;
	const float* polyTaps;
	const uint32_t* polyOffset;
	const uint32_t* polyCount;
};

// Bytes of the state with its ring; 0 for an unsupported pair (then inputPerBlock is not written).
size_t downsampler16kGetSize(int inputRate, int outputRate, unsigned outputLength, unsigned* inputPerBlock);
int downsampler16kInit(Downsampler16k* s, size_t size, unsigned outputLength, int inputRate, int outputRate);
int downsampler16kProcess(Downsampler16k* s, unsigned count, const float* x, float* y);
unsigned downsampler16kInputNeeded(const Downsampler16k* s);
// The low-pass prototype of a supported input rate (length in *length), else null.
const float* downsampler16kPrototype(int inputRate, unsigned* length, unsigned* up, unsigned* down);

} // namespace Morvellan::DSP::DolbyDI
