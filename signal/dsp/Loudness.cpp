#include "signal/dsp/Loudness.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Morvellan::DSP {

int32_t getSpeakerChannelIndex(uint64_t arrangementMask, uint64_t speakerBit, int32_t* index)
{
	if ((arrangementMask & speakerBit) == 0 || speakerBit == 0)
	{
		*index = -1;
		return 1;
	}
	*index = std::popcount(arrangementMask & (speakerBit - 1));
	return 0;
}

namespace {

constexpr uint64_t kSpeakerBits[20] = {Speaker::M,	 Speaker::L,   Speaker::R,	 Speaker::C,   Speaker::Ls,
									   Speaker::Rs,	 Speaker::Sl,  Speaker::Sr,	 Speaker::Tsl, Speaker::Tsr,
									   Speaker::Tfl, Speaker::Tfr, Speaker::Trl, Speaker::Trr, Speaker::Lc,
									   Speaker::Rc,	 Speaker::Lfe, Speaker::Lfe2, Speaker::Lw, Speaker::Rw};

template <typename T>
void squareInPlace(T* p, int32_t n)
{
	if (n <= 0)
		return;
	if constexpr (std::is_same_v<T, float>)
		sigSqrF32(p, p, n);
	else
		sigSqrF64(p, p, n);
}

template <typename T>
T** newBuffers(int32_t channels, int32_t length)
{
	T** arr = new T*[size_t(channels)];
	for (int32_t c = 0; c < channels; ++c)
	{
		arr[c] = allocSamples<T>(length);
		zeroSamples(arr[c], length);
	}
	return arr;
}

template <typename T>
void deleteBuffers(T**& arr, int32_t channels)
{
	if (arr == nullptr)
		return;
	for (int32_t c = 0; c < channels; ++c)
		freeSamples(arr[c]);
	delete[] arr;
	arr = nullptr;
}

} // namespace

template <typename F>
LoudnessT<F>::LoudnessT(int32_t blockSize, bool threaded_, bool gated, double rate)
	: AlgoBase<F, double>(blockSize, rate), threaded(threaded_), dialogueGated(gated)
{
	std::fill(speakerIndex, speakerIndex + kSpeakers, -1);
}

template <typename F>
LoudnessT<F>::~LoudnessT()
{
	freeResources();
}

template <typename F>
int32_t LoudnessT<F>::prepare()
{
	allocateResources();
	prepared = true;
	return 0;
}

template <typename F>
int32_t LoudnessT<F>::release()
{
	freeResources();
	released = true;
	prepared = false;
	return 0;
}

template <typename F>
void LoudnessT<F>::allocateResources()
{
	builtChannels = numChannels;
	createResource(0);
	createResource(1);
	createResource(5);
	createResource(3);
	createResource(4);
	createResource(2);
	createResource(7);
	if (dialogueGated)
		createResource(6);
	pieces = new Sample*[size_t(numChannels)];
}

template <typename F>
void LoudnessT<F>::freeResources()
{
	for (int32_t which : {0, 1, 5, 3, 4, 2, 7, 6})
		freeResource(which);
	delete[] pieces;
	pieces = nullptr;
}

