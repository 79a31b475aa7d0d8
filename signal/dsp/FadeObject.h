// A gain that ramps from its value to a target, one step per sample, linearly or
// exponentially; a target arriving during a ramp is queued behind it.
#pragma once

#include <cstdint>

#include "signal/dsp/DspFamily.h"

namespace Morvellan::DSP {

template <typename Family>
class FadeObjectT
{
public:
	using Value = typename Family::Sample;
	using StepRoute = Value (FadeObjectT::*)();
	using TargetRoute = void (FadeObjectT::*)(Value);

	FadeObjectT();
	FadeObjectT(int32_t curve, float sampleRate);
	FadeObjectT(const FadeObjectT&) = delete;
	FadeObjectT& operator=(const FadeObjectT&) = delete;
	virtual ~FadeObjectT();

	virtual void initialize();
	virtual void setSampleRate(float rate);
	virtual void setFadeTime(float seconds);
	virtual void setFadeLength(int32_t samples);
	virtual void setActive(bool on);
	virtual void setCurve(int32_t curve);
	virtual bool isRamping() { return ramping; }
	virtual void setValue(Value v);
	virtual void jumpToTarget();
	virtual void setTarget(Value v) { (this->*targetOperation)(v); }
	virtual Value step() { return (this->*stepOperation)(); }
	virtual Value getValue() { return current; }
	virtual void reset();
	virtual Value getTarget() { return target; }
	virtual void stop();
	virtual void setTargetLinear(Value v);
	virtual void setTargetExponential(Value v);
	virtual Value stepLinear();

	Value stepExponential();
	// true when no buffer could be had (length 0 or no memory).
	bool allocateRampBuffer(int32_t length);
	void freeRampBuffer();
	// Real-time: the next count gains of the ramp (the value while idle).
	const Value* renderRamp(int32_t count);
	// Real-time: buffers[0] *= the ramp, in place.
	void applyRamp(Value** buffers, int32_t count);
	sigStatus applyRampTo(Value** in, Value** out, int32_t count);

	Value getFadeLength() const { return fadeLength; }
	bool isPending() const { return pending; }

private:
	void bindRoutes();

	StepRoute stepOperation = &FadeObjectT::stepLinear;
	TargetRoute targetOperation = &FadeObjectT::setTargetLinear;
	int32_t stepCount = 0;
	int32_t rampBufferLength = 0;
	float sampleRate = 44100.0f;
	Value fadeLength;
	Value rampLength;
	Value current = 0;
	Value expFactor = 1;
	Value increment = 0;
	Value target = 0;
	Value rampEnd = 0;
	float fadeTime = 0.1f;
	int32_t curve = 0;
	Value* rampBuffer = nullptr;
	bool ramping = false;
	bool pending = false;
	bool active = false;
};

extern template class FadeObjectT<Family32>;
extern template class FadeObjectT<Family64>;

namespace Algo32 {
using FadeObject = FadeObjectT<Family32>;
}
namespace Algo64 {
using FadeObject = FadeObjectT<Family64>;
}

} // namespace Morvellan::DSP
