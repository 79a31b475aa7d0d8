// Block interpolator and decimator of both families.
#include "signal/dsp/Interpoly.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::DSP {

template <typename F>
InterpolyT<F>::InterpolyT(int32_t capacity_) : AlgoBase<F, double>(512, 44100.0), capacity(std::max(capacity_, 0))
{
}

template <typename F>
InterpolyT<F>::~InterpolyT()
{
	release();
}

template <typename F>
int32_t InterpolyT<F>::prepare()
{
	release();
	workBuffer = allocSamples<double>(capacity);
	zeroSamples(workBuffer, capacity);
	inBuffer = allocSamples<double>(capacity);
	outBuffer = allocSamples<double>(capacity);
	return 0;
}

template <typename F>
int32_t InterpolyT<F>::release()
{
	freeSamples(workBuffer);
	freeSamples(inBuffer);
	freeSamples(outBuffer);
	return 0;
}

template <typename F>
int32_t InterpolyT<F>::outputCount(int32_t len, float ratio)
{
	const float r = 1.0f / ratio;
	const float p = float(len) * r;
	return int32_t(double(p) + 0.5);
}

template <typename F>
int32_t InterpolyT<F>::clampCount(int32_t c) const
{
	// Results are gathered in the capacity-sized work buffer.
	return std::clamp(c, 0, workBuffer != nullptr ? capacity : 0);
}

template <typename F>
void InterpolyT<F>::cubic(const double* in, double* out, int32_t len, int32_t* count, float ratio, bool scaled)
{
	const int32_t c = clampCount(outputCount(len, ratio));
	if (len < 1)
	{
		*count = 0;
		return;
	}
	const int32_t last = len - 1;
	for (int32_t i = 0; i < c; ++i)
	{
		int32_t k;
		double t;
		if (scaled)
		{
			const float x = float(i) * ratio;
			const float kf = std::floor(x);
			k = int32_t(kf);
			t = double(x - kf);
		}
		else
		{
			// Float family: the position in double; double family: the float product widened.
			const double x = F::isFloat ? double(i) * double(ratio) : double(float(i) * ratio);
			const double kd = std::floor(x);
			k = int32_t(kd);
			t = x - kd;
		}
		k = std::min(k, last);
		const double ym1 = k > 0 ? in[k - 1] : lastSample;
		const double y0 = in[k];
		const double y1 = k < last ? in[k + 1] : in[last];
		const double y2 = k + 2 < last ? in[k + 2] : in[last];
		const double a = 0.5 * (y2 - ym1) + 1.5 * (y0 - y1);
		const double b = -0.5 * y2 + (2.0 * y1 + (-2.5 * y0 + ym1));
		const double cc = 0.5 * (y1 - ym1);
		double y = ((a * t + b) * t + cc) * t + y0;
		if (scaled)
			y *= double(ratio);
		workBuffer[i] = y;
	}
	lastSample = in[last];
	copySamples(workBuffer, out, c);
	if (c < len)
	{
		zeroSamples(out + c, len - c);
		*count = len;
	}
	else
		*count = c;
}

template <typename F>
void InterpolyT<F>::interpolateCubic(const double* in, double* out, int32_t len, int32_t* count, float ratio)
{
	cubic(in, out, len, count, ratio, false);
}

template <typename F>
void InterpolyT<F>::interpolateCubicScaled(const double* in, double* out, int32_t len, int32_t* count, float ratio)
{
	cubic(in, out, len, count, ratio, true);
}

template <typename F>
void InterpolyT<F>::interpolateCubicDirect(const float* in, float* out, int32_t len, float ratio)
{
	if (len < 1)
		return;
	const int32_t c = std::min(outputCount(len, ratio), len);
	const int32_t last = len - 1;
	for (int32_t i = 0; i < c; ++i)
	{
		const double x = double(float(i) * ratio);
		const double kd = std::floor(x);
		const int32_t k = std::min(int32_t(kd), last);
		const double t = x - kd;
		const double ym1 = k > 0 ? double(in[k - 1]) : lastSample;
		const double y0 = in[k];
		const double y1 = k < last ? in[k + 1] : in[last];
		const double y2 = k + 2 < last ? in[k + 2] : in[last];
		const double a = 0.5 * (y2 - ym1) + 1.5 * (y0 - y1);
		const double b = -0.5 * y2 + (2.0 * y1 + (-2.5 * y0 + ym1));
		const double cc = 0.5 * (y1 - ym1);
		out[i] = float(((a * t + b) * t + cc) * t + y0);
	}
	const float lastIn = in[last];
	for (int32_t i = c; i < len; ++i)
		out[i] = 0.0f;
	lastSample = double(lastIn);
}

template <typename F>
void InterpolyT<F>::interpolateLinear(const double* in, double* out, int32_t len, int32_t count, float ratio)
{
	const int32_t c = clampCount(count);
	if (len < 1)
		return;
	for (int32_t i = 0; i < c; ++i)
	{
		const float p = float(i) * ratio;
		int32_t k = std::min(int32_t(p), len - 1);
		const double t = double(p - float(k));
		const int32_t k1 = k + 1 < len ? k + 1 : k;
		workBuffer[i] = (in[k1] - in[k]) * t + in[k];
	}
	copySamples(workBuffer, out, c);
}

template <typename F>
void InterpolyT<F>::interpolateNearest(const double* in, double* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t c = clampCount(outputCount(len, ratio));
	*count = c;
	if (len < 1)
		return;
	for (int32_t i = 0; i < c; ++i)
		workBuffer[i] = i == 0 ? in[0] : in[std::min(int32_t(float(i) * ratio), len - 1)];
	lastSample = in[len - 1];
	copySamples(workBuffer, out, c);
}

