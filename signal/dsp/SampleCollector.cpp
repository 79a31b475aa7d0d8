// Sample collectors of both families.
#include "signal/dsp/SampleCollector.h"

namespace Morvellan::DSP {

template <typename F>
SampleCollectorT<F>::SampleCollectorT(int32_t numChannels_, int32_t blockSize_, int32_t collectSize_, float sampleRate_)
	: AlgoBase<F, double>(blockSize_, double(sampleRate_)), numChannels(numChannels_), collectSize(collectSize_)
{
}

template <typename F>
void SampleCollectorT<F>::zeroBlocks(Sample** blocks, int32_t len)
{
	if (blocks == nullptr)
		return;
	for (int32_t c = 0; c < numChannels; ++c)
		zeroSamples(blocks[c], len);
}

template <typename F>
void SampleCollectorT<F>::setActive(bool on)
{
	if (!on)
	{
		if (inBlocks != nullptr && outBlocks != nullptr)
		{
			zeroBlocks(inBlocks, collectSize);
			zeroBlocks(outBlocks, collectSize);
		}
		fillCount = 0;
	}
	this->active = on;
}

template <typename F>
int32_t SampleCollectorT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t /*numSideChain*/)
{
	if (numInputs != numOutputs || numInputs < 1)
		return 1;
	if (numInputs == numChannels)
		return 0;
	freeAllBuffers();
	numChannels = numInputs;
	allocateAllBuffers();
	return 0;
}

template <typename F>
void SampleCollectorT<F>::process(Sample** in, Sample** out, int32_t numSamples)
{
	(this->*processTarget)(in, out, numSamples);
	dirty = true;
}

template <typename F>
void SampleCollectorT<F>::processSilence(int32_t /*numSamples*/)
{
	if (dirty)
	{
		reset();
		dirty = false;
	}
}

template <typename F>
int32_t SampleCollectorT<F>::prepare()
{
	processTarget = &SampleCollectorT::collect;
	inputTarget = &SampleCollectorT::collectInput;
	if (collectSize < 1 || numChannels < 1)
	{
		// Without a valid block there is nothing to collect into.
		processTarget = &SampleCollectorT::ignoreCollect;
		inputTarget = &SampleCollectorT::ignoreInput;
		return 1;
	}
	latency = collectSize;
	allocateBuffer(0);
	allocateBuffer(1);
	allocateBuffer(2);
	allocateBuffer(3);
	return 0;
}

template <typename F>
int32_t SampleCollectorT<F>::release()
{
	freeBuffer(0);
	freeBuffer(1);
	freeBuffer(2);
	freeBuffer(3);
	return 0;
}

template <typename F>
void SampleCollectorT<F>::reset()
{
	if (inBlocks != nullptr && outBlocks != nullptr)
	{
		zeroBlocks(inBlocks, collectSize);
		zeroBlocks(outBlocks, collectSize);
	}
	fillCount = 0;
}

template <typename F>
void SampleCollectorT<F>::freeAllBuffers()
{
	for (int32_t k = 0; k < 4; ++k)
		freeBuffer(k);
}

template <typename F>
void SampleCollectorT<F>::allocateAllBuffers()
{
	for (int32_t k = 0; k < 4; ++k)
		allocateBuffer(k);
}

template <typename F>
void SampleCollectorT<F>::freeBlockBuffers()
{
	freeBuffer(0);
	freeBuffer(1);
}

template <typename F>
void SampleCollectorT<F>::allocateBlockBuffers()
{
	allocateBuffer(0);
	allocateBuffer(1);
}

template <typename F>
void SampleCollectorT<F>::allocateBlockSet(Sample**& set)
{
	freeBlockSet(set);
	if (numChannels < 1)
		return;
	set = new Sample*[size_t(numChannels)];
	for (int32_t c = 0; c < numChannels; ++c)
		set[c] = allocSamples<Sample>(collectSize);
}

template <typename F>
void SampleCollectorT<F>::freeBlockSet(Sample**& set)
{
	if (set == nullptr)
		return;
	for (int32_t c = 0; c < numChannels; ++c)
		freeSamples(set[c]);
	delete[] set;
	set = nullptr;
}

template <typename F>
void SampleCollectorT<F>::allocatePointerSet(Sample**& set)
{
	freePointerSet(set);
	if (numChannels >= 1)
		set = new Sample*[size_t(numChannels)]();
}

