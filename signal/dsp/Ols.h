// Overlapping frames over a sample collector: every block of hop new samples is joined to the
// last overlap samples before it and handed to a frame hook; the output variant overlap-adds
// the processed frames.
#pragma once

#include <cstdint>

#include "signal/dsp/SampleCollector.h"

namespace Morvellan::DSP {

template <typename Family>
class OlsT : public SampleCollectorT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Collector = SampleCollectorT<Family>;

	OlsT(int32_t numChannels, int32_t blockSize, int32_t frameLength, int32_t overlap, float sampleRate);

	void setActive(bool on) override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void freeAllBuffers() override;
	void allocateAllBuffers() override;
	virtual void setSuspended(bool on) { suspended = on; }
	virtual void processFrame(Sample** frame, int32_t frameLength) = 0;

	void setActiveWithClear(bool on, bool clear);
	void allocateFrameBuffers(int32_t which);
	void freeFrameBuffers(int32_t which);

	int32_t getOverlap() const { return overlap; }
	int32_t getHop() const { return hop; }
	bool isSuspended() const { return suspended; }

protected:
	void clearFrameBuffers();
	// Builds frame[c] = history[c] followed by the hop new samples.
	void buildFrames(Sample** inBlock);
	// Shifts the history by one hop and appends the newest samples of the block.
	void updateHistory(Sample** inBlock, int32_t keep, int32_t copyCount, int32_t copyOffset);

	int32_t overlap = 0;
	int32_t hop = 0;
	Sample** history = nullptr;
	Sample** frame = nullptr;
	bool suspended = false;
};

// Analysis frames with a warm-up stage: the hook sees how many samples of the frame carry
// input since the last reset.
template <typename Family>
class OverlapT : public OlsT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Stage = void (OverlapT::*)(Sample** inBlock);

	OverlapT(int32_t numChannels, int32_t blockSize, int32_t frameLength, int32_t overlap, float sampleRate);

	void reset() override;
	void processBlock(Sample** inBlock, Sample** outBlock, int32_t collectSize) override;
	void processInputBlock(Sample** inBlock, int32_t collectSize) override;
	virtual void frameBlock(Sample** inBlock);
	virtual void frameBlockWarmUp(Sample** inBlock);

	void selectWarmUpStage() { frameStage = &OverlapT::frameBlockWarmUp; }
	void selectSteadyStage() { frameStage = &OverlapT::frameBlock; }
	bool isSteady() const { return frameStage == &OverlapT::frameBlock; }
	// Changes the geometry without reallocating: valid only when the lengths do not grow or the
	// object is prepared again before processing. 1 for a hop below 1 or a negative overlap.
	int32_t setFrameLayout(int32_t frameLength, int32_t overlap);

protected:
	void computeLayout();

	Stage frameStage = &OverlapT::frameBlockWarmUp;
	int32_t keep = 0;
	int32_t copyCount = 0;
	int32_t copyOffset = 0;
	int32_t warmUpFill = 0;
};

// Synthesis frames: the processed frames are overlap-added into the output. Layouts with the
// hop above the overlap would lose samples between frames and are refused.
template <typename Family>
class OverlapOutT : public OlsT<Family>
{
public:
	using Sample = typename Family::Sample;
	using SteadyStage = void (OverlapOutT::*)(Sample** inBlock, Sample** outBlock);

	OverlapOutT(int32_t numChannels, int32_t blockSize, int32_t frameLength, int32_t overlap, float sampleRate);
	~OverlapOutT() override;

	// 1 when the hop exceeds the overlap (nothing allocated, input ignored).
	int32_t prepare() override;
	// Also refuses more channels than the accumulator was built for.
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	void reset() override;
	void processBlock(Sample** inBlock, Sample** outBlock, int32_t collectSize) override;
	virtual void frameBlock(Sample** inBlock, Sample** outBlock);
	virtual void frameBlockWarmUp(Sample** inBlock);

	void selectWarmUpStage() { frameStage = &OverlapOutT::warmUpStage; }
	void selectSteadyStage() { frameStage = &OverlapOutT::frameBlock; }
	bool isSteady() const { return frameStage == &OverlapOutT::frameBlock; }
	int32_t setFrameLayout(int32_t frameLength, int32_t overlap);

protected:
	void computeLayout();
	void warmUpStage(Sample** inBlock, Sample** /*outBlock*/) { frameBlockWarmUp(inBlock); }