template <typename F>
void LoudnessT<F>::createResource(int32_t which)
{
	freeResource(which);
	const int32_t ch = builtChannels;
	const double rate = this->sampleRate;
	switch (which)
	{
	case 0:
	case 1:
	{
		Filter** set = new Filter*[size_t(ch)];
		for (int32_t c = 0; c < ch; ++c)
		{
			set[c] = new Filter();
			set[c]->maxBlock = 1024;
			set[c]->taps[0] = set[c]->taps[3] = Sample(1);
			set[c]->initialize();
		}
		if (which == 0)
		{
			shelvingFilters = set;
			computeShelvingCoefficients();
		}
		else
		{
			highPassFilters = set;
			computeHighPassCoefficients();
		}
		break;
	}
	case 2:
		weightedSquares = newBuffers<Sample>(ch, this->blockSize);
		break;
	case 3:
		rangeCollector = new CollectorLoudnessRangeT<F>(this->blockSize, ch, int32_t(3.0 * rate), int32_t(2.0 * rate),
														threaded, double(float(rate)), dialogueGated);
		rangeCollector->prepare();
		rangeCollector->reset();
		copyWeights();
		break;
	case 4:
	{
		const double q = double(0.4f) * rate;
		integratedCollector = new CollectorIntegratedT<F>(this->blockSize, ch, int32_t(q), int32_t(q * 0.75), threaded,
														  double(float(rate)), dialogueGated);
		integratedCollector->prepare();
		integratedCollector->reset();
		copyWeights();
		break;
	}
	case 5:
		channelWeights = new Sample[size_t(ch)];
		std::fill(channelWeights, channelWeights + ch, Sample(1));
		break;
	case 6:
	{
		const float maxMs = float(std::ceil(double(dialogueLatency) * 1100.0 / rate));
		dialogueDelay = new DelayMultiChT<F>(this->blockSize, rate, maxMs);
		dialogueDelay->prepare();
		dialogueDelay->setChannels(ch, ch, 0);
		dialogueDelay->reset();
		dialogueDelay->setDelayTime(float(std::ceil(double(dialogueLatency) * 1000.0 / rate)));
		break;
	}
	case 7:
		delayedInput = newBuffers<Sample>(ch, this->blockSize);
		break;
	default:
		break;
	}
}

template <typename F>
void LoudnessT<F>::freeResource(int32_t which)
{
	const int32_t ch = builtChannels;
	switch (which)
	{
	case 0:
	case 1:
	{
		Filter**& set = which == 0 ? shelvingFilters : highPassFilters;
		if (set != nullptr)
		{
			for (int32_t c = 0; c < ch; ++c)
			{
				set[c]->release();
				delete set[c];
			}
			delete[] set;
			set = nullptr;
		}
		break;
	}
	case 2:
		deleteBuffers(weightedSquares, ch);
		break;
	case 3:
		if (rangeCollector != nullptr)
		{
			rangeCollector->release();
			delete rangeCollector;
			rangeCollector = nullptr;
		}
		break;
	case 4:
		if (integratedCollector != nullptr)
		{
			integratedCollector->release();
			delete integratedCollector;
			integratedCollector = nullptr;
		}
		break;
	case 5:
		delete[] channelWeights;
		channelWeights = nullptr;
		break;
	case 6:
		delete dialogueDelay;
		dialogueDelay = nullptr;
		break;
	case 7:
		deleteBuffers(delayedInput, ch);
		break;
	default:
		break;
	}
}

template <typename F>
void LoudnessT<F>::loadTaps(Filter** filters, const Sample* taps)
{
	if (filters == nullptr)
		return;
	for (int32_t c = 0; c < builtChannels; ++c)
		filters[c]->setTaps(taps);
}

template <typename F>
void LoudnessT<F>::computeShelvingCoefficients()
{
	float b0, b1, b2, a1, a2;
	const double rate = this->sampleRate;
	if (rate == 48000.0)
	{
		b0 = float(1.53512485958697);
		b1 = float(-2.69169618940638);
		b2 = float(1.19839281085285);
		a1 = float(-1.69065929318241);
		a2 = float(0.73248077421585);
	}
	else
	{
		const double A = 1.2589254117941673;
		const double Ap1 = 2.2589254117941673, Am1 = 0.2589254117941673, K = 1.5844274617976644;
		const double w = (1.0 / rate) * 9424.77796076938;
		const double s = std::sin(w), c = std::cos(w);
		const float a0 = float(Ap1 - Am1 * c + K * s);
		const double inv = 1.0 / double(a0);
		b0 = float(double(float(A * (Ap1 + Am1 * c + K * s))) * inv);
		b1 = float(double(float(-2.5178508235883346 * (Am1 + Ap1 * c))) * inv);
		b2 = float(double(float(A * (Ap1 + Am1 * c - K * s))) * inv);
		a1 = float(double(float(2.0 * (Am1 - Ap1 * c))) * inv);
		a2 = float(double(float(Ap1 - Am1 * c - K * s)) * inv);
	}
	const Sample taps[6] = {Sample(b0), Sample(b1), Sample(b2), Sample(1), Sample(a1), Sample(a2)};
	loadTaps(shelvingFilters, taps);
}

