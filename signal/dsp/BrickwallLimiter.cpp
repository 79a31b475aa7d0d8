#include "signal/dsp/BrickwallLimiter.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::DSP {

namespace {

template <typename T>
void vAbsInPlace(T* p, int32_t n)
{
	if (n <= 0)
		return;
	if constexpr (std::is_same_v<T, float>)
		sigAbsF32(p, p, n);
	else
		sigAbsF64(p, p, n);
}

template <typename T>
T vMax(const T* p, int32_t n)
{
	T m = T(0);
	if (n <= 0)
		return m;
	if constexpr (std::is_same_v<T, float>)
		sigMaxF32(p, n, &m);
	else
		sigMaxF64(p, n, &m);
	return m;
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

// Per channel: magnitudes in place, their maximum into the channel's and the overall peak; when
// linked, the channels' magnitudes combined into the first.
template <typename T>
void magnitudesAndPeaks(T** buffers, int32_t channels, int32_t n, T* peaks, T& overall, bool linked)
{
	for (int32_t c = 0; c < channels; ++c)
	{
		vAbsInPlace(buffers[c], n);
		const T m = vMax(buffers[c], n);
		if (m > peaks[c])
			peaks[c] = m;
		if (peaks[c] > overall)
			overall = peaks[c];
	}
	if (!linked)
		return;
	if (channels == 2)
		vMaxEvery(buffers[0], buffers[1], buffers[0], n);
	else
		for (int32_t i = 0; i < n; ++i)
		{
			T m = T(1e-6f);
			for (int32_t c = 0; c < channels; ++c)
				m = std::max(m, buffers[c][i]);
			buffers[0][i] = m;
		}
}

} // namespace

template <typename F>
BrickwallLimiterT<F>::BrickwallLimiterT(int32_t maxBlockSize, int32_t window, int32_t entries, double rate)
	: Base(maxBlockSize, rate),
	  holdLimit(int32_t(double(2.0f * 0.004f) * rate)),
	  holdWindow(int32_t(double(window) * rate / 44100.0)),
	  holdEntries(entries)
{
}

template <typename F>
BrickwallLimiterT<F>::~BrickwallLimiterT()
{
	freeLimiterState();
	outputFade.freeRampBuffer();
	spareFade.freeRampBuffer();
}

template <typename F>
void BrickwallLimiterT<F>::setParameter(int32_t id, double value)
{
	const float v = float(value);
	switch (id)
	{
	case 0:
		this->setThresholdDb(v - 0.008f);
		break;
	case 2:
		storedRelease = v;
		this->setReleaseMs(v);
		break;
	case 9:
		setOutputGainDb(v);
		break;
	case 10:
		this->setAdaptiveRelease(v >= 0.5f);
		if (!this->adaptiveRelease)
			this->setReleaseMs(storedRelease);
		break;
	case 11:
		if (this->minGain != nullptr)
			this->minGain[0] = Sample(1);
		break;
	case 12:
		overallPeak = 0;
		break;
	case 14:
		this->setBypass(v >= 0.5f);
		break;
	case 15:
		setLinked(v >= 0.5f);
		break;
	case 16:
		detectRoute = v >= 0.5f ? &BrickwallLimiterT::detectTruePeak : &BrickwallLimiterT::detectSamplePeak;
		break;
	default:
		break;
	}
}

template <typename F>
double BrickwallLimiterT<F>::getParameter(int32_t id)
{
	switch (id)
	{
	case 0:
		return double(this->threshold);
	case 8:
		return this->lookAheadOn ? 0.0 : 1.0;
	case 9:
		return double(outputGainDb);
	case 2018:
		return double(this->getMinGain());
	default:
		return double(readGainMeter(0));
	}
}

template <typename F>
void BrickwallLimiterT<F>::setActive(bool on)
{
	outputFade.setActive(on);
	spareFade.setActive(on);
	Base::setActive(on);
}

template <typename F>
int32_t BrickwallLimiterT<F>::setChannels(int32_t inputs, int32_t outputs, int32_t)
{
	if (inputs != outputs || inputs < 1)
		return 1;
	this->linked = inputs != 1;
	if (inputs == this->numChannels && limiterChannels == inputs)
		return 0;
	this->freeChannelState();
	freeLimiterState();
	this->numChannels = this->numOutputs = inputs;
	this->allocateChannelState();
	allocateLimiterState();
	this->selectRoutines();
	for (int32_t c = 0; c < this->builtChannels; ++c)
		this->delays[c]->setDelayTime(this->lookAheadMs);
	holdLimit = this->delays != nullptr ? this->delays[0]->getDelaySamples() : 0;
	this->reset();
	return 0;
}

template <typename F>
int32_t BrickwallLimiterT<F>::prepare()
{
	Base::prepare();
	this->setAltGainComputer(false);
	for (FadeObjectT<F>* f : {&spareFade, &outputFade})
	{
		f->setSampleRate(float(this->sampleRate));
		f->allocateRampBuffer(this->blockSize);
		f->setTarget(Sample(1));
	}
	this->setAttackMs(0.1f);
	outputGainDb = 0.0f;
	outputFade.setTarget(Sample(1));
	processRoute = &BrickwallLimiterT::processLinked;
	setLookAheadMs(1.0f);
	this->setHoldMs(1.0f);
	detectRoute = &BrickwallLimiterT::detectSamplePeak;
	allocateLimiterState();
	if (this->minGain != nullptr)
		this->minGain[0] = Sample(1);
	silenceRoute = &BrickwallLimiterT::processSilenceLinked;
	limiterPrepared = true;
	limiterReleased = false;
	return 0;
}

template <typename F>
int32_t BrickwallLimiterT<F>::release()
{
	freeLimiterState();
	Base::release();
	outputFade.freeRampBuffer();
	limiterReleased = true;
	limiterPrepared = false;
	return 0;
}

template <typename F>
void BrickwallLimiterT<F>::setLinked(bool on)
{
	if (on)
	{
		processRoute = &BrickwallLimiterT::processLinked;
		silenceRoute = &BrickwallLimiterT::processSilenceLinked;
	}
	else
	{
		processRoute = &BrickwallLimiterT::processUnlinked;
		silenceRoute = &BrickwallLimiterT::processSilenceUnlinked;
	}
}

template <typename F>
void BrickwallLimiterT<F>::allocateLimiterState()
{
	freeLimiterState();
	const int32_t ch = this->numChannels;
	const int32_t len = this->blockSize;
	limiterChannels = ch;
	upsamplers = new UpsamplerSincT<F>*[size_t(ch)];
	overSampled = new Sample*[size_t(ch)]();
	detection = new Sample*[size_t(ch)];
	runningMax = new FindMaxListT<F, Sample>*[size_t(ch)];
	reducers = new InterpolyT<F>*[size_t(ch)];
	channelPeaks = allocSamples<Sample>(ch);
	spareChannelPeaks = allocSamples<Sample>(ch);
	gainMeter = allocSamples<Sample>(ch);
	zeroSamples(channelPeaks, ch);
	zeroSamples(spareChannelPeaks, ch);
	for (int32_t c = 0; c < ch; ++c)
	{
		upsamplers[c] = new UpsamplerSincT<F>(len, this->sampleRate, float(factor));
		upsamplers[c]->prepare();
		upsamplers[c]->reset();
		detection[c] = allocSamples<Sample>(len);
		runningMax[c] = new FindMaxListT<F, Sample>(holdWindow, holdEntries);
		runningMax[c]->prepare();
		runningMax[c]->reset();
		reducers[c] = new InterpolyT<F>(factor * len);
		reducers[c]->prepare();
		reducers[c]->reset();
		if (gainMeter != nullptr)
			gainMeter[c] = Sample(1);
	}
}

template <typename F>
void BrickwallLimiterT<F>::freeLimiterState()
{
	for (int32_t c = 0; c < limiterChannels; ++c)
	{
		if (upsamplers != nullptr)
		{
			upsamplers[c]->release();
			delete upsamplers[c];
		}
		if (runningMax != nullptr)
		{
			runningMax[c]->release();
			delete runningMax[c];
		}
		if (reducers != nullptr)
		{
			reducers[c]->release();
			delete reducers[c];
		}
		if (detection != nullptr)
			freeSamples(detection[c]);
	}
	delete[] upsamplers;
	delete[] overSampled;
	delete[] detection;
	delete[] runningMax;
	delete[] reducers;
	upsamplers = nullptr;
	overSampled = nullptr;
	detection = nullptr;
	runningMax = nullptr;
	reducers = nullptr;
	freeSamples(channelPeaks);
	freeSamples(spareChannelPeaks);
	freeSamples(gainMeter);
	limiterChannels = 0;
}

template <typename F>
void BrickwallLimiterT<F>::process(Sample** in, Sample** out, int32_t n)
{
	// Nothing was built for this layout (refused channel count or not prepared).
	if (processRoute == nullptr || limiterChannels != this->numChannels || limiterChannels < 1)
		return;
	(this->*processRoute)(in, out, n);
	clearDelaysOnSilence = true;
}

template <typename F>
void BrickwallLimiterT<F>::processSilence(int32_t n)
{
	if (silenceRoute != nullptr && limiterChannels == this->numChannels && limiterChannels >= 1)
		(this->*silenceRoute)(n);
}

template <typename F>
typename BrickwallLimiterT<F>::Sample BrickwallLimiterT<F>::readGainMeter(int32_t channel)
{
	if (channel < 0 || channel >= limiterChannels || gainMeter == nullptr)
		return Sample(0);
	const Sample v = gainMeter[channel];
	if (this->minGain != nullptr)
		this->minGain[0] = std::min(v, this->minGain[0]);
	gainMeter[channel] = Sample(1);
	return v;
}

// ---- gain law ------------------------------------------------------------------------------

template <typename F>
void BrickwallLimiterT<F>::finishGain(int32_t c, Sample g)
{
	this->gainState[c] = g;
	if (this->minGain[c] > g)
		this->minGain[c] = g;
	gainMeter[c] = std::min(g, Sample(1));
}

template <typename F>
typename BrickwallLimiterT<F>::Sample BrickwallLimiterT<F>::gainLaw(int32_t c, Sample x)
{
	const Sample T = this->threshold;
	const Sample target = x > T ? T / x : Sample(1);
	Sample g = this->gainState[c];
	if (g >= target)
	{
		g = g * this->attackKeep + target * this->attackCoef;
		this->holdCounter = 0;
	}
	else if (this->holdCounter > holdLimit)
		g = g * this->releaseKeep + target * this->releaseCoef;
	else
		++this->holdCounter;
	return g;
}

template <typename F>
typename BrickwallLimiterT<F>::Sample BrickwallLimiterT<F>::computeGainFixedRelease(int32_t c, Sample x)
{
	const Sample g = gainLaw(c, x);
	finishGain(c, g);
	return g;
}

template <typename F>
typename BrickwallLimiterT<F>::Sample BrickwallLimiterT<F>::computeGainAdaptiveRelease(int32_t c, Sample x)
{
	const Sample T = this->threshold;
	if (x <= T && this->limitedSamples >= 2)
	{
		const int32_t n = std::clamp(this->limitedSamples, 50, 10000);
		const float keep = float(std::exp(-1000.0 / (double(n) * 0.025 * this->sampleRate)));
		this->releaseKeep = Sample(keep);
		this->releaseCoef = Sample(1.0f - keep);
		this->limitedSamples = 0;
	}
	const Sample g = gainLaw(c, x);
	if (x > T) // the target is below 1
		++this->limitedSamples;
	finishGain(c, g);
	return g;
}

template <typename F>
typename BrickwallLimiterT<F>::Sample BrickwallLimiterT<F>::clip(Sample v) const
{
	const Sample T = this->threshold;
	if (v > T)
		return T;
	if (v < -T)
		return -T;
	if (v != v)
		return Sample(0);
	return v;
}

// ---- detectors -----------------------------------------------------------------------------

template <typename F>
void BrickwallLimiterT<F>::detectSamplePeak(Sample** in, Sample** det, Sample* peaks, int32_t channels, int32_t n,
											bool linked)
{
	for (int32_t c = 0; c < channels; ++c)
		copySamples(in[c], det[c], n);
	magnitudesAndPeaks(det, channels, n, peaks, overallPeak, linked);
}

template <typename F>
void BrickwallLimiterT<F>::detectTruePeak(Sample** in, Sample** det, Sample* peaks, int32_t channels, int32_t n,
										  bool linked)
{
	const int32_t total = factor * n;
	for (int32_t c = 0; c < channels; ++c)
		overSampled[c] = upsamplers[c]->upsample(in[c], n);
	magnitudesAndPeaks(overSampled, channels, total, peaks, overallPeak, linked);
	for (int32_t c = 0; c < channels; ++c)
	{
		int32_t count = 0;
		if constexpr (F::isFloat)
			reducers[c]->decimateMaxF32(overSampled[c], det[c], total, &count, float(factor));
		else
			reducers[c]->decimateMax(overSampled[c], det[c], total, &count, float(factor));
	}
}

// ---- block routines ------------------------------------------------------------------------

template <typename F>
void BrickwallLimiterT<F>::processLinked(Sample** in, Sample** out, int32_t n)
{
	const int32_t ch = this->numChannels;
	for (int32_t c = 0; c < ch; ++c)
		this->delays[c]->processBlock(in[c], this->delayed[c], n);
	(this->*detectRoute)(in, detection, channelPeaks, ch, n, true);
	if (n < 1)
		return;
	Sample* level = detection[0];
	FindMaxListT<F, Sample>* hold = runningMax[0];
	for (int32_t i = 0; i < n; ++i)
		level[i] = hold->push(level[i]);
	for (int32_t i = 0; i < n; ++i)
	{
		const Sample g = (this->*(this->gainComputer))(0, level[i]);
		for (int32_t c = 0; c < ch; ++c)
			out[c][i] = clip(this->delayed[c][i] * g);
	}
	for (int32_t c = 1; c < ch; ++c)
		gainMeter[c] = gainMeter[0];
}

template <typename F>
void BrickwallLimiterT<F>::processUnlinked(Sample** in, Sample** out, int32_t n)
{
	const int32_t ch = this->numChannels;
	(this->*detectRoute)(in, detection, channelPeaks, ch, n, false);
	for (int32_t c = 0; c < ch; ++c)
	{
		this->delays[c]->processBlock(in[c], this->delayed[c], n);
		if (n < 1)
			continue;
		Sample* level = detection[c];
		for (int32_t i = 0; i < n; ++i)
			level[i] = runningMax[c]->push(level[i]);
		for (int32_t i = 0; i < n; ++i)
		{
			const Sample g = (this->*(this->gainComputer))(c, level[i]);
			out[c][i] = clip(this->delayed[c][i] * g);
		}
		gainMeter[0] = std::min(gainMeter[0], gainMeter[c]);
	}
}

template <typename F>
void BrickwallLimiterT<F>::releaseTowardsUnity(int32_t c, int32_t n)
{
	Sample g = this->gainState[c];
	for (int32_t i = 0; i < n; ++i)
		g = g * this->releaseKeep + this->releaseCoef;
	if (std::fabs(g - Sample(1)) < Sample(0.0005f))
		g = Sample(1);
	this->gainState[c] = g;
	gainMeter[c] = std::min(g, Sample(1));
}

template <typename F>
void BrickwallLimiterT<F>::clearDelays()
{
	if (!clearDelaysOnSilence)
		return;
	for (int32_t c = 0; c < this->builtChannels; ++c)
		this->delays[c]->clear();
	clearDelaysOnSilence = false;
}

template <typename F>
void BrickwallLimiterT<F>::processSilenceLinked(int32_t n)
{
	outputFade.jumpToTarget();
	spareFade.jumpToTarget();
	if (this->holdCounter < holdLimit)
	{
		const int32_t k = std::min(holdLimit - this->holdCounter, n);
		this->holdCounter += k;
		n -= k;
	}
	if (n > 0 && std::fabs(this->gainState[0] - Sample(1)) > Sample(0.0001f))
	{
		releaseTowardsUnity(0, n);
		for (int32_t c = 1; c < this->numChannels; ++c)
			gainMeter[c] = gainMeter[0];
	}
	clearDelays();
}

template <typename F>
void BrickwallLimiterT<F>::processSilenceUnlinked(int32_t n)
{
	outputFade.jumpToTarget();
	spareFade.jumpToTarget();
	if (this->holdCounter < holdLimit)
	{
		const int32_t k = std::min(holdLimit - this->holdCounter, n);
		this->holdCounter += k;
		n -= k;
	}
	if (n > 0)
		for (int32_t c = 0; c < this->numChannels; ++c)
			if (std::fabs(this->gainState[c] - Sample(1)) > Sample(0.0001f))
			{
				releaseTowardsUnity(c, n);
				gainMeter[0] = std::min(gainMeter[0], gainMeter[c]);
			}
	clearDelays();
}

// ---- direct entries ------------------------------------------------------------------------

template <typename F>
void BrickwallLimiterT<F>::setOutputGainDb(float db)
{
	outputGainDb = db;
	outputFade.setTarget(Sample(std::pow(10.0f, 0.05f * db)));
}

template <typename F>
void BrickwallLimiterT<F>::setLookAheadMs(float ms)
{
	this->lookAheadMs = ms;
	for (int32_t c = 0; c < this->builtChannels; ++c)
		this->delays[c]->setDelayTime(ms);
	holdLimit = this->builtChannels > 0 ? this->delays[0]->getDelaySamples() : 0;
}

template <typename F>
typename BrickwallLimiterT<F>::Sample BrickwallLimiterT<F>::readPeak(int32_t channel)
{
	if (channel < 0 || channel >= limiterChannels)
		return Sample(0);
	const Sample v = channelPeaks[channel];
	channelPeaks[channel] = Sample(0);
	return v;
}

template <typename F>
void BrickwallLimiterT<F>::updatePeaks(Sample** buffers, int32_t channels, int32_t n, Sample* peaks, Sample& overall)
{
	for (int32_t c = 0; c < channels; ++c)
	{
		const Sample m = vMax(buffers[c], n);
		if (m > peaks[c])
			peaks[c] = m;
		if (peaks[c] > overall)
			overall = peaks[c];
	}
}

template <typename F>
void BrickwallLimiterT<F>::analyseBlock(Sample** in, Sample** out, int32_t n)
{
	if (limiterChannels < 1)
		return;
	for (int32_t c = 0; c < this->numChannels; ++c)
		this->delays[c]->processBlock(in[c], out[c], n);
	(this->*detectRoute)(in, detection, channelPeaks, this->numChannels, n, true);
	for (int32_t i = 0; i < n; ++i)
		detection[0][i] = runningMax[0]->push(detection[0][i]);
}

template class BrickwallLimiterT<Family32>;
template class BrickwallLimiterT<Family64>;

} // namespace Morvellan::DSP
