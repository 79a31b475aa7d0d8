// The algorithm interface every DSP processing object is driven through, and its base state.
// Each family has its own copy (Algo32 processes float samples, Algo64 double samples); the
// parameter type is double in both.
#pragma once

#include <cstdint>

#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP {

template <typename Family, typename Param>
class AlgoInterface
{
public:
	AlgoInterface() = default;
	AlgoInterface(const AlgoInterface&) = delete;
	AlgoInterface& operator=(const AlgoInterface&) = delete;

	virtual void setParameter(int32_t /*id*/, Param /*value*/) {}
	virtual void setActive(bool active) = 0;
	virtual void setBlockSize(int32_t samples) = 0;
	virtual bool setSampleRate(Param rate) = 0;
	virtual int32_t getVersion() { return 3; }
	virtual int32_t setSpeakerArrangement(int32_t /*numInputs*/, int32_t /*numOutputs*/, int32_t /*numSideChain*/,
										  uint64_t /*arrangement*/)
	{
		return 1;
	}
	virtual int32_t setChannels(int32_t numInputs, int32_t numOutputs, int32_t numSideChain) = 0;
	virtual bool isActive() = 0;
	virtual void process(float** /*in*/, float** /*out*/, int32_t /*numSamples*/) {}
	virtual void processSideChain(float** /*in*/, float** /*sideChain*/, float** /*out*/, int32_t /*numSamples*/) {}
	virtual void processSilence(int32_t /*numSamples*/) {}
	virtual int32_t getLatency() { return 0; }
	virtual Param getParameter(int32_t /*id*/) { return Param(0); }
	virtual int32_t getReserved() { return 0; }
	virtual ~AlgoInterface() = default;
	virtual int32_t prepare() = 0;
	virtual int32_t release() = 0;
	virtual void process(double** /*in*/, double** /*out*/, int32_t /*numSamples*/) {}
	virtual void processSideChain(double** /*in*/, double** /*sideChain*/, double** /*out*/, int32_t /*numSamples*/) {}
	virtual int32_t getMaxLatency() { return getLatency(); }
	virtual Param getSampleRate() = 0;
	virtual void reset() = 0;
};

template <typename Family, typename Param>
class AlgoBase : public AlgoInterface<Family, Param>
{
public:
	using Sample = typename Family::Sample;

	void setActive(bool on) override { active = on; }
	void setBlockSize(int32_t samples) override { blockSize = samples; }
	bool setSampleRate(Param rate) override
	{
		sampleRate = rate;
		return false;
	}
	bool isActive() override { return active; }
	Param getSampleRate() override { return sampleRate; }

protected:
	AlgoBase(int32_t blockSize_, Param sampleRate_) : sampleRate(sampleRate_), blockSize(blockSize_) {}

	Param sampleRate = Param(44100.0);
	int32_t blockSize = 0;
	bool active = false;
	bool reservedFlag = false;
};

namespace Algo32 {
template <typename P>
using IAlgo = AlgoInterface<Family32, P>;
template <typename P>
using Algo = AlgoBase<Family32, P>;
} // namespace Algo32

namespace Algo64 {
template <typename P>
using IAlgo = AlgoInterface<Family64, P>;
template <typename P>
using Algo = AlgoBase<Family64, P>;
} // namespace Algo64

} // namespace Morvellan::DSP