template <typename F>
void LoudnessT<F>::computeHighPassCoefficients()
{
	float b0, b1, b2, a1, a2;
	const double rate = this->sampleRate;
	if (rate == 48000.0)
	{
		b0 = 1.0f;
		b1 = -2.0f;
		b2 = 1.0f;
		a1 = float(-1.99004745483398);
		a2 = float(0.99007225036621);
	}
	else
	{
		const double w = (1.0 / rate) * 238.76104167282426;
		const double alpha = std::sin(w) / 1.0001457938474734;
		const double inv = 1.0 / (1.0 + alpha);
		const double c = std::cos(w);
		b0 = b2 = float(0.5 * (1.0 + c) * inv);
		b1 = float(-(1.0 + c) * inv);
		a1 = float(-2.0 * c * inv);
		a2 = float((1.0 - alpha) * inv);
	}
	const Sample taps[6] = {Sample(b0), Sample(b1), Sample(b2), Sample(1), Sample(a1), Sample(a2)};
	loadTaps(highPassFilters, taps);
}

template <typename F>
void LoudnessT<F>::copyWeights()
{
	if (channelWeights == nullptr)
		return;
	if (rangeCollector != nullptr)
		rangeCollector->setWeights(channelWeights, numChannels);
	if (integratedCollector != nullptr)
		integratedCollector->setWeights(channelWeights, numChannels);
}

template <typename F>
int32_t LoudnessT<F>::setSpeakerArrangement(int32_t numInputs, int32_t, int32_t, uint64_t newArrangement)
{
	if (numInputs < 1)
		return 1;
	if (numInputs != numChannels || newArrangement != arrangement || channelWeights == nullptr)
	{
		freeResources();
		numChannels = numInputs;
		arrangement = newArrangement;
		allocateResources();
		reset();
	}
	for (int32_t s = 0; s < kSpeakers; ++s)
		getSpeakerChannelIndex(arrangement, kSpeakerBits[s], &speakerIndex[s]);
	auto setWeight = [this](int32_t slot, float w) {
		const int32_t i = speakerIndex[slot];
		if (i >= 0 && i < numChannels)
			channelWeights[i] = Sample(w);
	};
	auto present = [this](int32_t slot) {
		return speakerIndex[slot] >= 0 && speakerIndex[slot] < numChannels;
	};
	setWeight(SlotLfe, 0.0f);
	setWeight(SlotLfe2, 0.0f);
	setWeight(SlotLs, 1.41f);
	setWeight(SlotRs, 1.41f);
	if (present(SlotLc) && present(SlotRc) && present(SlotL) && present(SlotR))
	{
		setWeight(SlotL, 1.41f);
		setWeight(SlotR, 1.41f);
	}
	if (present(SlotSl) && present(SlotSr))
	{
		if (present(SlotLs) && present(SlotRs))
		{
			setWeight(SlotLs, 1.0f);
			setWeight(SlotRs, 1.0f);
		}
		setWeight(SlotSl, 1.41f);
		setWeight(SlotSr, 1.41f);
	}
	copyWeights();
	return 0;
}

template <typename F>
void LoudnessT<F>::reset()
{
	for (Filter** set : {shelvingFilters, highPassFilters})
		if (set != nullptr)
			for (int32_t c = 0; c < builtChannels; ++c)
				set[c]->reset();
	if (rangeCollector != nullptr)
		rangeCollector->reset();
	if (integratedCollector != nullptr)
		integratedCollector->reset();
	momentary = shortTerm = integrated = maxMomentary = maxShortTerm = Sample(-80.0f);
	loudnessRange = 0;
	if (dialogueDelay != nullptr)
		dialogueDelay->reset();
}

template <typename F>
void LoudnessT<F>::setDialogueWeights(uint32_t speechFlags)
{
	if (channelWeights == nullptr)
		return;
	std::fill(channelWeights, channelWeights + numChannels, Sample(0));
	auto setOn = [this](int32_t slot) {
		const int32_t i = speakerIndex[slot];
		if (i >= 0 && i < numChannels)
			channelWeights[i] = Sample(1);
	};
	if (speechFlags & 0x1u)
		setOn(SlotL);
	if (speechFlags & 0x100u)
		setOn(SlotR);
	if (speechFlags & 0x10000u)
	{
		setOn(SlotC);
		setOn(SlotM);
	}
	copyWeights();
}