template <typename F>
void SampleCollectorT<F>::freePointerSet(Sample**& set)
{
	delete[] set;
	set = nullptr;
}

template <typename F>
void SampleCollectorT<F>::allocateBuffer(int32_t which)
{
	switch (which)
	{
	case 0: allocateBlockSet(inBlocks); break;
	case 1: allocateBlockSet(outBlocks); break;
	case 2: allocatePointerSet(inCursors); break;
	case 3: allocatePointerSet(outCursors); break;
	default: break;
	}
}

template <typename F>
void SampleCollectorT<F>::freeBuffer(int32_t which)
{
	switch (which)
	{
	case 0: freeBlockSet(inBlocks); break;
	case 1: freeBlockSet(outBlocks); break;
	case 2: freePointerSet(inCursors); break;
	case 3: freePointerSet(outCursors); break;
	default: break;
	}
}

// Real-time: copies only.
template <typename F>
void SampleCollectorT<F>::collect(Sample** in, Sample** out, int32_t numSamples)
{
	if (inBlocks == nullptr || outBlocks == nullptr || inCursors == nullptr || outCursors == nullptr || collectSize < 1)
		return;
	for (int32_t c = 0; c < numChannels; ++c)
	{
		inCursors[c] = in[c];
		outCursors[c] = out[c];
	}
	while (numSamples > 0)
	{
		const int32_t room = collectSize - fillCount;
		if (numSamples < room)
		{
			for (int32_t c = 0; c < numChannels; ++c)
			{
				copySamples(inCursors[c], inBlocks[c] + fillCount, numSamples);
				copySamples(outBlocks[c] + fillCount, outCursors[c], numSamples);
			}
			fillCount += numSamples;
			return;
		}
		for (int32_t c = 0; c < numChannels; ++c)
		{
			copySamples(inCursors[c], inBlocks[c] + fillCount, room);
			copySamples(outBlocks[c] + fillCount, outCursors[c], room);
		}
		processBlock(inBlocks, outBlocks, collectSize);
		for (int32_t c = 0; c < numChannels; ++c)
		{
			inCursors[c] += room;
			outCursors[c] += room;
		}
		fillCount = 0;
		numSamples -= room;
	}
}

// Real-time: copies only.
template <typename F>
void SampleCollectorT<F>::collectInput(Sample** in, int32_t numSamples)
{
	if (inBlocks == nullptr || inCursors == nullptr || collectSize < 1)
		return;
	for (int32_t c = 0; c < numChannels; ++c)
		inCursors[c] = in[c];
	while (numSamples > 0)
	{
		const int32_t room = collectSize - fillCount;
		if (numSamples < room)
		{
			for (int32_t c = 0; c < numChannels; ++c)
				copySamples(inCursors[c], inBlocks[c] + fillCount, numSamples);
			fillCount += numSamples;
			return;
		}
		for (int32_t c = 0; c < numChannels; ++c)
			copySamples(inCursors[c], inBlocks[c] + fillCount, room);
		processInputBlock(inBlocks, collectSize);
		for (int32_t c = 0; c < numChannels; ++c)
			inCursors[c] += room;
		fillCount = 0;
		numSamples -= room;
	}
}

template <typename F>
int32_t SampleCollectorT<F>::setCollectSize(int32_t n)
{
	if (n < 1)
		return 1;
	if (n != collectSize)
	{
		const bool allocated = inBlocks != nullptr;
		freeBlockBuffers();
		collectSize = latency = n;
		if (allocated)
			allocateBlockBuffers();
	}
	// A fill left over from the old size must never index the new blocks.
	reset();
	return 0;
}

// ---- side-chain collector ----

template <typename F>
SampleCollectorAuxT<F>::SampleCollectorAuxT(int32_t numChannels_, int32_t blockSize_, int32_t collectSize_, float sampleRate_)
	: SampleCollectorT<F>(numChannels_, blockSize_, collectSize_, sampleRate_)
{
}

template <typename F>
void SampleCollectorAuxT<F>::setActive(bool on)
{
	if (!on)
		this->zeroBlocks(auxBlocks, this->collectSize);
	Collector::setActive(on);
}

