// Changes the length of one block by a ratio: output i reads input position i x ratio, by
// interpolation (cubic, linear, nearest) or by reducing each run of input samples to one value.
// Cores work on doubles; the F32 front ends convert through the object's own buffers.
#pragma once

#include <cstdint>

#include "signal/dsp/Algo.h"

namespace Morvellan::DSP {

template <typename Family>
class InterpolyT : public AlgoBase<Family, double>
{
public:
	explicit InterpolyT(int32_t capacity);
	~InterpolyT() override;

	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t prepare() override;
	int32_t release() override;
	void reset() override { lastSample = 0.0; }

	static int32_t outputCount(int32_t len, float ratio);
	void setLastSample(float value) { lastSample = double(value); }

	// Counts are limited to the capacity (ratios below 1 stretch beyond it); the count pointer
	// answers the number actually written.
	void interpolateCubic(const double* in, double* out, int32_t len, int32_t* count, float ratio);
	void interpolateCubicScaled(const double* in, double* out, int32_t len, int32_t* count, float ratio);
	void interpolateCubicDirect(const float* in, float* out, int32_t len, float ratio);
	void interpolateLinear(const double* in, double* out, int32_t len, int32_t count, float ratio);
	void interpolateNearest(const double* in, double* out, int32_t len, int32_t* count, float ratio);
	void decimateMax(const double* in, double* out, int32_t len, int32_t* count, float ratio);
	void decimateMin(const double* in, double* out, int32_t len, int32_t* count, float ratio);
	void decimatePeak(const double* in, double* out, int32_t len, int32_t* count, float ratio);
	void decimateMagnitude(const double* in, double* out, int32_t len, const int32_t* count, float ratio);

	void interpolateCubicF32(const float* in, float* out, int32_t len, int32_t* count, float ratio);
	void interpolateCubicScaledF32(const float* in, float* out, int32_t len, int32_t* count, float ratio);
	void interpolateLinearF32(const float* in, float* out, int32_t len, int32_t count, float ratio);
	void interpolateNearestF32(const float* in, float* out, int32_t len, int32_t* count, float ratio);
	void decimateMaxF32(const float* in, float* out, int32_t len, int32_t* count, float ratio);
	void decimateMinF32(const float* in, float* out, int32_t len, int32_t* count, float ratio);
	void decimatePeakF32(const float* in, float* out, int32_t len, int32_t* count, float ratio);
	void decimateMagnitudeF32(const float* in, float* out, int32_t len, const int32_t* count, float ratio);

	double getLastSample() const { return lastSample; }

private:
	enum class Reduce
	{
		Max,
		Min,
		Peak,
		Magnitude
	};
	int32_t clampCount(int32_t c) const;
	void cubic(const double* in, double* out, int32_t len, int32_t* count, float ratio, bool scaled);
	void reduce(const double* in, double* out, int32_t len, int32_t count, float ratio, Reduce kind, bool lastAsRule);
	double reduceSegment(const double* in, int32_t s, int32_t e, int32_t len, Reduce kind) const;
	int32_t widen(const float* in, int32_t len);
	void narrow(float* out, int32_t count);

	int32_t capacity;
	double lastSample = 0.0;
	double* workBuffer = nullptr;
	double* inBuffer = nullptr;
	double* outBuffer = nullptr;
};

extern template class InterpolyT<Family32>;
extern template class InterpolyT<Family64>;

namespace Algo32 {
using Interpoly = InterpolyT<Family32>;
}
namespace Algo64 {
using Interpoly = InterpolyT<Family64>;
}

} // namespace Morvellan::DSP
