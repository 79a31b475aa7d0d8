// Fade object of both families: the float family ramps in float, the double family in double
// with its single-precision constants widened.
#include "signal/dsp/FadeObject.h"

#include <cmath>

namespace Morvellan::DSP {

template <typename F>
FadeObjectT<F>::FadeObjectT() : fadeLength(Value(4410)), rampLength(Value(4410))
{
}

template <typename F>
FadeObjectT<F>::FadeObjectT(int32_t curve_, float sampleRate_)
	: sampleRate(sampleRate_), fadeLength(Value(sampleRate_ * 0.1f)), rampLength(Value(sampleRate_ * 0.1f)),
	  curve(curve_)
{
	bindRoutes();
}

template <typename F>
FadeObjectT<F>::~FadeObjectT()
{
	freeSamples(rampBuffer);
}

template <typename F>
void FadeObjectT<F>::bindRoutes()
{
	stepOperation = curve != 0 ? &FadeObjectT::stepExponential : &FadeObjectT::stepLinear;
	targetOperation = curve != 0 ? &FadeObjectT::setTargetExponential : &FadeObjectT::setTargetLinear;
}

template <typename F>
void FadeObjectT<F>::initialize()
{
	stepCount = 0;
	ramping = pending = false;
	fadeLength = rampLength = Value(fadeTime * sampleRate);
	current = 0;
	expFactor = 1;
	increment = 0;
	target = 0;
	rampEnd = 0;
	active = false;
	bindRoutes();
}

template <typename F>
void FadeObjectT<F>::setSampleRate(float rate)
{
	if (rate == sampleRate)
		return;
	sampleRate = rate;
	setFadeTime(fadeTime);
}

template <typename F>
void FadeObjectT<F>::setFadeTime(float seconds)
{
	fadeTime = seconds;
	fadeLength = Value(seconds * sampleRate);
}

template <typename F>
void FadeObjectT<F>::setFadeLength(int32_t samples)
{
	fadeLength = Value(samples);
	fadeTime = float(samples) / sampleRate;
}

template <typename F>
void FadeObjectT<F>::setActive(bool on)
{
	active = on;
	if (!on)
		jumpToTarget();
}

template <typename F>
void FadeObjectT<F>::setCurve(int32_t c)
{
	curve = c;
	initialize();
}

template <typename F>
void FadeObjectT<F>::setValue(Value v)
{
	current = target = rampEnd = v;
	ramping = false;
}

template <typename F>
void FadeObjectT<F>::jumpToTarget()
{
	current = rampEnd = target;
	ramping = pending = false;
	stepCount = 0;
}

template <typename F>
void FadeObjectT<F>::reset()
{
	stepCount = 0;
	ramping = pending = false;
	current = target;
	zeroSamples(rampBuffer, rampBufferLength);
}

template <typename F>
void FadeObjectT<F>::stop()
{
	stepCount = 0;
	ramping = false;
}

template <typename F>
void FadeObjectT<F>::setTargetLinear(Value v)
{
	if (current == v)
	{
		ramping = false;
		target = v;
		return;
	}
	if (!active)
	{
		setValue(v);
		return;
	}
	target = v;
	if (ramping)
	{
		pending = true;
		return;
	}
	if (fadeLength == Value(0))
		fadeLength = Value(1);
	const Value len = fadeLength;
	increment = (v - current) / len;
	rampLength = len;
	rampEnd = v;
	ramping = true;
	pending = false;
	stepCount = 0;
}

template <typename F>
void FadeObjectT<F>::setTargetExponential(Value v)
{
	if (current == v)
	{
		ramping = false;
		target = v;
		return;
	}
	if (!active)
	{
		setValue(v);
		return;
	}
	if (ramping)
	{
		target = v;
		pending = true;
		return;
	}
	const float probe = float(current);
	if (std::isinf(probe) || std::isnan(probe) || current == Value(0))
		current = Value(0.1f) * v;
	const Value e = v == Value(0) ? Value(1e-7f) : v;
	// Factor formed in float in both families.
	expFactor = Value(powf(float(e / current), float(Value(1) / fadeLength)));
	rampLength = fadeLength;
	target = rampEnd = e;
	ramping = true;
	pending = false;
	stepCount = 0;
}

template <typename F>
typename FadeObjectT<F>::Value FadeObjectT<F>::stepLinear()
{
	if (!ramping)
		return current;
	current += increment;
	if (Value(++stepCount) >= rampLength)
	{
		current = rampEnd;
		stepCount = 0;
		ramping = false;
		if (pending)
			setTarget(target);
	}
	return current;
}

template <typename F>
typename FadeObjectT<F>::Value FadeObjectT<F>::stepExponential()
{
	if (!ramping)
		return current;
	current = expFactor * current;
	if (Value(++stepCount) >= rampLength)
	{
		current = rampEnd;
		stepCount = 0;
		ramping = false;
		if (pending)
			setTarget(target);
	}
	return current;
}

template <typename F>
bool FadeObjectT<F>::allocateRampBuffer(int32_t length)
{
	rampBufferLength = length > 0 ? length : 0;
	freeSamples(rampBuffer);
	rampBuffer = allocSamples<Value>(rampBufferLength);
	return rampBuffer == nullptr;
}

template <typename F>
void FadeObjectT<F>::freeRampBuffer()
{
	freeSamples(rampBuffer);
}

template <typename F>
const typename FadeObjectT<F>::Value* FadeObjectT<F>::renderRamp(int32_t count)
{
	if (rampBuffer == nullptr)
		return nullptr;
	if (count > rampBufferLength)
		count = rampBufferLength;
	if (ramping)
		for (int32_t i = 0; i < count; ++i)
			rampBuffer[i] = step();
	else
		for (int32_t i = 0; i < count; ++i)
			rampBuffer[i] = current;
	return rampBuffer;
}

template <typename F>
void FadeObjectT<F>::applyRamp(Value** buffers, int32_t count)
{
	Value* b = buffers[0];
	if (!ramping)
	{
		if constexpr (F::isFloat)
			sigMulConstF32(b, b, count, current);
		else
			sigMulConstF64(b, b, count, current);
		return;
	}
	for (int32_t i = 0; i < count; ++i)
		b[i] *= step();
}

template <typename F>
sigStatus FadeObjectT<F>::applyRampTo(Value** in, Value** out, int32_t count)
{
	if (rampBuffer == nullptr)
		return sigErrNullPointer;
	if (count > rampBufferLength)
		count = rampBufferLength;
	renderRamp(count);
	if constexpr (F::isFloat)
		return sigMulF32(in[0], rampBuffer, out[0], count);
	else
		return sigMulF64(in[0], rampBuffer, out[0], count);
}

template class FadeObjectT<Family32>;
template class FadeObjectT<Family64>;

} // namespace Morvellan::DSP
