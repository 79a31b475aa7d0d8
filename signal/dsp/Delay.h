// Delay lines: one channel's ring-buffer delay (plain or power-of-two ring) and one
// power-of-two delay per channel behind the algorithm interface.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"

namespace Morvellan::DSP {

template <typename Family>
class DelayT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;

	DelayT(int32_t blockSize, double sampleRate, float maxDelayMs);
	~DelayT() override;

	void setActive(bool on) override;
	bool setSampleRate(double rate) override;
	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t prepare() override { return 1; }
	int32_t release() override { return 1; }
	void reset() override;

	virtual void setDelayTime(float ms);
	virtual void setDelaySamples(int32_t n);
	virtual void setMaxDelaySamples(int32_t n);
	virtual void processBlock(const Sample* src, Sample* dst, int32_t n);
	virtual void emptyOperation() {}
	virtual Sample processSample(Sample x);
	virtual bool isSilent(int32_t step);
	virtual void setDelayIndex(int32_t d);

	void clear() { zeroSamples(buffer, bufferLength); }
	void fill(Sample value);
	bool flushDenormals();

	int32_t getDelaySamples() const { return delaySamples; }
	int32_t getBufferLength() const { return bufferLength; }
	float getDelayMs() const { return delayMs; }
	float getMaxDelayMs() const { return maxDelayMs; }

protected:
	void reallocate(int32_t length);
	static int32_t ringLength(float maxDelayMs, double rate);

	float maxDelayMs;
	float delayMs = 0.0f;
	Sample silenceThreshold = Sample(1e-6f);
	Sample* buffer = nullptr;
	int32_t readIndex = 0;
	int32_t writeIndex = 0;
	int32_t bufferLength = 0;
	int32_t delaySamples = 0;
};

template <typename Family>
class DelayPow2T : public DelayT<Family>
{
public:
	using Sample = typename Family::Sample;

	DelayPow2T(int32_t blockSize, double sampleRate, float maxDelayMs);

	bool setSampleRate(double rate) override;
	void setMaxDelaySamples(int32_t n) override;
	void processBlock(const Sample* src, Sample* dst, int32_t n) override;
	Sample processSample(Sample x) override;

	// The smallest power of two strictly greater than x, at least 2.
	static int32_t powerAbove(double x);

private:
	int32_t mask = 1;
};

template <typename Family>
class DelayMultiChT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	using AlgoBase<Family, double>::process;

	DelayMultiChT(int32_t blockSize, double sampleRate, float maxDelayMs);
	~DelayMultiChT() override;

	void setParameter(int32_t id, double value) override;
	void setActive(bool on) override;
	void setBlockSize(int32_t n) override;
	bool setSampleRate(double rate) override;
	// 1 for unequal counts or fewer than one channel.
	int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) override;
	void process(Sample** in, Sample** out, int32_t numSamples) override;
	int32_t prepare() override { return 1; }
	int32_t release() override { return 1; }
	void reset() override;

	virtual void setDelayTime(float ms);
	virtual void setDelaySamples(int32_t n);
	virtual void setMaxDelaySamples(int32_t n);
	virtual void buildDelays();

	int32_t getDelaySamples() const { return delaySamples; }
	int32_t getBufferLength() const;
	DelayPow2T<Family>* line(int32_t c) const { return delays[c]; }

private:
	void deleteDelays();

	int32_t numChannels = 1;
	int32_t delaySamples = -1;
	float delayMs = 2.0f;
	float maxDelayMs;
	DelayPow2T<Family>** delays = nullptr;
	int32_t builtChannels = 0;
};

extern template class DelayT<Family32>;
extern template class DelayT<Family64>;
extern template class DelayPow2T<Family32>;
extern template class DelayPow2T<Family64>;
extern template class DelayMultiChT<Family32>;
extern template class DelayMultiChT<Family64>;

namespace Algo32 {
using Delay = DelayT<Family32>;
using DelayPow2 = DelayPow2T<Family32>;
using DelayMultiCh = DelayMultiChT<Family32>;
} // namespace Algo32

namespace Algo64 {
using Delay = DelayT<Family64>;
using DelayPow2 = DelayPow2T<Family64>;
using DelayMultiCh = DelayMultiChT<Family64>;
} // namespace Algo64

} // namespace Morvellan::DSP
