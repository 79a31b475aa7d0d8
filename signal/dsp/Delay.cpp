// Delay lines of both families.
#include "signal/dsp/Delay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Morvellan::DSP {

// ---- Delay ----

template <typename F>
int32_t DelayT<F>::ringLength(float maxMs, double rate)
{
	return int32_t(double(maxMs * 0.001f) * rate);
}

template <typename F>
DelayT<F>::DelayT(int32_t blockSize_, double sampleRate_, float maxDelayMs_)
	: AlgoBase<F, double>(blockSize_, sampleRate_), maxDelayMs(maxDelayMs_)
{
	bufferLength = std::max(ringLength(maxDelayMs_, sampleRate_), 0);
	writeIndex = bufferLength - 1;
	buffer = allocSamples<Sample>(bufferLength);
	DelayT::setDelayTime(20.0f);
	DelayT::reset();
}

template <typename F>
DelayT<F>::~DelayT()
{
	freeSamples(buffer);
}

template <typename F>
void DelayT<F>::reallocate(int32_t length)
{
	freeSamples(buffer);
	buffer = allocSamples<Sample>(length);
}

template <typename F>
void DelayT<F>::setActive(bool on)
{
	this->active = on;
	if (!on)
		reset();
}

template <typename F>
bool DelayT<F>::setSampleRate(double rate)
{
	this->sampleRate = rate;
	const int32_t n = std::max(ringLength(maxDelayMs, rate), 0);
	// A ring that was never allocated (too short before) is allocated now as well.
	if (n > bufferLength || buffer == nullptr)
		reallocate(n);
	bufferLength = n;
	const float ms = delayMs;
	delayMs = 0.0f;
	setDelayTime(ms);
	reset();
	return true;
}

template <typename F>
void DelayT<F>::reset()
{
	writeIndex = bufferLength - 1;
	readIndex = writeIndex - delaySamples;
	if (readIndex < 0)
		readIndex += bufferLength;
	zeroSamples(buffer, bufferLength);
}

template <typename F>
void DelayT<F>::setDelayTime(float ms)
{
	// The float family compares in double, the double family in float.
	const bool same = F::isFloat ? std::fabs(double(delayMs) - double(ms)) < 0.001
								 : std::fabs(delayMs - ms) < 0.001f;
	if (same)
		return;
	const int32_t d = int32_t(double(std::min(maxDelayMs, ms)) * 0.001 * this->sampleRate + 1e-5);
	delaySamples = d;
	delayMs = float(double(d) * 1000.0 / this->sampleRate);
	setDelayIndex(d);
}

template <typename F>
void DelayT<F>::setDelaySamples(int32_t n)
{
	if (n == delaySamples)
		return;
	n = std::max(n, 0);
	delaySamples = n;
	delayMs = float(double(n) * 1000.0 / this->sampleRate);
	setDelayIndex(n);
}

template <typename F>
void DelayT<F>::setMaxDelaySamples(int32_t n)
{
	if (n == bufferLength)
		return;
	bufferLength = std::max(n, 0);
	reallocate(bufferLength);
	setDelayIndex(delaySamples);
	maxDelayMs = float(double(bufferLength) * 1000.0 / this->sampleRate);
	delayMs = float(double(delaySamples) * 1000.0 / this->sampleRate);
	reset();
}

template <typename F>
void DelayT<F>::setDelayIndex(int32_t d)
{
	delaySamples = d >= bufferLength ? bufferLength - 1 : d;
	if (delaySamples < 0)
		delaySamples = 0;
	readIndex = writeIndex - delaySamples;
	if (readIndex < 0)
		readIndex += bufferLength;
}

// Real-time: one sample in and one out per frame.
template <typename F>
void DelayT<F>::processBlock(const Sample* src, Sample* dst, int32_t n)
{
	if (buffer == nullptr)
	{
		copySamples(src, dst, n); // no ring: nothing can be delayed
		return;
	}
	for (int32_t k = 0; k < n; ++k)
	{
		buffer[writeIndex] = src[k];
		dst[k] = buffer[readIndex];
		if (++writeIndex == bufferLength)
			writeIndex = 0;
		if (++readIndex == bufferLength)
			readIndex = 0;
	}
}

template <typename F>
typename F::Sample DelayT<F>::processSample(Sample x)
{
	if (buffer == nullptr)
		return x;
	buffer[writeIndex] = x;
	const Sample y = buffer[readIndex];
	if (++writeIndex == bufferLength)
		writeIndex = 0;
	if (++readIndex == bufferLength)
		readIndex = 0;
	return y;
}

