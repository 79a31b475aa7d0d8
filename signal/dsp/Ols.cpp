// Overlapping frames and overlap-add of both families.
#include "signal/dsp/Ols.h"

#include <algorithm>

namespace Morvellan::DSP {

// ---- Ols ----

template <typename F>
OlsT<F>::OlsT(int32_t numChannels_, int32_t blockSize_, int32_t frameLength, int32_t overlap_, float sampleRate_)
	: SampleCollectorT<F>(numChannels_, blockSize_, frameLength - overlap_, sampleRate_),
	  overlap(overlap_ < 0 ? 0 : overlap_), hop(frameLength - overlap_)
{
	this->latency = hop;
}

template <typename F>
void OlsT<F>::clearFrameBuffers()
{
	this->zeroBlocks(history, overlap);
	this->zeroBlocks(frame, overlap + hop);
}

template <typename F>
void OlsT<F>::setActive(bool on)
{
	this->active = on;
	if (!on)
	{
		Collector::reset();
		clearFrameBuffers();
	}
}

template <typename F>
void OlsT<F>::setActiveWithClear(bool on, bool clear)
{
	this->active = on;
	if (clear && !on)
		OlsT::reset();
}

template <typename F>
int32_t OlsT<F>::prepare()
{
	const int32_t status = Collector::prepare();
	if (status != 0)
		return status;
	allocateFrameBuffers(0);
	allocateFrameBuffers(1);
	setSuspended(false);
	return 0;
}

template <typename F>
int32_t OlsT<F>::release()
{
	freeFrameBuffers(0);
	freeFrameBuffers(1);
	return Collector::release();
}

template <typename F>
void OlsT<F>::reset()
{
	Collector::reset();
	clearFrameBuffers();
}

template <typename F>
void OlsT<F>::freeAllBuffers()
{
	freeFrameBuffers(0);
	freeFrameBuffers(1);
	Collector::freeAllBuffers();
}

template <typename F>
void OlsT<F>::allocateAllBuffers()
{
	allocateFrameBuffers(0);
	allocateFrameBuffers(1);
	Collector::allocateAllBuffers();
}

template <typename F>
void OlsT<F>::allocateFrameBuffers(int32_t which)
{
	Sample**& set = which == 0 ? history : frame;
	if (which != 0 && which != 1)
		return;
	freeFrameBuffers(which);
	if (this->numChannels < 1)
		return;
	const int32_t len = which == 0 ? overlap : overlap + hop;
	set = new Sample*[size_t(this->numChannels)];
	for (int32_t c = 0; c < this->numChannels; ++c)
		set[c] = allocSamples<Sample>(len);
}

template <typename F>
void OlsT<F>::freeFrameBuffers(int32_t which)
{
	if (which == 0)
		this->freeBlockSet(history);
	else if (which == 1)
		this->freeBlockSet(frame);
}

// Real-time: copies only.
template <typename F>
void OlsT<F>::buildFrames(Sample** inBlock)
{
	for (int32_t c = 0; c < this->numChannels; ++c)
	{
		copySamples(history[c], frame[c], overlap);
		copySamples(inBlock[c], frame[c] + overlap, hop);
	}
}

// Real-time: copies only.
template <typename F>
void OlsT<F>::updateHistory(Sample** inBlock, int32_t keep, int32_t copyCount, int32_t copyOffset)
{
	for (int32_t c = 0; c < this->numChannels; ++c)
	{
		copySamples(history[c] + hop, history[c], keep);
		copySamples(inBlock[c] + copyOffset, history[c] + keep, copyCount);
	}
}

// ---- Overlap ----

template <typename F>
OverlapT<F>::OverlapT(int32_t numChannels_, int32_t blockSize_, int32_t frameLength, int32_t overlap_, float sampleRate_)
	: OlsT<F>(numChannels_, blockSize_, frameLength, overlap_, sampleRate_)
{
	computeLayout();
	this->latency = this->overlap + this->hop;
}

template <typename F>
void OverlapT<F>::computeLayout()
{
	keep = std::max(this->overlap - this->hop, 0);
	copyCount = std::min(this->hop, this->overlap);
	copyOffset = std::max(this->hop - copyCount, 0);
	warmUpFill = 0;
	selectWarmUpStage();
}

template <typename F>
int32_t OverlapT<F>::setFrameLayout(int32_t frameLength, int32_t overlap_)
{
	if (overlap_ < 0 || frameLength - overlap_ < 1)
		return 1;
	this->overlap = overlap_;
	this->hop = this->collectSize = frameLength - overlap_;
	computeLayout();
	this->latency = frameLength;
	return 0;
}

template <typename F>
void OverlapT<F>::reset()
{
	warmUpFill = 0;
	selectWarmUpStage();
	OlsT<F>::reset();
}

template <typename F>
void OverlapT<F>::processBlock(Sample** inBlock, Sample** /*outBlock*/, int32_t /*collectSize*/)
{
	(this->*frameStage)(inBlock);
}

template <typename F>
void OverlapT<F>::processInputBlock(Sample** inBlock, int32_t /*collectSize*/)
{
	(this->*frameStage)(inBlock);
}

template <typename F>
void OverlapT<F>::frameBlock(Sample** inBlock)
{
	if (this->suspended)
		return;
	this->buildFrames(inBlock);
	this->processFrame(this->frame, this->overlap + this->hop);
	this->updateHistory(inBlock, keep, copyCount, copyOffset);
}

template <typename F>
void OverlapT<F>::frameBlockWarmUp(Sample** inBlock)
{
	if (this->suspended)
		return;
	this->buildFrames(inBlock);
	this->processFrame(this->frame, this->hop + warmUpFill);
	this->updateHistory(inBlock, keep, copyCount, copyOffset);
	warmUpFill += copyCount;
	if (warmUpFill >= this->overlap)
		selectSteadyStage();
}

// ---- OverlapOut ----

template <typename F>
OverlapOutT<F>::OverlapOutT(int32_t numChannels_, int32_t blockSize_, int32_t frameLength, int32_t overlap_,
							float sampleRate_)
	: OlsT<F>(numChannels_, blockSize_, frameLength, overlap_, sampleRate_)
{
	computeLayout();
	this->latency = this->overlap + this->hop;
	accumulatorChannels = numChannels_ > 0 ? numChannels_ : 0;
	accumulatorLength = frameLength > 0 ? frameLength : 0;
	if (accumulatorChannels > 0)
	{
		accumulator = new Sample*[size_t(accumulatorChannels)];
		for (int32_t c = 0; c < accumulatorChannels; ++c)
			accumulator[c] = allocSamples<Sample>(accumulatorLength);
	}
}

template <typename F>
OverlapOutT<F>::~OverlapOutT()
{
	if (accumulator != nullptr)
	{
		for (int32_t c = 0; c < accumulatorChannels; ++c)
			freeSamples(accumulator[c]);
		delete[] accumulator;
	}
}

template <typename F>
void OverlapOutT<F>::computeLayout()
{
	keep = std::max(this->overlap - this->hop, 0);
	copyCount = std::min(this->hop, this->overlap);
	copyOffset = std::max(this->hop - copyCount, 0);
	warmUpFill = 0;
	selectWarmUpStage();
}

template <typename F>
int32_t OverlapOutT<F>::setFrameLayout(int32_t frameLength, int32_t overlap_)
{
	const int32_t hop_ = frameLength - overlap_;
	if (overlap_ < 0 || hop_ < 1 || hop_ > overlap_ || frameLength > accumulatorLength)
		return 1;
	this->overlap = overlap_;
	this->hop = this->collectSize = hop_;
	computeLayout();
	this->latency = frameLength;
	return 0;
}

template <typename F>
int32_t OverlapOutT<F>::prepare()
{
	// With the hop above the overlap the overlap-add would drop hop - overlap samples per frame.
	if (this->hop > this->overlap)
		return 1;
	return OlsT<F>::prepare();
}

template <typename F>
int32_t OverlapOutT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain)
{
	if (numInputs > accumulatorChannels)
		return 1;
	return OlsT<F>::setChannels(numInputs, numOutputs, numSideChain);
}

