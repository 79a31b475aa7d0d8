// Integer-ratio sample-rate conversion L/M: zero-stuffing by L, a 16th-order Butterworth
// low-pass in eight biquad sections, decimation by M and level restoration by L.
#pragma once

#include <cstdint>

#include "signal/dsp/BaseDynamicTool.h"
#include "signal/dsp/IIRBiQuadFilter.h"

namespace Morvellan::DSP::Tool::Math {

template <typename T, int Order>
class Resample;

template <>
class Resample<float, 16> : public BaseDynamicTool
{
public:
	static constexpr int kSections = 8;

	Resample() = default;
	~Resample() override;

	// true on failure (design, filter state or work buffer); factors and block size are
	// written by the owner before.
	bool initialize() override;
	int release() override;
	// Restarts the filter from silence and the decimation phase.
	void reset() override;

	// Largest output count of one block: ceil(blockSize * L / M) + 1.
	uint32_t maxOutput() const;

	// Real-time: converts n <= blockSize input samples into y (room for maxOutput()); returns
	// the output count. The decimation phase carries over, so consecutive blocks give the
	// same stream as one long block.
	uint32_t process(const float* x, uint32_t n, float* y);

	uint32_t blockSize = 0;
	uint32_t downFactor = 0;
	uint32_t upFactor = 0;
	uint32_t upLength = 0;
	float* workBuffer = nullptr;
	Filter::IIRBiQuadFilter<kSections, float> filter;
	float** denominators = nullptr;
	float** numerators = nullptr;
	// Remaining gain after the per-section normalisation (the DC gain of the cascade is 1).
	float gain = 1.0f;
	// Offset of the next kept sample in the next block's filtered samples: an output is taken
	// once M filtered samples have arrived, so n inputs give floor(n L / M) outputs over a run.
	int downPhase = 0;

private:
	void freeSections();
};

} // namespace Morvellan::DSP::Tool::Math
