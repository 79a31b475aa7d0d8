#include "signal/dsp/Dynamics.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::DSP {

namespace {

template <typename T>
void vAbs(const T* src, T* dst, int32_t n)
{
	if (n <= 0)
		return;
	if constexpr (std::is_same_v<T, float>)
		sigAbsF32(src, dst, n);
	else
		sigAbsF64(src, dst, n);
}

template <typename T>
void vMul(const T* a, const T* b, T* dst, int32_t n)
{
	if (n <= 0)
		return;
	if constexpr (std::is_same_v<T, float>)
		sigMulF32(a, b, dst, n);
	else
		sigMulF64(a, b, dst, n);
}

template <typename T>
void vMaxEvery(const T* a, const T* b, T* dst, int32_t n)
{
	if (n <= 0)
		return;
	if constexpr (std::is_same_v<T, float>)
		sigMaxEveryF32(a, b, dst, n);
	else
		sigMaxEveryF64(a, b, dst, n);
}

template <typename T>
T** newBufferArray(int32_t channels, int32_t length, T fillValue, bool fill)
{
	T** arr = new T*[size_t(channels)]();
	for (int32_t c = 0; c < channels; ++c)
	{
		arr[c] = allocSamples<T>(length);
		if (fill && arr[c] != nullptr)
			std::fill(arr[c], arr[c] + length, fillValue);
	}
	return arr;
}

template <typename T>
void deleteBufferArray(T**& arr, int32_t channels)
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
DynamicsT<F>::DynamicsT(int32_t maxBlockSize, double rate) : Base(maxBlockSize, rate)
{
}

template <typename F>
DynamicsT<F>::~DynamicsT()
{
	// Owners call release; what is left is freed here so nothing leaks when they do not.
	freeChannelState();
	fade.freeRampBuffer();
}

template <typename F>
void DynamicsT<F>::onePole(float ms, double rate, Sample& coefficient, Sample& keep)
{
	const float a = std::exp(-1000.0f / (float(rate) * ms));
	const float c = 1.0f - a;
	coefficient = Sample(c);
	keep = Sample(1.0f - c);
}

template <typename F>
void DynamicsT<F>::setActive(bool on)
{
	this->active = on;
	fade.setActive(on);
	resetMeters();
	if (delays != nullptr)
		for (int32_t c = 0; c < builtChannels; ++c)
			delays[c]->setActive(on);
	if (!on)
		reset();
}

template <typename F>
void DynamicsT<F>::setBlockSize(int32_t frames)
{
	this->blockSize = frames;
	if (!prepared)
		return;
	freeBlockBuffers();
	allocateBlockBuffers();
}

template <typename F>
int32_t DynamicsT<F>::setChannels(int32_t inputs, int32_t outputs, int32_t auxInputs)
{
	if (inputs != outputs || inputs < 1 || (auxInputs != 0 && auxInputs != inputs))
		return 1;
	linked = inputs != 1;
	if (inputs == numChannels)
		return 0;
	freeChannelState();
	numChannels = numOutputs = inputs;
	selectRoutines();
	allocateChannelState();
	reset();
	return 0;
}

template <typename F>
void DynamicsT<F>::process(Sample** in, Sample** out, int32_t n)
{
	if (blockRoute != nullptr)
		(this->*blockRoute)(in, in, out, n);
}

template <typename F>
void DynamicsT<F>::processSideChain(Sample** in, Sample** key, Sample** out, int32_t n)
{
	if (blockRoute != nullptr)
		(this->*blockRoute)(in, key, out, n);
}

template <typename F>
void DynamicsT<F>::processSilence(int32_t)
{
	fade.jumpToTarget();
}

template <typename F>
int32_t DynamicsT<F>::getLatency()
{
	return lookAheadOn ? getMaxLatency() : 0;
}

template <typename F>
int32_t DynamicsT<F>::getMaxLatency()
{
	return int32_t(double(lookAheadMs * 0.001f) * this->sampleRate);
}

template <typename F>
int32_t DynamicsT<F>::prepare()
{
	fade.setSampleRate(float(this->sampleRate));
	fade.allocateRampBuffer(this->blockSize);
	fade.setTarget(Sample(1));
	builtChannels = numChannels;
	for (int32_t kind : {KindDelays, KindDelayed, KindScratch, KindDetectorA, KindDetectorB, KindGainState,
						 KindFilters, KindMinGain, KindKey, KindGains})
		allocateChannelBuffer(kind);
	setThresholdDb(-10.0f);
	setAttackMs(1.0f);
	setReleaseMs(50.0f);
	gainComputer = &DynamicsT::computeGainFixedRelease;
	linked = numChannels != 1;
	selectRoutines();
	prepared = true;
	released = false;
	return 0;
}

template <typename F>
int32_t DynamicsT<F>::release()
{
	freeChannelState();
	fade.freeRampBuffer();
	released = true;
	prepared = false;
	return 0;
}

template <typename F>
void DynamicsT<F>::reset()
{
	for (int32_t c = 0; c < builtChannels; ++c)
	{
		if (detectorA != nullptr)
			detectorA[c] = 0;
		if (detectorB != nullptr)
			detectorB[c] = 0;
		if (gainState != nullptr)
			gainState[c] = Sample(1);
		if (delays != nullptr)
			delays[c]->reset();
	}
	resetFilters();
	holdCounter = 0;
	fade.reset();
}

template <typename F>
void DynamicsT<F>::setThresholdDb(float db)
{
	threshold = Sample(std::pow(10.0f, 0.05f * db));
	thresholdReciprocal = Sample(1) / threshold;
}

template <typename F>
void DynamicsT<F>::setAttackMs(float ms)
{
	onePole(ms, this->sampleRate, attackCoef, attackKeep);
}

template <typename F>
void DynamicsT<F>::setReleaseMs(float ms)
{
	onePole(ms, this->sampleRate, releaseCoef, releaseKeep);
}

template <typename F>
void DynamicsT<F>::setHoldMs(float ms)
{
	holdSamples = int32_t(double(ms * 0.001f) * this->sampleRate);
}

template <typename F>
void DynamicsT<F>::setLookAheadEnabled(bool on)
{
	lookAheadOn = on;
	selectRoutines();
}

template <typename F>
void DynamicsT<F>::setReservedFlag(bool on)
{
	reservedFlag = on;
	selectRoutines();
}

template <typename F>
void DynamicsT<F>::setAltGainComputer(bool on)
{
	altGainComputer = on;
	selectGainComputer();
}

template <typename F>
void DynamicsT<F>::setBypass(bool on)
{
	bypass = on;
	selectRoutines();
}

template <typename F>
void DynamicsT<F>::setAdaptiveRelease(bool on)
{
	adaptiveRelease = on;
	selectGainComputer();
}

template <typename F>
void DynamicsT<F>::setFilterType(int32_t type, bool update)
{
	filterType = type;
	if (update)
		updateFilters();
}

template <typename F>
void DynamicsT<F>::setFilterFrequency(float hz, bool update)
{
	filterFrequency = hz;
	if (update)
		updateFilters();
}

template <typename F>
void DynamicsT<F>::setFilterGainDb(float db, bool update)
{
	filterGainDb = db;
	if (update)
		updateFilters();
}

template <typename F>
void DynamicsT<F>::setFilterQ(float q, bool update)
{
	filterQ = q;
	if (update)
		updateFilters();
}

template <typename F>
void DynamicsT<F>::updateFilters()
{
	if (filters == nullptr)
		return;
	for (int32_t i = 0; i < 2 * builtChannels; ++i)
		filters[i]->design(filterType, false, filterFrequency, this->sampleRate, filterQ, filterGainDb);
}

template <typename F>
void DynamicsT<F>::setReservedRatio(float x)
{
	reservedRatio[0] = x;
	reservedRatio[1] = 1.0f - x;
}

template <typename F>
void DynamicsT<F>::setFadeGainDb(float db)
{
	fade.setTarget(Sample(std::pow(10.0f, 0.05f * db)));
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::readGainMeter(int32_t)
{
	if (minGain == nullptr)
		return Sample(1);
	minGain[0] = std::min(minGain[0], Sample(1));
	return minGain[0];
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::getMinGain()
{
	return minGain != nullptr ? minGain[0] : Sample(1);
}

template <typename F>
void DynamicsT<F>::resetMeters()
{
	if (minGain != nullptr)
		std::fill(minGain, minGain + builtChannels, Sample(1));
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::processSample(Sample x, Sample key)
{
	return (this->*sampleRoute)(x, key);
}

template <typename F>
void DynamicsT<F>::processFrame(const Sample* in, const Sample* key, Sample* out)
{
	if (frameRoute != nullptr)
		(this->*frameRoute)(in, key, out);
}

template <typename F>
void DynamicsT<F>::allocateChannelBuffer(int32_t kind)
{
	freeChannelBuffer(kind);
	const int32_t ch = builtChannels;
	const int32_t len = this->blockSize;
	switch (kind)
	{
	case KindDelays:
		delays = new DelayPow2T<F>*[size_t(ch)];
		for (int32_t c = 0; c < ch; ++c)
		{
			delays[c] = new DelayPow2T<F>(len, this->sampleRate, lookAheadMs + 1.0f);
			delays[c]->setDelayTime(lookAheadMs);
		}
		break;
	case KindDetectorA:
		detectorA = new Sample[size_t(ch)]();
		break;
	case KindDetectorB:
		detectorB = new Sample[size_t(ch)]();
		break;
	case KindGainState:
		gainState = new Sample[size_t(ch)];
		std::fill(gainState, gainState + ch, Sample(1));
		break;
	case KindDelayed:
		delayed = newBufferArray<Sample>(ch, len, Sample(0), false);
		break;
	case KindScratch:
		scratch = newBufferArray<Sample>(ch, len, Sample(0), false);
		break;
	case KindFilters:
		filters = new CFxRbjFilterT<F>*[size_t(2 * ch)];
		for (int32_t i = 0; i < 2 * ch; ++i)
		{
			filters[i] = new CFxRbjFilterT<F>();
			filters[i]->design(filterType, false, filterFrequency, this->sampleRate, filterQ, filterGainDb);
		}
		break;
	case KindMinGain:
		minGain = new Sample[size_t(ch)];
		std::fill(minGain, minGain + ch, Sample(1));
		break;
	case KindKey:
		keyScratch = newBufferArray<Sample>(ch, len, Sample(0), false);
		break;
	case KindGains:
		gainBuffers = newBufferArray<Sample>(ch, len, Sample(1), true);
		break;
	default:
		break;
	}
}

template <typename F>
void DynamicsT<F>::freeChannelBuffer(int32_t kind)
{
	const int32_t ch = builtChannels;
	switch (kind)
	{
	case KindDelays:
		if (delays != nullptr)
			for (int32_t c = 0; c < ch; ++c)
				delete delays[c];
		delete[] delays;
		delays = nullptr;
		break;
	case KindDetectorA:
		delete[] detectorA;
		detectorA = nullptr;
		break;
	case KindDetectorB:
		delete[] detectorB;
		detectorB = nullptr;
		break;
	case KindGainState:
		delete[] gainState;
		gainState = nullptr;
		break;
	case KindDelayed:
		deleteBufferArray(delayed, ch);
		break;
	case KindScratch:
		deleteBufferArray(scratch, ch);
		break;
	case KindFilters:
		if (filters != nullptr)
			for (int32_t i = 0; i < 2 * ch; ++i)
				delete filters[i];
		delete[] filters;
		filters = nullptr;
		break;
	case KindMinGain:
		delete[] minGain;
		minGain = nullptr;
		break;
	case KindKey:
		deleteBufferArray(keyScratch, ch);
		break;
	case KindGains:
		deleteBufferArray(gainBuffers, ch);
		break;
	default:
		break;
	}
}

template <typename F>
void DynamicsT<F>::freeChannelState()
{
	for (int32_t kind = 0; kind <= 9; ++kind)
		freeChannelBuffer(kind);
}

template <typename F>
void DynamicsT<F>::allocateChannelState()
{
	builtChannels = numChannels;
	for (int32_t kind : {KindDelays, KindDelayed, KindScratch, KindDetectorA, KindDetectorB, KindGainState,
						 KindMinGain, KindFilters, KindKey, KindGains})
		allocateChannelBuffer(kind);
}

template <typename F>
void DynamicsT<F>::freeBlockBuffers()
{
	for (int32_t kind : {KindDelays, KindDelayed, KindScratch, KindKey, KindGains})
		freeChannelBuffer(kind);
}

template <typename F>
void DynamicsT<F>::allocateBlockBuffers()
{
	for (int32_t kind : {KindDelays, KindDelayed, KindScratch, KindKey, KindGains})
		allocateChannelBuffer(kind);
}

template <typename F>
void DynamicsT<F>::selectRoutines()
{
	if (bypass)
	{
		if (lookAheadOn)
		{
			blockRoute = &DynamicsT::delayBlock;
			sampleRoute = &DynamicsT::delaySample;
			frameRoute = &DynamicsT::delayFrame;
		}
		else
		{
			blockRoute = &DynamicsT::copyBlock;
			sampleRoute = &DynamicsT::passSample;
			frameRoute = &DynamicsT::copyFrame;
		}
	}
	else if (linked)
	{
		if (lookAheadOn)
		{
			blockRoute = numChannels == 2 ? &DynamicsT::processBlockStereoLookAhead
										  : &DynamicsT::processBlockLinkedLookAhead;
			frameRoute = &DynamicsT::processFrameLinkedLookAhead;
		}
		else
		{
			blockRoute = &DynamicsT::processBlockLinked;
			frameRoute = &DynamicsT::processFrameLinked;
		}
	}
	else if (lookAheadOn)
	{
		blockRoute = &DynamicsT::processBlockUnlinkedLookAhead;
		sampleRoute = &DynamicsT::processSampleLookAhead;
		frameRoute = &DynamicsT::processFrameLinkedLookAhead;
	}
	else
	{
		blockRoute = &DynamicsT::processBlockUnlinked;
		sampleRoute = &DynamicsT::processSampleDirect;
		frameRoute = &DynamicsT::processFrameLinked;
	}
}

template <typename F>
void DynamicsT<F>::selectGainComputer()
{
	if (adaptiveRelease)
		gainComputer = altGainComputer ? &DynamicsT::computeGainAlt2 : &DynamicsT::computeGainAdaptiveRelease;
	else
		gainComputer = altGainComputer ? &DynamicsT::computeGainAlt1 : &DynamicsT::computeGainFixedRelease;
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::computeGainFixedRelease(int32_t, Sample)
{
	return Sample(1);
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::computeGainAdaptiveRelease(int32_t, Sample)
{
	return Sample(1);
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::computeGainAlt1(int32_t, Sample)
{
	return Sample(1);
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::computeGainAlt2(int32_t, Sample)
{
	return Sample(1);
}

template <typename F>
void DynamicsT<F>::floorDetectorState()
{
	const Sample floor = Sample(1e-9f);
	for (int32_t c = 0; c < builtChannels; ++c)
		for (Sample* arr : {detectorA, detectorB, gainState})
			if (arr != nullptr && arr[c] < floor)
				arr[c] = floor;
}

template <typename F>
void DynamicsT<F>::resetFilters()
{
	if (filters == nullptr)
		return;
	for (int32_t i = 0; i < 2 * builtChannels; ++i)
		filters[i]->biquad.clearMemory();
}

// ---- block routines ---------------------------------------------------------------------

template <typename F>
void DynamicsT<F>::processBlockUnlinked(Sample** in, Sample** key, Sample** out, int32_t n)
{
	const Sample* fadeGains = fade.renderRamp(n);
	for (int32_t c = 0; c < numChannels; ++c)
	{
		Sample* g = gainBuffers[c];
		for (int32_t i = 0; i < n; ++i)
			g[i] = (this->*gainComputer)(c, std::fabs(key[c][i]));
		vMul(g, fadeGains, g, n);
		vMul(in[c], g, out[c], n);
	}
}

template <typename F>
void DynamicsT<F>::copyBlock(Sample** in, Sample**, Sample** out, int32_t n)
{
	for (int32_t c = 0; c < numChannels; ++c)
		copySamples(in[c], out[c], n);
}

template <typename F>
void DynamicsT<F>::processBlockUnlinkedLookAhead(Sample** in, Sample** key, Sample** out, int32_t n)
{
	for (int32_t c = 0; c < numChannels; ++c)
		delays[c]->processBlock(in[c], delayed[c], n);
	processBlockUnlinked(delayed, key, out, n);
}

template <typename F>
void DynamicsT<F>::delayBlock(Sample** in, Sample**, Sample** out, int32_t n)
{
	for (int32_t c = 0; c < numChannels; ++c)
	{
		delays[c]->processBlock(in[c], delayed[c], n);
		copySamples(delayed[c], out[c], n);
	}
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::linkedLevel(Sample** key, int32_t i) const
{
	Sample m = Sample(1e-6f);
	for (int32_t c = 0; c < numChannels; ++c)
		m = std::max(m, Sample(std::fabs(key[c][i])));
	return m;
}

template <typename F>
void DynamicsT<F>::processBlockLinked(Sample** in, Sample** key, Sample** out, int32_t n)
{
	Sample* g = keyScratch[0];
	for (int32_t i = 0; i < n; ++i)
		g[i] = (this->*gainComputer)(0, linkedLevel(key, i));
	fade.applyRamp(keyScratch, n);
	for (int32_t c = 0; c < numChannels; ++c)
		vMul(in[c], g, out[c], n);
}

template <typename F>
void DynamicsT<F>::processBlockLinkedLookAhead(Sample** in, Sample** key, Sample** out, int32_t n)
{
	for (int32_t c = 0; c < numChannels; ++c)
		delays[c]->processBlock(in[c], delayed[c], n);
	processBlockLinked(delayed, key, out, n);
}

template <typename F>
void DynamicsT<F>::processBlockStereoLookAhead(Sample** in, Sample** key, Sample** out, int32_t n)
{
	for (int32_t c = 0; c < 2; ++c)
		delays[c]->processBlock(in[c], delayed[c], n);
	vAbs(key[0], keyScratch[0], n);
	vAbs(key[1], keyScratch[1], n);
	vMaxEvery(keyScratch[0], keyScratch[1], keyScratch[1], n);
	for (int32_t i = 0; i < n; ++i)
		keyScratch[0][i] = (this->*gainComputer)(0, keyScratch[1][i]);
	fade.applyRamp(keyScratch, n);
	vMul(delayed[0], keyScratch[0], out[0], n);
	vMul(delayed[1], keyScratch[0], out[1], n);
}

// ---- sample and frame routines ----------------------------------------------------------

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::processSampleDirect(Sample x, Sample key)
{
	const Sample g = (this->*gainComputer)(0, std::fabs(key));
	return x * g * fade.step();
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::passSample(Sample x, Sample)
{
	return x;
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::processSampleLookAhead(Sample x, Sample key)
{
	const Sample y = delays[0]->processSample(x);
	const Sample g = (this->*gainComputer)(0, std::fabs(key));
	return y * g * fade.step();
}

template <typename F>
typename DynamicsT<F>::Sample DynamicsT<F>::delaySample(Sample x, Sample)
{
	return delays[0]->processSample(x);
}

template <typename F>
void DynamicsT<F>::processFrameLinked(const Sample* in, const Sample* key, Sample* out)
{
	Sample m = Sample(1e-6f);
	for (int32_t c = 0; c < numChannels; ++c)
		m = std::max(m, Sample(std::fabs(key[c])));
	const Sample g = (this->*gainComputer)(0, m) * fade.step();
	for (int32_t c = 0; c < numChannels; ++c)
		out[c] = in[c] * g;
}

template <typename F>
void DynamicsT<F>::copyFrame(const Sample* in, const Sample*, Sample* out)
{
	for (int32_t c = 0; c < numChannels; ++c)
		out[c] = in[c];
}

template <typename F>
void DynamicsT<F>::processFrameLinkedLookAhead(const Sample* in, const Sample* key, Sample* out)
{
	Sample m = Sample(1e-6f);
	for (int32_t c = 0; c < numChannels; ++c)
		m = std::max(m, Sample(std::fabs(key[c])));
	const Sample g = (this->*gainComputer)(0, m) * fade.step();
	for (int32_t c = 0; c < numChannels; ++c)
		out[c] = delays[c]->processSample(in[c]) * g;
}

template <typename F>
void DynamicsT<F>::delayFrame(const Sample* in, const Sample*, Sample* out)
{
	for (int32_t c = 0; c < numChannels; ++c)
		out[c] = delays[c]->processSample(in[c]);
}

template class DynamicsT<Family32>;
template class DynamicsT<Family64>;

} // namespace Morvellan::DSP