template <typename F>
void OverlapOutT<F>::reset()
{
	warmUpFill = 0;
	selectWarmUpStage();
	OlsT<F>::reset();
	if (accumulator != nullptr)
		for (int32_t c = 0; c < accumulatorChannels; ++c)
			zeroSamples(accumulator[c], accumulatorLength);
}

template <typename F>
void OverlapOutT<F>::processBlock(Sample** inBlock, Sample** outBlock, int32_t /*collectSize*/)
{
	(this->*frameStage)(inBlock, outBlock);
}

// Real-time: copies and one add per overlapped sample.
template <typename F>
void OverlapOutT<F>::frameBlock(Sample** inBlock, Sample** outBlock)
{
	if (this->suspended)
		return;
	const int32_t hop_ = this->hop;
	const int32_t overlap_ = this->overlap;
	this->buildFrames(inBlock);
	this->processFrame(this->frame, overlap_ + hop_);
	for (int32_t c = 0; c < this->numChannels; ++c)
		copySamples(accumulator[c], outBlock[c], hop_);
	this->updateHistory(inBlock, keep, copyCount, copyOffset);
	for (int32_t c = 0; c < this->numChannels; ++c)
	{
		Sample* acc = accumulator[c];
		const Sample* fr = this->frame[c];
		copySamples(acc + hop_, acc, overlap_);
		for (int32_t i = 0; i < overlap_; ++i)
			acc[i] += fr[i];
		copySamples(fr + overlap_, acc + overlap_, copyCount);
	}
}