template <typename F>
bool DelayT<F>::isSilent(int32_t step)
{
	if (buffer == nullptr)
		return true;
	step = std::max(step, 1);
	auto stretch = [&](int32_t from, int32_t to) {
		for (int32_t i = from; i < to; i += step)
			if (buffer[i] > silenceThreshold)
				return false;
		return true;
	};
	if (readIndex <= writeIndex)
		return stretch(readIndex, writeIndex);
	return stretch(readIndex, bufferLength) && stretch(0, writeIndex);
}

template <typename F>
void DelayT<F>::fill(Sample value)
{
	for (int32_t i = 0; i < bufferLength; ++i)
		buffer[i] = value;
}

template <typename F>
bool DelayT<F>::flushDenormals()
{
	if (buffer == nullptr)
		return false;
	const int32_t q = int32_t(float(bufferLength) * 0.25f);
	for (int32_t k = 0; k < 4; ++k)
		if (isSubnormalFloat(float(buffer[k * q])))
		{
			clear();
			return true;
		}
	return false;
}

// ---- DelayPow2 ----

template <typename F>
int32_t DelayPow2T<F>::powerAbove(double x)
{
	int32_t n = 2;
	while (double(n) <= x && n < (1 << 30))
		n <<= 1;
	return n;
}

template <typename F>
DelayPow2T<F>::DelayPow2T(int32_t blockSize_, double sampleRate_, float maxDelayMs_)
	: DelayT<F>(blockSize_, sampleRate_, maxDelayMs_)
{
	this->bufferLength = powerAbove(double(maxDelayMs_ * 0.001f) * sampleRate_);
	this->maxDelayMs = float(double(this->bufferLength) * 1000.0 / sampleRate_);
	mask = this->bufferLength - 1;
	this->reallocate(this->bufferLength);
	this->setDelayTime(20.0f);
	this->reset();
}

template <typename F>
bool DelayPow2T<F>::setSampleRate(double rate)
{
	this->sampleRate = rate;
	const int32_t n = powerAbove(double(this->maxDelayMs * 0.001f) * rate);
	if (n != this->bufferLength || this->buffer == nullptr)
		this->reallocate(n);
	this->bufferLength = n;
	mask = n - 1;
	const float ms = this->delayMs;
	this->delayMs = 0.0f;
	this->setDelayTime(ms);
	this->reset();
	return true;
}

template <typename F>
void DelayPow2T<F>::setMaxDelaySamples(int32_t n)
{
	if (n == this->bufferLength)
		return;
	this->bufferLength = powerAbove(double(n));
	mask = this->bufferLength - 1;
	this->reallocate(this->bufferLength);
	this->setDelayIndex(this->delaySamples);
	this->maxDelayMs = float(double(this->bufferLength) * 1000.0 / this->sampleRate);
	this->delayMs = float(double(this->delaySamples) * 1000.0 / this->sampleRate);
	this->reset();
}

// Real-time: long delays move contiguous runs (a run no longer than the delay nor the ring
// minus the delay never reads what it writes, so in place stays exact); short delays run the
// masked loop, four samples per pass.
template <typename F>
void DelayPow2T<F>::processBlock(const Sample* src, Sample* dst, int32_t n)
{
	if (this->delaySamples == 0 || this->buffer == nullptr)
	{
		copySamples(src, dst, n);
		return;
	}
	Sample* ring = this->buffer;
	int32_t w = this->writeIndex, r = this->readIndex;
	const int32_t m = mask;
	const int32_t len = this->bufferLength;
	const int32_t d = this->delaySamples;
	const int32_t runLimit = std::min(d, len - d);
	int32_t k = 0;
	if (runLimit >= 32)
	{
		while (k < n)
		{
			const int32_t run = std::min({n - k, runLimit, len - w, len - r});
			std::memcpy(ring + w, src + k, size_t(run) * sizeof(Sample));
			std::memcpy(dst + k, ring + r, size_t(run) * sizeof(Sample));
			w = (w + run) & m;
			r = (r + run) & m;
			k += run;
		}
		this->writeIndex = w;
		this->readIndex = r;
		return;
	}
	const int32_t groups = int32_t(float(n) * 0.25f);
	for (int32_t g = 0; g < groups; ++g, k += 4)
	{
		ring[w] = src[k];
		dst[k] = ring[r];
		w = (w + 1) & m;
		r = (r + 1) & m;
		ring[w] = src[k + 1];
		dst[k + 1] = ring[r];
		w = (w + 1) & m;
		r = (r + 1) & m;
		ring[w] = src[k + 2];
		dst[k + 2] = ring[r];
		w = (w + 1) & m;
		r = (r + 1) & m;
		ring[w] = src[k + 3];
		dst[k + 3] = ring[r];
		w = (w + 1) & m;
		r = (r + 1) & m;
	}
	for (; k < n; ++k)
	{
		ring[w] = src[k];
		dst[k] = ring[r];
		w = (w + 1) & m;
		r = (r + 1) & m;
	}
	this->writeIndex = w;
	this->readIndex = r;
}

