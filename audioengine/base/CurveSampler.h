// Volume breakpoints to one gain per sample: the breakpoints are placed on samples, sampled at a fixed step
// and rendered by the engine's interpolation strategy.
#pragma once

#include "audioengine/realtime/ValueArrayList.h"
#include "audioengine/kernels/PreciseInterpolation.h"

#include <cstdint>
#include <span>

namespace Morvellan::AudioEngine {

struct VolumeAtTime
{
	double value = 0.0;
	double time = 0.0;
};

struct VolumeAtSample
{
	double value = 0.0;
	int32_t position = 0;
};

struct CurveSamplerSetup
{
	// 1 takes only the breakpoints' own positions.
	int32_t mode = 0;
	int32_t step = 0;
};

class CurveSampler
{
public:
	explicit CurveSampler(IInterpolationStrategy& strategy) : strategy(&strategy) {}

	// Sizes every list for blocks of up to maxBlock samples and up to maxBreakpoints breakpoints, so that
	// sampling allocates nothing.
	void prepare(const CurveSamplerSetup& setup, int32_t maxBlock, int32_t maxBreakpoints = 64);
	void setStrategy(IInterpolationStrategy& newStrategy) { strategy = &newStrategy; }

	// Real-time: the breakpoints become one gain per output sample. Blocks or breakpoint lists beyond the
	// prepared sizes are cut to them.
	void sample(const Structures::Realtime::ValueArrayList<VolumeAtTime>& breakpoints, std::span<float> output,
	            double sampleRate);

	const Structures::Realtime::ValueArrayList<int32_t>& getPositions() const { return positions; }
	const Structures::Realtime::ValueArrayList<double>& getValues() const { return values; }

private:
	void append(int32_t position, double value);

	IInterpolationStrategy* strategy;
	Structures::Realtime::ValueArrayList<VolumeAtSample> converted;
	int32_t mode = 0;
	int32_t step = 0;
	Structures::Realtime::ValueArrayList<int32_t> positions;
	Structures::Realtime::ValueArrayList<double> values;
};

// Empties the list and puts the single breakpoint {value, time 0} into it.
void setSingleBreakpoint(Structures::Realtime::ValueArrayList<VolumeAtTime>& list, double value);
// The first value as a float, 0 for an empty list.
float firstValue(const Structures::Realtime::ValueArrayList<double>& list);

} // namespace Morvellan::AudioEngine
