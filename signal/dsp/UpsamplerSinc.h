// Over-samples one channel by an integer factor: zero stuffing and a Blackman-windowed sinc
// low-pass through the FIR object (the true-peak meters' over-sampler). Consecutive blocks form
// one continuous signal; the float family gives the same bits for any block split, the double
// family's direct FIR rounds the last bit by block length.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"
#include "signal/dsp/Fir.h"

namespace Morvellan::DSP {

template <typename Family>
class UpsamplerSincT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using AlgoBase<Family, double>::process;

	UpsamplerSincT(int32_t blockSize, double sampleRate, float factor);
	~UpsamplerSincT() override;

	void setActive(bool on) override;
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	void process(Sample** in, Sample** out, int32_t numSamples) override;
	// 1 when the factor needs more than the FIR object's 512 taps (above 25) or is below 1.
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void upsampleTo(const Sample* src, Sample* dst, int32_t n);
	Sample* upsample(const Sample* src, int32_t n);

	// 0: delay in over-sampled samples; 1: in input samples.
	int32_t getDelay(int32_t which) const;
	const Sample* getKernel() const { return kernel; }
	int32_t getKernelLength() const { return kernel != nullptr ? kernelLength : 0; }
	Sample* getOutput() const { return outputBuffer; }

private:
	int32_t outputLength(int32_t n) const { return int32_t(float(n) * factor); }
	void stuff(const Sample* src, Sample* buffer, int32_t n, int32_t total);
	void designKernel(int32_t L);

	float factor;
	int32_t phase = 0;
	int32_t center = 0;
	int32_t kernelLength = 0;
	int32_t bufferLength = 0;
	Sample* kernel = nullptr;
	Sample* outputBuffer = nullptr;
	Sample* stuffedBuffer = nullptr;
	FirT<Family>* filter = nullptr;
	bool prepared = false;
	bool released = false;
	bool integerFactor = false;
};

extern template class UpsamplerSincT<Family32>;
extern template class UpsamplerSincT<Family64>;

namespace Algo32 {
using UpsamplerSinc = UpsamplerSincT<Family32>;
}
namespace Algo64 {
using UpsamplerSinc = UpsamplerSincT<Family64>;
}

} // namespace Morvellan::DSP