template <typename F>
typename F::Sample DelayPow2T<F>::processSample(Sample x)
{
	if (this->buffer == nullptr)
		return x;
	this->buffer[this->writeIndex] = x;
	const Sample y = this->buffer[this->readIndex];
	this->writeIndex = (this->writeIndex + 1) & mask;
	this->readIndex = (this->readIndex + 1) & mask;
	return y;
}

// ---- DelayMultiCh ----

template <typename F>
DelayMultiChT<F>::DelayMultiChT(int32_t blockSize_, double sampleRate_, float maxDelayMs_)
	: AlgoBase<F, double>(blockSize_, sampleRate_), maxDelayMs(maxDelayMs_)
{
	buildDelays();
	reset();
}

template <typename F>
DelayMultiChT<F>::~DelayMultiChT()
{
	deleteDelays();
}

template <typename F>
void DelayMultiChT<F>::deleteDelays()
{
	if (delays == nullptr)
		return;
	for (int32_t c = 0; c < builtChannels; ++c)
		delete delays[c];
	delete[] delays;
	delays = nullptr;
	builtChannels = 0;
}

template <typename F>
void DelayMultiChT<F>::buildDelays()
{
	deleteDelays();
	if (numChannels < 1)
		return;
	delays = new DelayPow2T<F>*[size_t(numChannels)];
	for (int32_t c = 0; c < numChannels; ++c)
	{
		delays[c] = new DelayPow2T<F>(this->blockSize, this->sampleRate, maxDelayMs);
		delays[c]->setDelayTime(delayMs);
	}
	builtChannels = numChannels;
}

template <typename F>
void DelayMultiChT<F>::setParameter(int32_t id, double value)
{
	if (id == 0)
		setDelayTime(float(value));
}

template <typename F>
void DelayMultiChT<F>::setActive(bool on)
{
	this->active = on;
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->setActive(on);
}

template <typename F>
void DelayMultiChT<F>::setBlockSize(int32_t n)
{
	if (n == this->blockSize)
		return;
	deleteDelays();
	this->blockSize = n;
	buildDelays();
}

template <typename F>
bool DelayMultiChT<F>::setSampleRate(double rate)
{
	this->sampleRate = rate;
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->setSampleRate(rate);
	return true;
}

template <typename F>
int32_t DelayMultiChT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t /*numSideChain*/)
{
	if (numInputs != numOutputs || numInputs < 1)
		return 1;
	if (numInputs == numChannels)
		return 0;
	deleteDelays();
	numChannels = numInputs;
	buildDelays();
	reset();
	return 0;
}

// Real-time.
template <typename F>
void DelayMultiChT<F>::process(Sample** in, Sample** out, int32_t numSamples)
{
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->processBlock(in[c], out[c], numSamples);
}

template <typename F>
void DelayMultiChT<F>::reset()
{
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->reset();
}

template <typename F>
void DelayMultiChT<F>::setDelayTime(float ms)
{
	delayMs = ms;
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->setDelayTime(ms);
}

template <typename F>
void DelayMultiChT<F>::setDelaySamples(int32_t n)
{
	if (n == delaySamples)
		return;
	delaySamples = n;
	delayMs = n == 0 ? 0.0f : float(double(n) * 1000.0 / this->sampleRate);
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->setDelaySamples(n);
}

template <typename F>
void DelayMultiChT<F>::setMaxDelaySamples(int32_t n)
{
	for (int32_t c = 0; c < builtChannels; ++c)
		delays[c]->setMaxDelaySamples(n);
	if (builtChannels > 0)
	{
		delayMs = delays[0]->getDelayMs();
		maxDelayMs = delays[0]->getMaxDelayMs();
		delaySamples = delays[0]->getDelaySamples();
	}
}

template <typename F>
int32_t DelayMultiChT<F>::getBufferLength() const
{
	return builtChannels > 0 ? delays[0]->getBufferLength() : delaySamples;
}

template class DelayT<Family32>;
template class DelayT<Family64>;
template class DelayPow2T<Family32>;
template class DelayPow2T<Family64>;
template class DelayMultiChT<Family32>;
template class DelayMultiChT<Family64>;

} // namespace Morvellan::DSP
