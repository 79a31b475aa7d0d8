#include "signal/dsp/DialogueDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Morvellan::DSP::DolbyDI {

namespace {

struct Stump
{
	int feature;
	float threshold;
	float output;
	float weight;
};

constexpr Stump kStumps[20] = {
	{0, 5.694554f, 1.0f, 1.123807f},	{3, 1.44407f, 1.0f, 0.765697f},		{4, 0.844887f, -1.0f, 0.412701f},
	{0, 5.807882f, 1.0f, 0.42657f},		{6, 0.24544f, -1.0f, 0.458908f},	{5, 0.200922f, -1.0f, 0.32631f},
	{5, 0.196127f, -1.0f, 0.292287f},	{0, 5.82425f, 1.0f, 0.306604f},		{4, 0.862523f, -1.0f, 0.262362f},
	{1, -10.885657f, 1.0f, 0.14712f},	{2, 6.042284f, 1.0f, 0.084314f},	{0, 5.820881f, 1.0f, 0.077929f},
	{5, 0.194203f, -1.0f, 0.046505f},	{2, 5.974709f, 1.0f, 0.101153f},	{0, 5.818805f, 1.0f, 0.023984f},
	{5, 0.194148f, -1.0f, 0.014321f},	{4, 0.866923f, -1.0f, 0.045337f},	{5, 0.194921f, -1.0f, 0.022334f},
	{0, 5.820068f, 1.0f, 0.015777f},	{4, 0.868066f, -1.0f, 0.01912f},
};

constexpr unsigned kFrame = 1024;

size_t alignUp(size_t v)
{
	return (v + 63) & ~size_t(63);
}

// The parts in their order in the block, with their offsets.
struct Layout
{
	size_t header, tilt, history, energyRhythm, energyDip, variance, flux, zcMedian, zcSkew, resampler, scaled,
		frameInput, frame, fifo, fifoData, total;
	unsigned need = 0;
	uint32_t fifoCapacity = 0;
};

bool layoutFor(int rate, unsigned blockSize, Layout& l)
{
	unsigned need = 0;
	const size_t resamplerSize = downsampler16kGetSize(rate, 16000, kFrame, &need);
	if (resamplerSize == 0)
		return false;
	l.need = need;
	l.fifoCapacity = 2 * std::max(blockSize, need);
	size_t at = 0;
	auto take = [&at](size_t bytes) {
		const size_t here = at;
		at = alignUp(at + bytes);
		return here;
	};
	l.header = take(sizeof(DialogueDetector));
	l.tilt = take(sizeof(TiltSkewFeature));
	l.history = take(sizeof(ClassifierHistory));
	l.energyRhythm = take(sizeof(EnergyRhythmFeature));
	l.energyDip = take(sizeof(EnergyDipFeature));
	l.variance = take(sizeof(VarianceRhythmFeature));
	l.flux = take(sizeof(FluxFeature));
	l.zcMedian = take(sizeof(ZeroCrossMedianFeature));
	l.zcSkew = take(sizeof(ZeroCrossSkewFeature));
	l.resampler = take(resamplerSize);
	l.scaled = take(size_t(blockSize) * sizeof(float));
	l.frameInput = take(size_t(need) * sizeof(float));
	l.frame = take(kFrame * sizeof(float));
	l.fifo = take(sizeof(SampleFifo));
	l.fifoData = take(size_t(l.fifoCapacity) * sizeof(float));
	l.total = at;
	return true;
}

void fifoWrite(SampleFifo* f, const float* x, unsigned n)
{
	for (unsigned i = 0; i < n; ++i)
	{
		f->data[f->write] = x[i];
		f->write = f->write + 1 == f->capacity ? 0 : f->write + 1;
	}
}

void fifoRead(SampleFifo* f, float* x, unsigned n)
{
	for (unsigned i = 0; i < n; ++i)
	{
		x[i] = f->data[f->read];
		f->read = f->read + 1 == f->capacity ? 0 : f->read + 1;
	}
}

} // namespace

uint32_t sampleFifoCount(const SampleFifo* f)
{
	return (f->write + f->capacity - f->read) % f->capacity;
}

uint32_t sampleFifoFree(const SampleFifo* f)
{
	return f->capacity - sampleFifoCount(f);
}

size_t dialogueDetectorGetMemorySize(int rate, unsigned blockSize)
{
	Layout l;
	return layoutFor(rate, blockSize, l) ? l.total : 0;
}