template <typename F>
void OverlapOutT<F>::frameBlockWarmUp(Sample** inBlock)
{
	if (this->suspended)
		return;
	this->buildFrames(inBlock);
	this->processFrame(this->frame, this->hop + warmUpFill);
	this->updateHistory(inBlock, keep, copyCount, copyOffset);
	warmUpFill += copyCount;
	if (warmUpFill >= this->overlap)
		selectSteadyStage();
}

// ---- OlsAux ----

namespace {
template <typename T>
void buildFrameSet(T** frame, T** history, T** block, int32_t channels, int32_t overlap, int32_t hop)
{
	for (int32_t c = 0; c < channels; ++c)
	{
		copySamples(history[c], frame[c], overlap);
		copySamples(block[c], frame[c] + overlap, hop);
	}
}

template <typename T>
void shiftHistory(T** history, T** block, int32_t channels, int32_t hop, int32_t keep, int32_t copyCount,
				  int32_t copyOffset)
{
	for (int32_t c = 0; c < channels; ++c)
	{
		copySamples(history[c] + hop, history[c], keep);
		copySamples(block[c] + copyOffset, history[c] + keep, copyCount);
	}
}
} // namespace

template <typename F>
OlsAuxT<F>::OlsAuxT(int32_t numChannels_, int32_t blockSize_, int32_t frameLength, int32_t overlap_, float sampleRate_)
	: SampleCollectorAuxT<F>(numChannels_, blockSize_, frameLength - overlap_, sampleRate_),
	  overlap(overlap_ < 0 ? 0 : overlap_), hop(frameLength - overlap_)
{
	this->latency = hop;
}

template <typename F>
typename F::Sample**& OlsAuxT<F>::frameSet(int32_t which)
{
	switch (which)
	{
	case 0: return history;
	case 1: return auxHistory;
	case 2: return frame;
	default: return auxFrame;
	}
}

