#include "signal/dsp/NetflixLoudness.h"

#include <algorithm>

namespace Morvellan::DSP {

namespace {

template <typename T>
void fill(T* dst, int32_t n, T v)
{
	if (dst == nullptr || n <= 0)
		return;
	if constexpr (std::is_same_v<T, float>)
		sigSetF32(dst, n, v);
	else
		sigSetF64(dst, n, v);
}

} // namespace

template <typename F>
NetflixLoudnessT<F>::NetflixLoudnessT(int32_t blockSize, bool threaded_, double rate)
	: AlgoBase<F, double>(blockSize, rate), threaded(threaded_)
{
}

template <typename F>
NetflixLoudnessT<F>::~NetflixLoudnessT()
{
	release();
}

template <typename F>
int32_t NetflixLoudnessT<F>::prepare()
{
	release();
	prepared = true;
	released = false;
	const int32_t bs = this->blockSize;
	scratch = allocSamples<Sample>(bs);
	for (Sample*& d : delayedValues)
	{
		d = allocSamples<Sample>(bs);
		zeroSamples(d, bs);
	}
	for (DolbyDI::DolbyDI& d : speechDetectors)
	{
		d.setBlockSize(unsigned(std::max(bs, 0)));
		d.setSampleRate(this->sampleRate);
		d.initialize();
	}
	plainMeter = new LoudnessT<F>(bs, threaded, false, this->sampleRate);
	plainMeter->prepare();
	gatedMeter = new LoudnessT<F>(bs, threaded, true, this->sampleRate);
	const int64_t latency = speechDetectors[0].getLatencySamples();
	gatedMeter->setDetectorLatency(int32_t(latency));
	gatedMeter->prepare();
	const double fs = this->sampleRate;
	for (DelayT<F>*& d : valueDelays)
	{
		d = new DelayT<F>(bs, fs, float(double(latency) * 1100.0 / fs));
		d->prepare();
		d->reset();
		d->setDelayTime(float(double(latency) * 1000.0 / fs));
	}
	return 0;
}

template <typename F>
int32_t NetflixLoudnessT<F>::release()
{
	freeSamples(scratch);
	for (Sample*& d : delayedValues)
		freeSamples(d);
	for (LoudnessT<F>** m : {&plainMeter, &gatedMeter})
		if (*m != nullptr)
		{
			(*m)->release();
			delete *m;
			*m = nullptr;
		}
	for (DolbyDI::DolbyDI& d : speechDetectors)
		d.release();
	for (DelayT<F>*& d : valueDelays)
	{
		if (d != nullptr)
			d->release();
		delete d;
		d = nullptr;
	}
	delete[] pieces;
	pieces = nullptr;
	if (prepared)
		released = true;
	prepared = false;
	return 0;
}

template <typename F>
int32_t NetflixLoudnessT<F>::setSpeakerArrangement(int32_t numInputs, int32_t numOutputs, int32_t numSideChain,
													uint64_t mask)
{
	if (numInputs < 1)
		return 1;
	channelCount = numInputs;
	arrangement = mask;
	if (plainMeter != nullptr)
		plainMeter->setSpeakerArrangement(numInputs, numOutputs, numSideChain, mask);
	if (gatedMeter != nullptr)
		gatedMeter->setSpeakerArrangement(numInputs, numOutputs, numSideChain, mask);
	const bool l = (mask & 0x1) != 0, r = (mask & 0x2) != 0, c = (mask & 0x4) != 0;
	leftIndex = l ? 0 : -1;
	rightIndex = r ? (l ? 1 : 0) : -1;
	if (mask == 0x80000)
		centreIndex = 0;
	else if (c)
		centreIndex = int32_t(l) + int32_t(r);
	else
		centreIndex = -1;
	// Indices beyond the channels given cannot be fed.
	for (int32_t* idx : {&leftIndex, &rightIndex, &centreIndex})
		if (*idx >= numInputs)
			*idx = -1;
	delete[] pieces;
	pieces = new Sample*[size_t(numInputs)];
	return 0;
}

template <typename F>
typename NetflixLoudnessT<F>::Sample NetflixLoudnessT<F>::plainValue(int32_t index) const
{
	const LoudnessT<F>* m = plainMeter;
	if (m == nullptr)
		return Sample(0);
	switch (index)
	{
	case ValueMomentary:
		return m->getMomentary();
	case ValueShortTerm:
		return m->getShortTerm();
	case ValueIntegrated:
		return m->getIntegrated();
	case ValueMaxMomentary:
		return m->getMaxMomentary();
	case ValueMaxShortTerm:
		return m->getMaxShortTerm();
	case ValueRange:
		return m->getLoudnessRange();
	case ValueHighEnergy:
		return m->getRangeHighEnergy();
	case ValueLowEnergy:
		return m->getRangeLowEnergy();
	default:
		return m->isBelowRelativeGate() ? Sample(1) : Sample(0);
	}
}

template <typename F>
typename NetflixLoudnessT<F>::Sample NetflixLoudnessT<F>::gatedValue(int32_t index) const
{
	const LoudnessT<F>* m = gatedMeter;
	if (m == nullptr)
		return Sample(0);
	switch (index)
	{
	case ValueMomentary:
		return m->getMomentary();
	case ValueShortTerm:
		return m->getShortTerm();
	case ValueIntegrated:
		return m->getIntegrated();
	case ValueMaxMomentary:
		return m->getMaxMomentary();
	case ValueMaxShortTerm:
		return m->getMaxShortTerm();
	case ValueRange:
		return m->getLoudnessRange();
	case ValueHighEnergy:
		return m->getRangeHighEnergy();
	case ValueLowEnergy:
		return m->getRangeLowEnergy();
	default:
		return m->isBelowRelativeGate() ? Sample(1) : Sample(0);
	}
}

template <typename F>
typename NetflixLoudnessT<F>::Sample NetflixLoudnessT<F>::select(int32_t index) const
{
	if (!dialogueMode)
		return plainValue(index);
	if (dialogueDominant)
		return gatedValue(index);
	return delayedValues[index] != nullptr ? delayedValues[index][0] : plainValue(index);
}

template <typename F>
bool NetflixLoudnessT<F>::isBelowRelativeGate() const
{
	return select(ValueBelowGate) > Sample(0.5);
}

template <typename F>
void NetflixLoudnessT<F>::getPlainResults(Values* out) const
{
	out->integrated = plainValue(ValueIntegrated);
	out->momentary = plainValue(ValueMomentary);
	out->shortTerm = plainValue(ValueShortTerm);
	out->loudnessRange = plainValue(ValueRange);
	out->maxShortTerm = plainValue(ValueMaxShortTerm);
	out->maxMomentary = plainValue(ValueMaxMomentary);
}

template <typename F>
void NetflixLoudnessT<F>::getResults(Values* out) const
{
	out->integrated = select(ValueIntegrated);
	out->momentary = select(ValueMomentary);
	out->shortTerm = select(ValueShortTerm);
	out->loudnessRange = select(ValueRange);
	out->maxShortTerm = select(ValueMaxShortTerm);
	out->maxMomentary = select(ValueMaxMomentary);
}

template <typename F>
int64_t NetflixLoudnessT<F>::getDialogueLatency() const
{
	return dialogueMode ? speechDetectors[0].getLatencySamples() : 0;
}

template <typename F>
void NetflixLoudnessT<F>::delayValue(int32_t index, Sample value)
{
	if (index < 0 || index >= kValues || valueDelays[index] == nullptr || scratch == nullptr)
		return;
	fill(scratch, this->blockSize, value);
	valueDelays[index]->processBlock(scratch, delayedValues[index], this->blockSize);
}

template <typename F>
void NetflixLoudnessT<F>::primeDelayedValue(int32_t index, Sample value)
{
	if (index < 0 || index >= kValues || valueDelays[index] == nullptr || scratch == nullptr)
		return;
	fill(scratch, this->blockSize, value);
	DelayT<F>* d = valueDelays[index];
	if (d->getDelaySamples() >= 1 && this->blockSize > 0)
		for (int32_t pushed = 0; pushed < d->getDelaySamples(); pushed += this->blockSize)
			d->processBlock(scratch, delayedValues[index], this->blockSize);
	fill(delayedValues[index], this->blockSize, value);
}

template <typename F>
void NetflixLoudnessT<F>::reset()
{
	for (LoudnessT<F>* m : {plainMeter, gatedMeter})
		if (m != nullptr)
			m->reset();
	for (Sample* d : delayedValues)
		zeroSamples(d, this->blockSize);
	for (DolbyDI::DolbyDI& d : speechDetectors)
		d.reset();
	for (int32_t k = 0; k < kValues; ++k)
		primeDelayedValue(k, plainValue(k));
	dialogueRatio = 0.0;
	speechNow = dialogueDominant = false;
	blockCount = dialogueBlockCount = 0;
}

template <typename F>
void NetflixLoudnessT<F>::measurePiece(Sample** channels, int32_t n)
{
	plainMeter->measure(channels, n);
	if (countingEnabled)
		++blockCount;
	bool dialogue = false;
	if (dialogueMode)
	{
		for (int32_t k = 0; k < kValues; ++k)
			delayValue(k, plainValue(k));
		const unsigned un = unsigned(n);
		auto feed = [&](DolbyDI::DolbyDI& d, const Sample* x) {
			if constexpr (F::isFloat)
				d.process(x, un);
			else
				d.processDouble(x, un);
		};
		if (leftIndex >= 0)
			feed(speechDetectors[0], channels[leftIndex]);
		if (rightIndex >= 0)
			feed(speechDetectors[1], channels[rightIndex]);
		const bool stereo = arrangement == 3;
		if (centreIndex >= 0)
			feed(speechDetectors[2], channels[centreIndex]);
		else if (stereo && leftIndex >= 0 && rightIndex >= 0 && scratch != nullptr)
		{
			if constexpr (F::isFloat)
				sigAddF32(channels[leftIndex], channels[rightIndex], scratch, n);
			else
				sigAddF64(channels[leftIndex], channels[rightIndex], scratch, n);
			feed(speechDetectors[2], scratch);
		}
		const int sL = speechDetectors[0].getDialogueState();
		const int sR = speechDetectors[1].getDialogueState();
		const int sC = speechDetectors[2].getDialogueState();
		dialogue = stereo ? sC == 0 : (sC == 0 || sL == 0 || sR == 0);
		uint32_t flags = 0;
		if ((stereo ? sC : sL) == 0)
			flags |= 0x1u;
		if ((stereo ? sC : sR) == 0)
			flags |= 0x100u;
		if (sC == 0)
			flags |= 0x10000u;
		if (dialogue)
			flags |= 0x1000000u;
		gatedMeter->measureGated(channels, n, flags);
		if (dialogue && countingEnabled)
			++dialogueBlockCount;
	}
	speechNow = dialogue;
	dialogueRatio = blockCount == 0 ? 0.0 : double(dialogueBlockCount) / double(blockCount);
	dialogueDominant = dialogueRatio > dialogueThreshold;
}

template <typename F>
void NetflixLoudnessT<F>::measure(Sample** channels, int32_t numSamples)
{
	if (plainMeter == nullptr || gatedMeter == nullptr || pieces == nullptr || channelCount < 1)
		return;
	for (int32_t done = 0; done < numSamples;)
	{
		const int32_t n = std::min(this->blockSize, numSamples - done);
		if (n <= 0)
			break;
		for (int32_t c = 0; c < channelCount; ++c)
			pieces[c] = channels[c] + done;
		measurePiece(pieces, n);
		done += n;
	}
}

template <typename F>
void NetflixLoudnessT<F>::resetMaxMomentaryAndShortTerm()
{
	if (plainMeter != nullptr)
		plainMeter->resetMaxMomentary();
	if (gatedMeter != nullptr)
		gatedMeter->resetMaxShortTerm();
}

template <typename F>
void NetflixLoudnessT<F>::resetMaxShortTerm()
{
	if (plainMeter != nullptr)
		plainMeter->resetMaxShortTerm();
	if (gatedMeter != nullptr)
		gatedMeter->resetMaxShortTerm();
}

template <typename F>
void NetflixLoudnessT<F>::attachHistoryBuffers(float* plainShortTerm, float* gatedShortTerm, int32_t capacity)
{
	if (plainMeter != nullptr)
		plainMeter->attachHistoryBuffer(plainShortTerm, nullptr, nullptr, capacity);
	if (gatedMeter != nullptr)
		gatedMeter->attachHistoryBuffer(gatedShortTerm, nullptr, nullptr, capacity);
}

template <typename F>
void NetflixLoudnessT<F>::drain()
{
	for (LoudnessT<F>* m : {plainMeter, gatedMeter})
		if (m != nullptr)
			m->drain();
}

template class NetflixLoudnessT<Family32>;
template class NetflixLoudnessT<Family64>;

} // namespace Morvellan::DSP