int dialogueDetectorInit(void* memory, size_t size, int rate, unsigned blockSize)
{
	Layout l;
	if (memory == nullptr || !layoutFor(rate, blockSize, l) || size < l.total)
		return -1;
	uint8_t* base = static_cast<uint8_t*>(memory);
	auto* d = reinterpret_cast<DialogueDetector*>(base + l.header);
	d->tiltSkew = reinterpret_cast<TiltSkewFeature*>(base + l.tilt);
	d->history = reinterpret_cast<ClassifierHistory*>(base + l.history);
	d->energyRhythm = reinterpret_cast<EnergyRhythmFeature*>(base + l.energyRhythm);
	d->energyDip = reinterpret_cast<EnergyDipFeature*>(base + l.energyDip);
	d->varianceRhythm = reinterpret_cast<VarianceRhythmFeature*>(base + l.variance);
	d->flux = reinterpret_cast<FluxFeature*>(base + l.flux);
	d->zeroCrossMedian = reinterpret_cast<ZeroCrossMedianFeature*>(base + l.zcMedian);
	d->zeroCrossSkew = reinterpret_cast<ZeroCrossSkewFeature*>(base + l.zcSkew);
	d->resampler = reinterpret_cast<Downsampler16k*>(base + l.resampler);
	d->scaledInput = reinterpret_cast<float*>(base + l.scaled);
	d->frameInput = reinterpret_cast<float*>(base + l.frameInput);
	d->frame = reinterpret_cast<float*>(base + l.frame);
	d->fifo = reinterpret_cast<SampleFifo*>(base + l.fifo);

	tiltSkewInit(d->tiltSkew);
	energyRhythmInit(d->energyRhythm);
	energyDipInit(d->energyDip);
	varianceRhythmInit(d->varianceRhythm);
	fluxInit(d->flux);
	zeroCrossMedianInit(d->zeroCrossMedian);
	zeroCrossSkewInit(d->zeroCrossSkew);
	std::memset(d->history, 0, sizeof(ClassifierHistory));
	unsigned perBlock = 0;
	downsampler16kInit(d->resampler, downsampler16kGetSize(rate, 16000, kFrame, &perBlock), kFrame, rate, 16000);
	d->fifo->capacity = l.fifoCapacity;
	d->fifo->write = 0;
	d->fifo->read = 0;
	d->fifo->data = reinterpret_cast<float*>(base + l.fifoData);
	std::memset(d->features, 0, sizeof d->features);
	d->frameCounter = -24;
	d->result = -1;
	d->blockSize = blockSize;
	return 0;
}

float dialogueScore(const float* f)
{
	float score = 0.0f;
	for (const Stump& s : kStumps)
	{
		// A NaN feature votes +output.
		const float vote = (f[s.feature] - s.threshold < 0.0f) ? -s.output : s.output;
		score += s.weight * vote;
	}
	return score;
}

int dialogueClassify(ClassifierHistory* h, const float* features)
{
	h->scores[h->index] = dialogueScore(features);
	h->index = (h->index + 1) % 4;
	float sum = 0.0f;
	for (float s : h->scores)
		sum += s;
	return sum < 0.0f ? 0 : 1;
}

int dialogueDetectorProcess(void* memory, const float* x, unsigned count)
{
	auto* d = static_cast<DialogueDetector*>(memory);
	count = std::min(count, d->blockSize);
	for (unsigned i = 0; i < count; ++i)
		d->scaledInput[i] = x[i] * 32768.0f;
	fifoWrite(d->fifo, d->scaledInput, count);
	for (;;)
	{
		const unsigned need = downsampler16kInputNeeded(d->resampler);
		if (sampleFifoCount(d->fifo) < need)
			return d->result;
		fifoRead(d->fifo, d->frameInput, need);
		float peak = 0.0f;
		for (unsigned i = 0; i < need; ++i)
			peak = std::max(peak, std::fabs(d->frameInput[i]));
		if (peak < 1.0f)
			std::memset(d->frameInput, 0, need * sizeof(float));
		downsampler16kProcess(d->resampler, need, d->frameInput, d->frame);

		const float* fr = d->frame;
		tiltSkewPush(d->tiltSkew, fr, 512);
		tiltSkewPush(d->tiltSkew, fr + 512, 512);
		for (int q = 0; q < 4; ++q)
			energyRhythmPush(d->energyRhythm, fr + 256 * q, 256);
		for (int q = 0; q < 4; ++q)
			energyDipPush(d->energyDip, fr + 256 * q, 256);
		for (int q = 0; q < 4; ++q)
			varianceRhythmPush(d->varianceRhythm, fr + 256 * q, 256);
		fluxPush(d->flux, fr, 1024);
		for (int q = 0; q < 4; ++q)
			zeroCrossMedianPush(d->zeroCrossMedian, fr + 256 * q, 256);
		for (int q = 0; q < 4; ++q)
			zeroCrossSkewPush(d->zeroCrossSkew, fr + 256 * q, 256);

		if (++d->frameCounter == 8)
		{
			d->features[0] = fluxEvaluate(d->flux);
			d->features[1] = tiltSkewEvaluate(d->tiltSkew);
			d->features[2] = energyDipEvaluate(d->energyDip);
			d->features[3] = zeroCrossSkewEvaluate(d->zeroCrossSkew);
			d->features[4] = zeroCrossMedianEvaluate(d->zeroCrossMedian);
			d->features[5] = varianceRhythmEvaluate(d->varianceRhythm);
			d->features[6] = energyRhythmEvaluate(d->energyRhythm);
			d->result = dialogueClassify(d->history, d->features);
			d->frameCounter = 0;
		}
	}
}

} // namespace Morvellan::DSP::DolbyDI