template <typename F>
void OlsAuxT<F>::clearFrameBuffers()
{
	this->zeroBlocks(history, overlap);
	this->zeroBlocks(auxHistory, overlap);
	this->zeroBlocks(frame, overlap + hop);
	this->zeroBlocks(auxFrame, overlap + hop);
}

template <typename F>
void OlsAuxT<F>::setActive(bool on)
{
	this->active = on;
	if (!on)
	{
		Collector::reset();
		clearFrameBuffers();
	}
}

template <typename F>
void OlsAuxT<F>::setActiveWithClear(bool on, bool clear)
{
	this->active = on;
	if (clear && !on)
		OlsAuxT::reset();
}

template <typename F>
int32_t OlsAuxT<F>::prepare()
{
	const int32_t status = Collector::prepare();
	if (status != 0)
		return status;
	for (int32_t k = 0; k < 4; ++k)
		allocateFrameBuffers(k);
	setSuspended(false);
	return 0;
}

template <typename F>
int32_t OlsAuxT<F>::release()
{
	for (int32_t k = 0; k < 4; ++k)
		freeFrameBuffers(k);
	return Collector::release();
}

template <typename F>
void OlsAuxT<F>::reset()
{
	Collector::reset();
	clearFrameBuffers();
}

template <typename F>
void OlsAuxT<F>::freeAllBuffers()
{
	for (int32_t k = 0; k < 4; ++k)
		freeFrameBuffers(k);
	Collector::freeAllBuffers();
}

template <typename F>
void OlsAuxT<F>::allocateAllBuffers()
{
	for (int32_t k = 0; k < 4; ++k)
		allocateFrameBuffers(k);
	Collector::allocateAllBuffers();
}

template <typename F>
void OlsAuxT<F>::allocateFrameBuffers(int32_t which)
{
	if (which < 0 || which > 3)
		return;
	freeFrameBuffers(which);
	if (this->numChannels < 1)
		return;
	Sample**& set = frameSet(which);
	const int32_t len = which < 2 ? overlap : overlap + hop;
	set = new Sample*[size_t(this->numChannels)];
	for (int32_t c = 0; c < this->numChannels; ++c)
		set[c] = allocSamples<Sample>(len);
}

template <typename F>
void OlsAuxT<F>::freeFrameBuffers(int32_t which)
{
	if (which >= 0 && which <= 3)
		this->freeBlockSet(frameSet(which));
}

// ---- OverlapOutAux ----

template <typename F>
OverlapOutAuxT<F>::OverlapOutAuxT(int32_t numChannels_, int32_t blockSize_, int32_t frameLength, int32_t overlap_,
								  float sampleRate_)
	: OlsAuxT<F>(numChannels_, blockSize_, frameLength, overlap_, sampleRate_)
{
	computeLayout();
	this->latency = this->overlap + this->hop;
	accumulatorChannels = numChannels_ > 0 ? numChannels_ : 0;
	accumulatorLength = frameLength > 0 ? frameLength : 0;
	if (accumulatorChannels > 0)
	{
		accumulator = new Sample*[size_t(accumulatorChannels)];
		for (int32_t c = 0; c < accumulatorChannels; ++c)
			accumulator[c] = allocSamples<Sample>(accumulatorLength);
	}
}

template <typename F>
OverlapOutAuxT<F>::~OverlapOutAuxT()
{
	if (accumulator != nullptr)
	{
		for (int32_t c = 0; c < accumulatorChannels; ++c)
			freeSamples(accumulator[c]);
		delete[] accumulator;
	}
}

template <typename F>
void OverlapOutAuxT<F>::computeLayout()
{
	keep = std::max(this->overlap - this->hop, 0);
	copyCount = std::min(this->hop, this->overlap);
	copyOffset = std::max(this->hop - copyCount, 0);
	warmUpFill = 0;
	selectWarmUpStage();
}

