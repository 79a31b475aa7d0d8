// Sinc up-sampler of both families.
#include "signal/dsp/UpsamplerSinc.h"

#include <cmath>
#include <vector>

namespace Morvellan::DSP {

namespace {
constexpr double kPiFloat = 3.1415927410125732;    // pi rounded to float
constexpr double kTwoPiFloat = 6.2831854820251465; // 2 pi rounded to float
} // namespace

template <typename F>
UpsamplerSincT<F>::UpsamplerSincT(int32_t blockSize_, double sampleRate_, float factor_)
	: AlgoBase<F, double>(blockSize_, sampleRate_), factor(factor_)
{
}

template <typename F>
UpsamplerSincT<F>::~UpsamplerSincT()
{
	release();
}

template <typename F>
void UpsamplerSincT<F>::setActive(bool on)
{
	this->active = on;
	if (!on)
		reset();
}

template <typename F>
int32_t UpsamplerSincT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t /*numSideChain*/)
{
	return numInputs == 1 && numOutputs == 1 ? 0 : 1;
}

template <typename F>
void UpsamplerSincT<F>::process(Sample** in, Sample** out, int32_t numSamples)
{
	upsampleTo(in[0], out[0], numSamples);
}

template <typename F>
void UpsamplerSincT<F>::designKernel(int32_t L)
{
	center = int32_t(float(L) * 0.5f);
	kernel[center] = Sample(1);
	const double step = double(1.0f / factor);
	double x = 0.0;
	for (int32_t k = 1; k <= L - center; ++k)
	{
		x += step;
		const double s = std::sin(kPiFloat * x) / (kPiFloat * x);
		kernel[center + k] = Sample(s);
		if (center - k >= 0)
			kernel[center - k] = Sample(s);
	}
	if constexpr (F::isFloat)
	{
		const float a = float(kTwoPiFloat / double(L));
		const float a2 = a + a;
		for (int32_t n = 0; n <= L; ++n)
		{
			const float w = float(double(0.42f - 0.5f * cosf(float(n) * a)) + 0.08 * double(cosf(float(n) * a2)));
			kernel[n] *= w;
		}
	}
	else
	{
		const double d = kTwoPiFloat / double(L);
		for (int32_t n = 0; n <= L; ++n)
		{
			const double w = 0.42 + (-0.5 * std::cos(double(n) * d)) + 0.08 * std::cos(double(n) * (2.0 * d));
			kernel[n] *= w;
		}
	}
}

template <typename F>
int32_t UpsamplerSincT<F>::prepare()
{
	const int32_t L = int32_t(20.0f * factor);
	// The FIR object holds 512 taps: factors above 25 would need more.
	if (!(factor >= 1.0f) || L + 1 > FirT<F>::kMaxTaps)
		return 1;
	freeSamples(kernel);
	kernelLength = L + 1;
	kernel = allocSamples<Sample>(kernelLength);
	if (kernel == nullptr)
		return 1;
	designKernel(L);
	delete filter;
	bufferLength = outputLength(this->blockSize);
	filter = new FirT<F>(bufferLength, kernelLength, kernel, float(double(factor) * this->sampleRate));
	freeSamples(outputBuffer);
	freeSamples(stuffedBuffer);
	outputBuffer = allocSamples<Sample>(bufferLength);
	stuffedBuffer = allocSamples<Sample>(bufferLength);
	zeroSamples(stuffedBuffer, bufferLength);
	integerFactor = std::floor(factor) == factor;
	prepared = true;
	return 0;
}

template <typename F>
int32_t UpsamplerSincT<F>::release()
{
	freeSamples(kernel);
	delete filter;
	filter = nullptr;
	freeSamples(outputBuffer);
	freeSamples(stuffedBuffer);
	released = true;
	return 0;
}

template <typename F>
void UpsamplerSincT<F>::reset()
{
	phase = 0;
	if (filter != nullptr)
		filter->reset();
}

// Real-time: one zero fill and n scattered stores. With an integer factor the stuffing
// buffer of upsample only ever holds samples at multiples of the factor, so its zeros stay
// and need no refill.
template <typename F>
void UpsamplerSincT<F>::stuff(const Sample* src, Sample* buffer, int32_t n, int32_t total)
{
	if (!(buffer == stuffedBuffer && integerFactor && phase == 0))
		zeroSamples(buffer, total);
	int32_t p = phase;
	if (integerFactor && p >= 0 && int64_t(p) + int64_t(n) * int64_t(factor) <= total)
	{
		// Integer factor: the float position sum is exact, so integer steps give the same places
		// without a float round trip per sample.
		const int32_t step = int32_t(factor);
		for (int32_t i = 0; i < n; ++i, p += step)
			buffer[p] = src[i];
	}
	else
	{
		for (int32_t i = 0; i < n; ++i)
		{
			if (p >= 0 && p < total)
				buffer[p] = src[i];
			p = int32_t(float(p) + factor);
		}
	}
	phase = p - total;
}

// Real-time.
template <typename F>
typename F::Sample* UpsamplerSincT<F>::upsample(const Sample* src, int32_t n)
{
	if (filter == nullptr || stuffedBuffer == nullptr || n < 1)
		return outputBuffer;
	if (n > this->blockSize)
		n = this->blockSize; // buffers hold one maximum block
	const int32_t total = outputLength(n);
	stuff(src, stuffedBuffer, n, total);
	filter->filterBlock(stuffedBuffer, outputBuffer, total);
	return outputBuffer;
}

// Real-time.
template <typename F>
void UpsamplerSincT<F>::upsampleTo(const Sample* src, Sample* dst, int32_t n)
{
	if (filter == nullptr || outputBuffer == nullptr || n < 1)
		return;
	if (n > this->blockSize)
		n = this->blockSize;
	const int32_t total = outputLength(n);
	stuff(src, outputBuffer, n, total);
	filter->filterBlock(outputBuffer, dst, total);
}

template <typename F>
int32_t UpsamplerSincT<F>::getDelay(int32_t which) const
{
	if (which == 0)
		return center;
	if (which == 1)
		return int32_t(float(center) / factor);
	return 0;
}

template class UpsamplerSincT<Family32>;
template class UpsamplerSincT<Family64>;

} // namespace Morvellan::DSP
