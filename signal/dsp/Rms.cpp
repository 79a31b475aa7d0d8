#include "signal/dsp/Rms.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::DSP {

template <typename F>
RmsT<F>::RmsT(int32_t blockSize, bool integrate_, double rate, float timeMs)
	: Base(blockSize, rate), integrate(integrate_)
{
	accumulate = integrate ? &RmsT::addSumOfSquares : &RmsT::ignoreSumOfSquares;
	const float a = float(std::exp(-1000.0 / (double(timeMs) * rate)));
	smoothing = Sample(a);
	inputWeight = Sample(1) - smoothing;
}

template <typename F>
RmsT<F>::~RmsT()
{
	release();
}

template <typename F>
void RmsT<F>::setActive(bool on)
{
	this->active = on;
	if (!on)
		reset();
}

template <typename F>
int32_t RmsT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t)
{
	if (numInputs != numOutputs || numInputs < 1)
		return 1;
	if (numInputs == numChannels && state != nullptr)
		return 0;
	freeChannelBuffers();
	numChannels = numInputs;
	allocateChannelBuffers();
	reset();
	return 0;
}

template <typename F>
void RmsT<F>::allocateChannelBuffers()
{
	if (state != nullptr)
		freeChannelBuffers();
	builtChannels = numChannels;
	state = new Sample[size_t(numChannels)]();
	channelMax = new Sample[size_t(numChannels)]();
	envelope = new Sample*[size_t(numChannels)];
	sumSquares = allocSamples<Sample>(numChannels);
	zeroSamples(sumSquares, numChannels);
	for (int32_t c = 0; c < numChannels; ++c)
		envelope[c] = allocSamples<Sample>(this->blockSize);
	reset();
}

template <typename F>
void RmsT<F>::freeChannelBuffers()
{
	delete[] state;
	delete[] channelMax;
	state = channelMax = nullptr;
	if (envelope != nullptr)
		for (int32_t c = 0; c < builtChannels; ++c)
			freeSamples(envelope[c]);
	delete[] envelope;
	envelope = nullptr;
	freeSamples(sumSquares);
	builtChannels = 0;
}

template <typename F>
int32_t RmsT<F>::prepare()
{
	allocateChannelBuffers();
	freeSamples(scratch);
	scratch = allocSamples<Sample>(this->blockSize);
	return 0;
}

template <typename F>
int32_t RmsT<F>::release()
{
	freeChannelBuffers();
	freeSamples(scratch);
	return 0;
}

template <typename F>
void RmsT<F>::clearEnvelopes()
{
	if (state != nullptr)
		std::fill(state, state + builtChannels, Sample(0));
	if (envelope != nullptr)
		for (int32_t c = 0; c < builtChannels; ++c)
			zeroSamples(envelope[c], this->blockSize);
	zeroSamples(sumSquares, builtChannels);
	totalSamples = 0;
}

template <typename F>
void RmsT<F>::clearPeaks()
{
	overallMax = 0;
	if (channelMax != nullptr)
		std::fill(channelMax, channelMax + builtChannels, Sample(0));
}

template <typename F>
void RmsT<F>::reset()
{
	clearEnvelopes();
	clearPeaks();
}

template <typename F>
void RmsT<F>::setSmoothing(float coefficient)
{
	smoothing = Sample(coefficient);
	inputWeight = Sample(1) - smoothing;
}

template <typename F>
void RmsT<F>::processSilence(int32_t numSamples)
{
	if (!idle && state != nullptr)
	{
		std::fill(state, state + builtChannels, Sample(0));
		for (int32_t c = 0; c < builtChannels; ++c)
			zeroSamples(envelope[c], this->blockSize);
		idle = true;
	}
	if (numSamples > 0)
		totalSamples += uint64_t(numSamples);
}