template <typename F>
void SampleCollectorAuxT<F>::processSideChain(Sample** in, Sample** aux, Sample** out, int32_t numSamples)
{
	if (this->inBlocks == nullptr || this->outBlocks == nullptr || auxBlocks == nullptr || auxCursors == nullptr ||
		this->collectSize < 1)
		return;
	const int32_t channels = this->numChannels;
	for (int32_t c = 0; c < channels; ++c)
	{
		this->inCursors[c] = in[c];
		auxCursors[c] = aux[c];
		this->outCursors[c] = out[c];
	}
	while (numSamples > 0)
	{
		const int32_t fill = this->fillCount;
		const int32_t room = this->collectSize - fill;
		const int32_t n = numSamples < room ? numSamples : room;
		for (int32_t c = 0; c < channels; ++c)
		{
			copySamples(this->inCursors[c], this->inBlocks[c] + fill, n);
			copySamples(auxCursors[c], auxBlocks[c] + fill, n);
			copySamples(this->outBlocks[c] + fill, this->outCursors[c], n);
		}
		if (numSamples < room)
		{
			this->fillCount += n;
			return;
		}
		processBlockAux(this->inBlocks, auxBlocks, this->outBlocks, this->collectSize);
		for (int32_t c = 0; c < channels; ++c)
		{
			this->inCursors[c] += room;
			auxCursors[c] += room;
			this->outCursors[c] += room;
		}
		this->fillCount = 0;
		numSamples -= room;
	}
}

template <typename F>
int32_t SampleCollectorAuxT<F>::prepare()
{
	const int32_t status = Collector::prepare();
	if (status != 0)
		return status;
	allocateAuxBuffers(4);
	allocateAuxBuffers(5);
	return 0;
}

template <typename F>
int32_t SampleCollectorAuxT<F>::release()
{
	freeAuxBuffers(4);
	freeAuxBuffers(5);
	return Collector::release();
}

template <typename F>
void SampleCollectorAuxT<F>::reset()
{
	Collector::reset();
	this->zeroBlocks(auxBlocks, this->collectSize);
}

template <typename F>
void SampleCollectorAuxT<F>::freeAllBuffers()
{
	Collector::freeAllBuffers();
	freeAuxBuffers(4);
	freeAuxBuffers(5);
}

template <typename F>
void SampleCollectorAuxT<F>::allocateAllBuffers()
{
	Collector::allocateAllBuffers();
	allocateAuxBuffers(4);
	allocateAuxBuffers(5);
}

template <typename F>
void SampleCollectorAuxT<F>::freeBlockBuffers()
{
	Collector::freeBlockBuffers();
	freeAuxBuffers(4);
	freeAuxBuffers(5);
}

template <typename F>
void SampleCollectorAuxT<F>::allocateBlockBuffers()
{
	Collector::allocateBlockBuffers();
	allocateAuxBuffers(4);
	allocateAuxBuffers(5);
}

template <typename F>
void SampleCollectorAuxT<F>::allocateAuxBuffers(int32_t which)
{
	if (which == 4)
		this->allocateBlockSet(auxBlocks);
	else if (which == 5)
		this->allocatePointerSet(auxCursors);
}

template <typename F>
void SampleCollectorAuxT<F>::freeAuxBuffers(int32_t which)
{
	if (which == 4)
		this->freeBlockSet(auxBlocks);
	else if (which == 5)
		this->freePointerSet(auxCursors);
}

// ---- multi side-chain collector ----

template <typename F>
SampleCollectorMultiAuxT<F>::SampleCollectorMultiAuxT(int32_t numChannels_, int32_t blockSize_, int32_t collectSize_,
													  int32_t numAux_, float sampleRate_)
	: SampleCollectorT<F>(numChannels_, blockSize_, collectSize_, sampleRate_), numAux(numAux_ > 0 ? numAux_ : 0)
{
}

template <typename F>
int32_t SampleCollectorMultiAuxT<F>::prepare()
{
	const int32_t status = Collector::prepare();
	if (status != 0)
		return status;
	allocateAuxBuffers(4);
	allocateAuxBuffers(5);
	return 0;
}

template <typename F>
int32_t SampleCollectorMultiAuxT<F>::release()
{
	freeAuxBuffers(4);
	freeAuxBuffers(5);
	return Collector::release();
}

template <typename F>
void SampleCollectorMultiAuxT<F>::reset()
{
	Collector::reset();
	if (auxBlocks != nullptr)
		for (int32_t a = 0; a < numAux; ++a)
			this->zeroBlocks(auxBlocks[a], this->collectSize);
}