	SteadyStage frameStage = &OverlapOutT::warmUpStage;
	int32_t keep = 0;
	int32_t copyCount = 0;
	int32_t copyOffset = 0;
	int32_t warmUpFill = 0;
	int32_t accumulatorChannels = 0;
	int32_t accumulatorLength = 0;
	Sample** accumulator = nullptr;
};

// Side-chain twin of Ols: history and frames for the main and the side-chain bus.
template <typename Family>
class OlsAuxT : public SampleCollectorAuxT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Collector = SampleCollectorAuxT<Family>;

	OlsAuxT(int32_t numChannels, int32_t blockSize, int32_t frameLength, int32_t overlap, float sampleRate);

	void setActive(bool on) override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void freeAllBuffers() override;
	void allocateAllBuffers() override;
	virtual void setSuspended(bool on) { suspended = on; }
	virtual void processFrameAux(Sample** frame, Sample** auxFrame, int32_t frameLength) = 0;

	void setActiveWithClear(bool on, bool clear);
	// 0 history, 1 auxHistory, 2 frame, 3 auxFrame.
	void allocateFrameBuffers(int32_t which);
	void freeFrameBuffers(int32_t which);

	int32_t getOverlap() const { return overlap; }
	int32_t getHop() const { return hop; }

protected:
	Sample**& frameSet(int32_t which);
	void clearFrameBuffers();

	int32_t overlap = 0;
	int32_t hop = 0;
	Sample** history = nullptr;
	Sample** auxHistory = nullptr;
	Sample** frame = nullptr;
	Sample** auxFrame = nullptr;
	bool suspended = false;
};

// Overlap-add of the main frames with a side-chain frame beside each; layouts with the hop
// above the overlap are refused as for OverlapOut.
template <typename Family>
class OverlapOutAuxT : public OlsAuxT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Stage = void (OverlapOutAuxT::*)(Sample** inBlock, Sample** auxBlock, Sample** outBlock);

	OverlapOutAuxT(int32_t numChannels, int32_t blockSize, int32_t frameLength, int32_t overlap, float sampleRate);
	~OverlapOutAuxT() override;

	int32_t prepare() override;
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	void reset() override;
	void processBlockAux(Sample** inBlock, Sample** auxBlock, Sample** outBlock, int32_t collectSize) override;
	virtual void frameBlock(Sample** inBlock, Sample** auxBlock, Sample** outBlock);
	virtual void frameBlockWarmUp(Sample** inBlock, Sample** auxBlock);

	void selectWarmUpStage() { frameStage = &OverlapOutAuxT::warmUpStage; }
	void selectSteadyStage() { frameStage = &OverlapOutAuxT::frameBlock; }
	bool isSteady() const { return frameStage == &OverlapOutAuxT::frameBlock; }
	int32_t setFrameLayout(int32_t frameLength, int32_t overlap);

protected:
	void computeLayout();
	void warmUpStage(Sample** inBlock, Sample** auxBlock, Sample** /*outBlock*/) { frameBlockWarmUp(inBlock, auxBlock); }

	Stage frameStage = &OverlapOutAuxT::warmUpStage;
	int32_t keep = 0;
	int32_t copyCount = 0;
	int32_t copyOffset = 0;
	int32_t warmUpFill = 0;
	int32_t accumulatorChannels = 0;
	int32_t accumulatorLength = 0;
	Sample** accumulator = nullptr;
};

extern template class OlsT<Family32>;
extern template class OlsT<Family64>;
extern template class OverlapT<Family32>;
extern template class OverlapT<Family64>;
extern template class OverlapOutT<Family32>;
extern template class OverlapOutT<Family64>;
extern template class OlsAuxT<Family32>;
extern template class OlsAuxT<Family64>;
extern template class OverlapOutAuxT<Family32>;
extern template class OverlapOutAuxT<Family64>;

namespace Algo32 {
using Ols = OlsT<Family32>;
using Overlap = OverlapT<Family32>;
using OverlapOut = OverlapOutT<Family32>;
using OlsAux = OlsAuxT<Family32>;
using OverlapOutAux = OverlapOutAuxT<Family32>;
} // namespace Algo32

namespace Algo64 {
using Ols = OlsT<Family64>;
using Overlap = OverlapT<Family64>;
using OverlapOut = OverlapOutT<Family64>;
using OlsAux = OlsAuxT<Family64>;
using OverlapOutAux = OverlapOutAuxT<Family64>;
} // namespace Algo64

} // namespace Morvellan::DSP