template <typename F>
void RmsT<F>::smoothMagnitude(Sample** in, Sample** out, int32_t numSamples)
{
	if (state == nullptr)
		return;
	idle = false;
	for (int32_t c = 0; c < builtChannels; ++c)
	{
		Sample s = state[c];
		for (int32_t j = 0; j < numSamples; ++j)
		{
			s = s * smoothing + Sample(std::fabs(in[c][j])) * inputWeight;
			out[c][j] = s;
		}
		// A decayed follower reads exactly 0 instead of running through denormals.
		if (double(s) < 1e-9)
			s = 0;
		state[c] = s;
	}
}

template <typename F>
void RmsT<F>::process(Sample** in, Sample** out, int32_t numSamples)
{
	smoothMagnitude(in, out, numSamples);
}

template <typename F>
void RmsT<F>::processEnvelope(Sample** in, int32_t numSamples)
{
	smoothMagnitude(in, envelope, std::min(numSamples, this->blockSize));
}

template <typename F>
void RmsT<F>::addSumOfSquares(const Sample* squares, Sample* sum, int32_t n)
{
	if (n <= 0)
		return;
	Sample s = 0;
	if constexpr (F::isFloat)
		sigSumF32(squares, n, &s, 1);
	else
		sigSumF64(squares, n, &s);
	*sum += s;
}

template <typename F>
void RmsT<F>::processIntegrating(Sample** in, int32_t numSamples)
{
	if (state == nullptr || scratch == nullptr)
		return;
	idle = false;
	numSamples = std::min(numSamples, this->blockSize);
	if (numSamples > 0)
		totalSamples += uint64_t(numSamples);
	for (int32_t c = 0; c < builtChannels; ++c)
	{
		Sample* env = envelope[c];
		if (numSamples > 0)
		{
			if constexpr (F::isFloat)
				sigSqrF32(in[c], scratch, numSamples);
			else
				sigSqrF64(in[c], scratch, numSamples);
			(this->*accumulate)(scratch, &sumSquares[c], numSamples);
			if constexpr (F::isFloat)
				sigMulConstF32(scratch, scratch, numSamples, inputWeight);
			else
				sigMulConstF64(scratch, scratch, numSamples, inputWeight);
		}
		Sample s = state[c];
		for (int32_t j = 0; j < numSamples; ++j)
		{
			s = s * smoothing + scratch[j];
			env[j] = s;
		}
		Sample blockMax = env[0];
		if (numSamples > 0)
		{
			if constexpr (F::isFloat)
				sigMaxF32(env, numSamples, &blockMax);
			else
				sigMaxF64(env, numSamples, &blockMax);
		}
		if (blockMax > channelMax[c])
			channelMax[c] = blockMax;
		if (channelMax[c] > overallMax)
			overallMax = channelMax[c];
		if (double(s) < 1e-9)
			s = 0;
		state[c] = s;
	}
}

template <typename F>
const typename RmsT<F>::Sample* RmsT<F>::getEnvelope(int32_t c) const
{
	if (envelope == nullptr || c < 0 || c >= builtChannels)
		return nullptr;
	return envelope[c];
}

template <typename F>
typename RmsT<F>::Sample RmsT<F>::getEnvelopeMax(int32_t c) const
{
	const Sample* e = envelope[c];
	if (this->blockSize < 2)
		return e[0];
	return *std::max_element(e, e + this->blockSize);
}

template <typename F>
typename RmsT<F>::Sample RmsT<F>::getMeanSquare(int32_t c) const
{
	if (totalSamples != 0 && integrate)
		return sumSquares[c] / Sample(totalSamples);
	return state[c];
}

template <typename F>
typename RmsT<F>::Sample RmsT<F>::getMaxOverChannels() const
{
	Sample m = Sample(1e-9f);
	for (int32_t c = 0; c < builtChannels; ++c)
		m = std::max(m, getEnvelopeMax(c));
	return m;
}

template class RmsT<Family32>;
template class RmsT<Family64>;

} // namespace Morvellan::DSP