template <typename F>
int32_t OverlapOutAuxT<F>::setFrameLayout(int32_t frameLength, int32_t overlap_)
{
	const int32_t hop_ = frameLength - overlap_;
	if (overlap_ < 0 || hop_ < 1 || hop_ > overlap_ || frameLength > accumulatorLength)
		return 1;
	this->overlap = overlap_;
	this->hop = this->collectSize = hop_;
	computeLayout();
	this->latency = frameLength;
	return 0;
}

template <typename F>
int32_t OverlapOutAuxT<F>::prepare()
{
	if (this->hop > this->overlap)
		return 1;
	return OlsAuxT<F>::prepare();
}

template <typename F>
int32_t OverlapOutAuxT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain)
{
	if (numInputs > accumulatorChannels)
		return 1;
	return OlsAuxT<F>::setChannels(numInputs, numOutputs, numSideChain);
}

template <typename F>
void OverlapOutAuxT<F>::reset()
{
	warmUpFill = 0;
	selectWarmUpStage();
	OlsAuxT<F>::reset();
	if (accumulator != nullptr)
		for (int32_t c = 0; c < accumulatorChannels; ++c)
			zeroSamples(accumulator[c], accumulatorLength);
}

template <typename F>
void OverlapOutAuxT<F>::processBlockAux(Sample** inBlock, Sample** auxBlock, Sample** outBlock, int32_t /*collectSize*/)
{
	(this->*frameStage)(inBlock, auxBlock, outBlock);
}

// Real-time: copies and one add per overlapped sample.
template <typename F>
void OverlapOutAuxT<F>::frameBlock(Sample** inBlock, Sample** auxBlock, Sample** outBlock)
{
	if (this->suspended)
		return;
	const int32_t hop_ = this->hop, overlap_ = this->overlap, channels = this->numChannels;
	buildFrameSet(this->frame, this->history, inBlock, channels, overlap_, hop_);
	buildFrameSet(this->auxFrame, this->auxHistory, auxBlock, channels, overlap_, hop_);
	this->processFrameAux(this->frame, this->auxFrame, overlap_ + hop_);
	for (int32_t c = 0; c < channels; ++c)
		copySamples(accumulator[c], outBlock[c], hop_);
	shiftHistory(this->history, inBlock, channels, hop_, keep, copyCount, copyOffset);
	shiftHistory(this->auxHistory, auxBlock, channels, hop_, keep, copyCount, copyOffset);
	for (int32_t c = 0; c < channels; ++c)
	{
		Sample* acc = accumulator[c];
		const Sample* fr = this->frame[c];
		copySamples(acc + hop_, acc, overlap_);
		for (int32_t i = 0; i < overlap_; ++i)
			acc[i] += fr[i];
		copySamples(fr + overlap_, acc + overlap_, copyCount);
	}
}

template <typename F>
void OverlapOutAuxT<F>::frameBlockWarmUp(Sample** inBlock, Sample** auxBlock)
{
	if (this->suspended)
		return;
	const int32_t hop_ = this->hop, overlap_ = this->overlap, channels = this->numChannels;
	buildFrameSet(this->frame, this->history, inBlock, channels, overlap_, hop_);
	buildFrameSet(this->auxFrame, this->auxHistory, auxBlock, channels, overlap_, hop_);
	this->processFrameAux(this->frame, this->auxFrame, hop_ + warmUpFill);
	shiftHistory(this->history, inBlock, channels, hop_, keep, copyCount, copyOffset);
	shiftHistory(this->auxHistory, auxBlock, channels, hop_, keep, copyCount, copyOffset);
	warmUpFill += copyCount;
	if (warmUpFill >= overlap_)
		selectSteadyStage();
}

template class OlsT<Family32>;
template class OlsT<Family64>;
template class OverlapT<Family32>;
template class OverlapT<Family64>;
template class OverlapOutT<Family32>;
template class OverlapOutT<Family64>;
template class OlsAuxT<Family32>;
template class OlsAuxT<Family64>;
template class OverlapOutAuxT<Family32>;
template class OverlapOutAuxT<Family64>;

} // namespace Morvellan::DSP