template <typename F>
void SampleCollectorMultiAuxT<F>::freeAllBuffers()
{
	Collector::freeAllBuffers();
	freeAuxBuffers(4);
	freeAuxBuffers(5);
}

template <typename F>
void SampleCollectorMultiAuxT<F>::allocateAllBuffers()
{
	Collector::allocateAllBuffers();
	allocateAuxBuffers(4);
	allocateAuxBuffers(5);
}

template <typename F>
void SampleCollectorMultiAuxT<F>::freeBlockBuffers()
{
	Collector::freeBlockBuffers();
	freeAuxBuffers(4);
	freeAuxBuffers(5);
}

template <typename F>
void SampleCollectorMultiAuxT<F>::allocateBlockBuffers()
{
	Collector::allocateBlockBuffers();
	allocateAuxBuffers(4);
	allocateAuxBuffers(5);
}

template <typename F>
void SampleCollectorMultiAuxT<F>::allocateAuxBuffers(int32_t which)
{
	if (which != 4 && which != 5)
		return;
	freeAuxBuffers(which);
	if (numAux < 1 || this->numChannels < 1)
		return;
	Sample*** buses = new Sample**[size_t(numAux)]();
	for (int32_t a = 0; a < numAux; ++a)
	{
		if (which == 4)
			this->allocateBlockSet(buses[a]);
		else
			this->allocatePointerSet(buses[a]);
	}
	(which == 4 ? auxBlocks : auxCursors) = buses;
	auxChannels = this->numChannels;
}

template <typename F>
void SampleCollectorMultiAuxT<F>::freeAuxBuffers(int32_t which)
{
	Sample***& buses = which == 4 ? auxBlocks : auxCursors;
	if ((which != 4 && which != 5) || buses == nullptr)
		return;
	// The buses were built for the channel count of their allocation.
	const int32_t current = this->numChannels;
	this->numChannels = auxChannels;
	for (int32_t a = 0; a < numAux; ++a)
	{
		if (which == 4)
			this->freeBlockSet(buses[a]);
		else
			this->freePointerSet(buses[a]);
	}
	this->numChannels = current;
	delete[] buses;
	buses = nullptr;
}

// Real-time: copies only.
template <typename F>
void SampleCollectorMultiAuxT<F>::collectMultiAux(Sample** in, Sample*** aux, Sample** out, int32_t numSamples)
{
	if (this->inBlocks == nullptr || this->outBlocks == nullptr || auxBlocks == nullptr || auxCursors == nullptr ||
		this->collectSize < 1)
		return;
	const int32_t channels = this->numChannels;
	for (int32_t c = 0; c < channels; ++c)
	{
		this->inCursors[c] = in[c];
		this->outCursors[c] = out[c];
	}
	for (int32_t a = 0; a < numAux; ++a)
		for (int32_t c = 0; c < channels; ++c)
			auxCursors[a][c] = aux[a][c];
	while (numSamples > 0)
	{
		const int32_t fill = this->fillCount;
		const int32_t room = this->collectSize - fill;
		const int32_t n = numSamples < room ? numSamples : room;
		for (int32_t c = 0; c < channels; ++c)
		{
			copySamples(this->inCursors[c], this->inBlocks[c] + fill, n);
			copySamples(this->outBlocks[c] + fill, this->outCursors[c], n);
		}
		for (int32_t a = 0; a < numAux; ++a)
			for (int32_t c = 0; c < channels; ++c)
				copySamples(auxCursors[a][c], auxBlocks[a][c] + fill, n);
		if (numSamples < room)
		{
			this->fillCount += n;
			return;
		}
		processBlockMultiAux(this->inBlocks, auxBlocks, this->outBlocks, this->collectSize);
		for (int32_t c = 0; c < channels; ++c)
		{
			this->inCursors[c] += room;
			this->outCursors[c] += room;
		}
		for (int32_t a = 0; a < numAux; ++a)
			for (int32_t c = 0; c < channels; ++c)
				auxCursors[a][c] += room;
		this->fillCount = 0;
		numSamples -= room;
	}
}

template class SampleCollectorT<Family32>;
template class SampleCollectorT<Family64>;
template class SampleCollectorAuxT<Family32>;
template class SampleCollectorAuxT<Family64>;
template class SampleCollectorMultiAuxT<Family32>;
template class SampleCollectorMultiAuxT<Family64>;

} // namespace Morvellan::DSP
