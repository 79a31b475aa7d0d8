#include "signal/dsp/DolbyDI.h"

#include <cmath>

#include "signal/dsp/DialogueDetector.h"
#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP::DolbyDI {

namespace {

uint32_t gcd(uint32_t a, uint32_t b)
{
	while (b != 0)
	{
		const uint32_t t = a % b;
		a = b;
		b = t;
	}
	return a;
}

} // namespace

DolbyDI::~DolbyDI()
{
	release();
}

bool DolbyDI::isNativeRate(double rate)
{
	return rate == 44100.0 || rate == 32000.0 || rate == 48000.0;
}

bool DolbyDI::initialize()
{
	release();
	initialised = true;
	bool failed = false;
	if (!isNativeRate(inputRate))
	{
		workRate = 48000.0;
		const uint32_t in = inputRate >= 1.0 && inputRate < 4294967296.0 ? uint32_t(inputRate) : 0;
		if (in == 0 || blockSize == 0)
			failed = true;
		else
		{
			const uint32_t g = gcd(in, 48000);
			resampler.blockSize = blockSize;
			resampler.upFactor = 48000 / g;
			resampler.downFactor = in / g;
			failed = resampler.initialize();
			// The carried decimation phase varies the count per block by one.
			workBlockSize = resampler.maxOutput();
			resampledBlock = allocSamples<float>(int32_t(workBlockSize));
			if (workBlockSize > 0 && resampledBlock == nullptr)
				failed = true;
		}
	}
	else
	{
		workRate = inputRate;
		workBlockSize = blockSize;
	}
	inputBlock = allocSamples<float>(int32_t(blockSize));
	if (blockSize > 0 && inputBlock == nullptr)
		failed = true;
	if (!failed)
	{
		const size_t size = dialogueDetectorGetMemorySize(int(workRate), workBlockSize);
		coreMemorySize = uint32_t(size);
		if (size == 0)
			failed = true;
		else
		{
			initSignalPrimitivesOnce();
			coreMemory = sigMallocBytes(int(size));
			if (coreMemory == nullptr || dialogueDetectorInit(coreMemory, size, int(workRate), workBlockSize) != 0)
				failed = true;
		}
	}
	dialogueState = Undecided;
	blockCount = 0;
	dialogueBlockCount = 0;
	ready = !failed;
	return failed;
}

int DolbyDI::release()
{
	if (coreMemory != nullptr)
		sigFree(coreMemory);
	coreMemory = nullptr;
	coreMemorySize = 0;
	resampler.release();
	freeSamples(resampledBlock);
	freeSamples(inputBlock);
	ready = false;
	initialised = false;
	return 0;
}

void DolbyDI::reset()
{
	if (ready)
		dialogueDetectorInit(coreMemory, coreMemorySize, int(workRate), workBlockSize);
	blockCount = 0;
	dialogueBlockCount = 0;
	dialogueState = Undecided;
	if (ready && !isNativeRate(inputRate))
		resampler.reset();
}

void DolbyDI::process(const float* samples, unsigned frames)
{
	if (!ready || frames > blockSize)
		return;
	const float* block = samples;
	unsigned count = frames;
	if (!isNativeRate(inputRate))
	{
		count = resampler.process(samples, frames, resampledBlock);
		block = resampledBlock;
	}
	const int r = dialogueDetectorProcess(coreMemory, block, count);
	++blockCount;
	if (r == 1)
	{
		dialogueState = Dialogue;
		++dialogueBlockCount;
	}
	else if (r == 0)
		dialogueState = NoDialogue;
	else
		dialogueState = Undecided;
}

void DolbyDI::processDouble(const double* samples, unsigned frames)
{
	if (!ready || frames > blockSize)
		return;
	if (frames > 0)
		sigConvertF64ToF32(samples, inputBlock, int(frames));
	process(inputBlock, frames);
}

double DolbyDI::getDialogueFraction() const
{
	return blockCount == 0 ? 0.0 : double(dialogueBlockCount) / double(blockCount);
}

int64_t DolbyDI::getLatencySamples() const
{
	return int64_t(std::llround(inputRate * 2.048));
}

} // namespace Morvellan::DSP::DolbyDI