template <typename F>
void LoudnessT<F>::collect(int32_t n, bool gated, uint32_t speechFlags)
{
	if (gated)
		rangeCollector->setDialogueFlags(speechFlags);
	rangeCollector->feedInput(weightedSquares, n);
	shortTerm = Sample(rangeCollector->getPublishedShortTerm());
	if (shortTerm > maxShortTerm)
		maxShortTerm = shortTerm;
	loudnessRange = Sample(rangeCollector->getLoudnessRange());
	if (gated)
		integratedCollector->setDialogueFlags(speechFlags);
	integratedCollector->feedInput(weightedSquares, n);
	integrated = integratedCollector->getGatedLoudness();
	if (!gated || (speechFlags & 0x1000000u) != 0)
		momentary = integratedCollector->getFrameLoudness();
	else
		momentary = Sample(-80.0f);
	if (momentary > maxMomentary)
		maxMomentary = momentary;
}

template <typename F>
void LoudnessT<F>::measurePiece(Sample** in, int32_t n)
{
	for (int32_t c = 0; c < numChannels; ++c)
	{
		shelvingFilters[c]->filter(in[c], weightedSquares[c], n);
		highPassFilters[c]->filter(weightedSquares[c], weightedSquares[c], n);
		squareInPlace(weightedSquares[c], n);
	}
}

template <typename F>
void LoudnessT<F>::measure(Sample** in, int32_t numSamples)
{
	if (weightedSquares == nullptr || rangeCollector == nullptr || integratedCollector == nullptr)
		return;
	for (int32_t done = 0; done < numSamples;)
	{
		const int32_t n = std::min(this->blockSize, numSamples - done);
		if (n <= 0)
			break;
		for (int32_t c = 0; c < numChannels; ++c)
			pieces[c] = in[c] + done;
		measurePiece(pieces, n);
		collect(n, false, 0);
		done += n;
	}
}

template <typename F>
void LoudnessT<F>::measureGated(Sample** in, int32_t numSamples, uint32_t speechFlags)
{
	if (dialogueDelay == nullptr || weightedSquares == nullptr || rangeCollector == nullptr ||
		integratedCollector == nullptr)
		return;
	for (int32_t done = 0; done < numSamples;)
	{
		const int32_t n = std::min(this->blockSize, numSamples - done);
		if (n <= 0)
			break;
		for (int32_t c = 0; c < numChannels; ++c)
			pieces[c] = in[c] + done;
		dialogueDelay->process(pieces, delayedInput, n);
		setDialogueWeights(speechFlags);
		measurePiece(delayedInput, n);
		collect(n, true, speechFlags);
		done += n;
	}
}

template <typename F>
void LoudnessT<F>::attachHistoryBuffer(float* st, float* low, float* high, int32_t capacity)
{
	if (rangeCollector != nullptr)
		rangeCollector->attachHistoryBuffers(st, low, high, capacity);
}

template <typename F>
typename LoudnessT<F>::Sample LoudnessT<F>::getRangeHighEnergy() const
{
	return rangeCollector != nullptr ? Sample(rangeCollector->getHighEnergy()) : Sample(0);
}

template <typename F>
typename LoudnessT<F>::Sample LoudnessT<F>::getRangeLowEnergy() const
{
	return rangeCollector != nullptr ? Sample(rangeCollector->getLowEnergy()) : Sample(0);
}

template <typename F>
bool LoudnessT<F>::isBelowRelativeGate() const
{
	return integratedCollector != nullptr && integratedCollector->isBelowRelativeGate();
}

template <typename F>
void LoudnessT<F>::drain()
{
	if (rangeCollector != nullptr)
		rangeCollector->drain();
	if (integratedCollector != nullptr)
		integratedCollector->drain();
	if (rangeCollector != nullptr)
	{
		shortTerm = Sample(rangeCollector->getPublishedShortTerm());
		loudnessRange = Sample(rangeCollector->getLoudnessRange());
	}
	if (integratedCollector != nullptr)
	{
		integrated = integratedCollector->getGatedLoudness();
		momentary = integratedCollector->getFrameLoudness();
	}
}

template class LoudnessT<Family32>;
template class LoudnessT<Family64>;

} // namespace Morvellan::DSP
