// Dialogue detection on one channel: after each block the most recent decision (dialogue, no
// dialogue, undecided) and counters of blocks and dialogue blocks. The decision describes audio
// up to 2.048 s back; callers delay what they measure by getLatencySamples.
#pragma once

#include <cstdint>

#include "signal/dsp/BaseDynamicTool.h"
#include "signal/dsp/Resample.h"

namespace Morvellan::DSP::DolbyDI {

class DolbyDI : public Tool::BaseDynamicTool
{
public:
	enum State : int32_t
	{
		Dialogue = 0,
		NoDialogue = 1,
		Undecided = 2
	};

	DolbyDI() = default;
	~DolbyDI() override;

	void setSampleRate(double rate) { inputRate = rate; }
	void setBlockSize(unsigned frames) { blockSize = frames; }

	// true when a buffer could not be had or the rate cannot be served; the detector then
	// ignores its input and stays undecided.
	bool initialize() override;
	int release() override;
	void reset() override;

	// One block of one channel, at most the block size (longer blocks are refused).
	void process(const float* samples, unsigned frames);
	void processDouble(const double* samples, unsigned frames);

	int getDialogueState() const { return dialogueState; }
	// 0 before any block was counted.
	double getDialogueFraction() const;
	int64_t getLatencySamples() const;
	static bool isNativeRate(double rate);

	uint64_t getBlockCount() const { return blockCount; }
	uint64_t getDialogueBlockCount() const { return dialogueBlockCount; }
	double getWorkRate() const { return workRate; }
	unsigned getWorkBlockSize() const { return workBlockSize; }
	const Tool::Math::Resample<float, 16>& getResampler() const { return resampler; }

private:
	Tool::Math::Resample<float, 16> resampler;
	float* resampledBlock = nullptr;
	float* inputBlock = nullptr;
	double inputRate = 44100.0;
	double workRate = 44100.0;
	unsigned blockSize = 1024;
	unsigned workBlockSize = 1024;
	uint8_t* coreMemory = nullptr;
	uint32_t coreMemorySize = 0;
	int32_t dialogueState = Undecided;
	uint64_t blockCount = 0;
	uint64_t dialogueBlockCount = 0;
	bool ready = false;
};

} // namespace Morvellan::DSP::DolbyDI
