// Sample collectors: cut a stream of planar blocks of any length into fixed blocks per channel
// and hand each complete block to the deriving class; the output lags the input by one block.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"

namespace Morvellan::DSP {

template <typename Family>
class SampleCollectorT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using Base = AlgoBase<Family, double>;
	using CollectRoute = void (SampleCollectorT::*)(Sample** in, Sample** out, int32_t numSamples);
	using InputRoute = void (SampleCollectorT::*)(Sample** in, int32_t numSamples);
	using Base::process;

	// collectSize below 1 is refused: the collector then never allocates blocks and ignores
	// every block of input.
	SampleCollectorT(int32_t numChannels, int32_t blockSize, int32_t collectSize, float sampleRate);

	void setActive(bool on) override;
	// 1 for unequal input and output counts or a count below 1; the layout is then kept.
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	void process(Sample** in, Sample** out, int32_t numSamples) override;
	void processSilence(int32_t numSamples) override;
	int32_t getLatency() override { return latency; }
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;

	virtual void freeAllBuffers();
	virtual void allocateAllBuffers();
	virtual void freeBlockBuffers();
	virtual void allocateBlockBuffers();
	virtual void allocateBuffer(int32_t which);
	virtual void freeBuffer(int32_t which);
	virtual void collect(Sample** in, Sample** out, int32_t numSamples);
	virtual void collectInput(Sample** in, int32_t numSamples);
	virtual void processBlock(Sample** inBlock, Sample** outBlock, int32_t collectSize) = 0;
	virtual void processInputBlock(Sample** /*inBlock*/, int32_t /*collectSize*/) {}

	// Changes the block size and empties the collector; 1 (nothing changed) for a size below 1.
	int32_t setCollectSize(int32_t n);

	// The input-only route, for owners that only analyse.
	void feedInput(Sample** in, int32_t numSamples) { (this->*inputTarget)(in, numSamples); }

	int32_t getChannelCount() const { return numChannels; }
	int32_t getCollectSize() const { return collectSize; }
	int32_t getFillCount() const { return fillCount; }
	bool isDirty() const { return dirty; }

protected:
	void zeroBlocks(Sample** blocks, int32_t len);
	void allocateBlockSet(Sample**& set);
	void freeBlockSet(Sample**& set);
	void allocatePointerSet(Sample**& set);
	void freePointerSet(Sample**& set);

	CollectRoute processTarget = &SampleCollectorT::ignoreCollect;
	InputRoute inputTarget = &SampleCollectorT::ignoreInput;
	int32_t numChannels = 0;
	int32_t fillCount = 0;
	int32_t latency = 0;
	int32_t collectSize = 0;
	Sample** inBlocks = nullptr;
	Sample** outBlocks = nullptr;
	Sample** inCursors = nullptr;
	Sample** outCursors = nullptr;
	bool dirty = true;

private:
	void ignoreInput(Sample**, int32_t) {}
	void ignoreCollect(Sample**, Sample**, int32_t) {}
};

// Collector with one side-chain bus of the main bus's channel count.
template <typename Family>
class SampleCollectorAuxT : public SampleCollectorT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Collector = SampleCollectorT<Family>;
	using Collector::processSideChain;

	SampleCollectorAuxT(int32_t numChannels, int32_t blockSize, int32_t collectSize, float sampleRate);

	void setActive(bool on) override;
	void processSideChain(Sample** in, Sample** aux, Sample** out, int32_t numSamples) override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void freeAllBuffers() override;
	void allocateAllBuffers() override;
	void freeBlockBuffers() override;
	void allocateBlockBuffers() override;
	void processBlock(Sample**, Sample**, int32_t) override {}
	virtual void processBlockAux(Sample** inBlock, Sample** auxBlock, Sample** outBlock, int32_t collectSize) = 0;

	void allocateAuxBuffers(int32_t which);
	void freeAuxBuffers(int32_t which);

protected:
	Sample** auxBlocks = nullptr;
	Sample** auxCursors = nullptr;
};

// Collector with several side-chain buses of the main bus's channel count.
template <typename Family>
class SampleCollectorMultiAuxT : public SampleCollectorT<Family>
{
public:
	using Sample = typename Family::Sample;
	using Collector = SampleCollectorT<Family>;

	SampleCollectorMultiAuxT(int32_t numChannels, int32_t blockSize, int32_t collectSize, int32_t numAux,
							 float sampleRate);

	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void freeAllBuffers() override;
	void allocateAllBuffers() override;
	void freeBlockBuffers() override;
	void allocateBlockBuffers() override;
	void processBlock(Sample**, Sample**, int32_t) override {}
	virtual void processBlockMultiAux(Sample** inBlock, Sample*** auxBlocks, Sample** outBlock, int32_t collectSize) = 0;

	// Element [a][c] of aux is channel c of side-chain bus a.
	void collectMultiAux(Sample** in, Sample*** aux, Sample** out, int32_t numSamples);
	void allocateAuxBuffers(int32_t which);
	void freeAuxBuffers(int32_t which);

protected:
	Sample*** auxBlocks = nullptr;
	Sample*** auxCursors = nullptr;
	int32_t numAux = 0;
	int32_t auxChannels = 0;
};

extern template class SampleCollectorT<Family32>;
extern template class SampleCollectorT<Family64>;
extern template class SampleCollectorAuxT<Family32>;
extern template class SampleCollectorAuxT<Family64>;
extern template class SampleCollectorMultiAuxT<Family32>;
extern template class SampleCollectorMultiAuxT<Family64>;

namespace Algo32 {
using SampleCollector = SampleCollectorT<Family32>;
using SampleCollectorAux = SampleCollectorAuxT<Family32>;
using SampleCollectorMultiAux = SampleCollectorMultiAuxT<Family32>;
} // namespace Algo32

namespace Algo64 {
using SampleCollector = SampleCollectorT<Family64>;
using SampleCollectorAux = SampleCollectorAuxT<Family64>;
using SampleCollectorMultiAux = SampleCollectorMultiAuxT<Family64>;
} // namespace Algo64

} // namespace Morvellan::DSP