template <typename F>
double InterpolyT<F>::reduceSegment(const double* in, int32_t s, int32_t e, int32_t len, Reduce kind) const
{
	s = std::min(s, len - 1);
	e = std::min(e, len);
	double v = in[s];
	const int32_t n = e - s;
	if (n < 1)
		return v;
	int idx = 0;
	switch (kind)
	{
	case Reduce::Max: sigMaxIndexF64(in + s, n, &v, &idx); break;
	case Reduce::Min: sigMinIndexF64(in + s, n, &v, &idx); break;
	case Reduce::Peak:
		if (n >= 2)
		{
			double best = std::fabs(v);
			for (int32_t i = s + 1; i < e; ++i)
				if (std::fabs(in[i]) > best)
				{
					best = std::fabs(in[i]);
					v = in[i];
				}
		}
		break;
	case Reduce::Magnitude:
	{
		double mn = v, mx = v;
		int mi = 0, xi = 0;
		sigMinMaxIndexF64(in + s, n, &mn, &mi, &mx, &xi);
		v = std::max(mx, double(std::fabs(float(mn))));
		break;
	}
	}
	return v;
}

template <typename F>
void InterpolyT<F>::reduce(const double* in, double* out, int32_t len, int32_t c, float ratio, Reduce kind,
						   bool /*lastAsRule*/)
{
	if (len < 1 || c < 1)
		return;
	auto bound = [ratio](int32_t i) { return i == 0 ? 0 : int32_t(float(i) * ratio); };
	if (c < 2)
		workBuffer[0] = reduceSegment(in, 0, std::min(int32_t(ratio), len), len, kind);
	else
	{
		for (int32_t i = 0; i + 1 < c; ++i)
			workBuffer[i] = reduceSegment(in, bound(i), bound(i + 1), len, kind);
		const int32_t s = bound(c - 1);
		if (s < len)
			workBuffer[c - 1] = reduceSegment(in, s, std::min(int32_t(float(c) * ratio), len), len, kind);
	}
	copySamples(workBuffer, out, c);
}

template <typename F>
void InterpolyT<F>::decimateMax(const double* in, double* out, int32_t len, int32_t* count, float ratio)
{
	*count = clampCount(outputCount(len, ratio));
	reduce(in, out, len, *count, ratio, Reduce::Max, true);
}

template <typename F>
void InterpolyT<F>::decimateMin(const double* in, double* out, int32_t len, int32_t* count, float ratio)
{
	*count = clampCount(outputCount(len, ratio));
	reduce(in, out, len, *count, ratio, Reduce::Min, true);
}

template <typename F>
void InterpolyT<F>::decimatePeak(const double* in, double* out, int32_t len, int32_t* count, float ratio)
{
	*count = clampCount(outputCount(len, ratio));
	reduce(in, out, len, *count, ratio, Reduce::Peak, true);
}

template <typename F>
void InterpolyT<F>::decimateMagnitude(const double* in, double* out, int32_t len, const int32_t* count, float ratio)
{
	reduce(in, out, len, clampCount(*count), ratio, Reduce::Magnitude, true);
}

template <typename F>
int32_t InterpolyT<F>::widen(const float* in, int32_t len)
{
	len = std::min(len, capacity);
	if (inBuffer != nullptr && len > 0)
		sigConvertF32ToF64(in, inBuffer, len);
	return len;
}

template <typename F>
void InterpolyT<F>::narrow(float* out, int32_t count)
{
	if (outBuffer != nullptr && count > 0)
		sigConvertF64ToF32(outBuffer, out, std::min(count, capacity));
}

template <typename F>
void InterpolyT<F>::interpolateCubicF32(const float* in, float* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	interpolateCubic(inBuffer, outBuffer, n, count, ratio);
	narrow(out, *count);
}

template <typename F>
void InterpolyT<F>::interpolateCubicScaledF32(const float* in, float* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	interpolateCubicScaled(inBuffer, outBuffer, n, count, ratio);
	narrow(out, *count);
}

template <typename F>
void InterpolyT<F>::interpolateLinearF32(const float* in, float* out, int32_t len, int32_t count, float ratio)
{
	const int32_t n = widen(in, len);
	interpolateLinear(inBuffer, outBuffer, n, count, ratio);
	narrow(out, clampCount(count));
}

template <typename F>
void InterpolyT<F>::interpolateNearestF32(const float* in, float* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	interpolateNearest(inBuffer, outBuffer, n, count, ratio);
	narrow(out, *count);
}

template <typename F>
void InterpolyT<F>::decimateMaxF32(const float* in, float* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	decimateMax(inBuffer, outBuffer, n, count, ratio);
	narrow(out, *count);
}

template <typename F>
void InterpolyT<F>::decimateMinF32(const float* in, float* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	decimateMin(inBuffer, outBuffer, n, count, ratio);
	narrow(out, *count);
}

template <typename F>
void InterpolyT<F>::decimatePeakF32(const float* in, float* out, int32_t len, int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	decimatePeak(inBuffer, outBuffer, n, count, ratio);
	narrow(out, *count);
}

template <typename F>
void InterpolyT<F>::decimateMagnitudeF32(const float* in, float* out, int32_t len, const int32_t* count, float ratio)
{
	const int32_t n = widen(in, len);
	decimateMagnitude(inBuffer, outBuffer, n, count, ratio);
	narrow(out, clampCount(*count));
}

template class InterpolyT<Family32>;
template class InterpolyT<Family64>;

} // namespace Morvellan::DSP
