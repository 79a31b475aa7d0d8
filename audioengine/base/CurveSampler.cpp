#include "audioengine/base/CurveSampler.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::AudioEngine {

void CurveSampler::prepare(const CurveSamplerSetup& setup, int32_t maxBlock, int32_t maxBreakpoints)
{
	mode = setup.mode;
	step = setup.step;
	const int32_t usedStep = std::max(step, 1);
	const int64_t room = (int64_t(std::max(maxBlock, 1)) + usedStep - 1) / usedStep + 1;
	// A sampled curve always holds at least its first and last position.
	positions.reserve(std::max<int64_t>(room, 2));
	values.reserve(std::max<int64_t>(room, 2));
	converted.reserve(std::max(maxBreakpoints, 1));
}

void CurveSampler::append(int32_t position, double value)
{
	// Within the prepared room: no allocation.
	positions.resize(positions.size() + 1, position);
	values.resize(values.size() + 1, value);
}

void CurveSampler::sample(const Structures::Realtime::ValueArrayList<VolumeAtTime>& breakpoints,
                          std::span<float> output, double sampleRate)
{
	const int32_t n = int32_t(std::min<int64_t>(int64_t(output.size()), (int64_t(positions.capacity()) - 1) * int64_t(std::max(step, 1))));
	if (n <= 0)
		return;
	const int32_t usedStep = step < 1 || step > n || mode == 1 ? n : step;
	converted.clear();
	positions.clear();
	values.clear();

	const int64_t count = std::min(breakpoints.size(), int64_t(converted.capacity()));
	for (int64_t b = 0; b < count; ++b)
	{
		const VolumeAtTime& point = breakpoints.data()[b];
		const double x = point.time * sampleRate;
		// Before the block start is the start: the rendered curve begins at sample 0.
		const double rounded = std::trunc(x + std::copysign(0.49999999999999994, x));
		int32_t j = std::isnan(rounded) ? 0 : int32_t(std::clamp(rounded, 0.0, double(n - 1)));
		if (converted.size() > 0)
		{
			VolumeAtSample& previous = converted.data()[converted.size() - 1];
			if (previous.position == j)
			{
				if (++j >= n - 1)
				{
					previous = {point.value, n - 1};
					continue;
				}
			}
		}
		converted.resize(converted.size() + 1, {point.value, j});
	}

	const int64_t c = converted.size();
	if (c < 2)
	{
		const double value = c == 0 ? 0.0 : converted.data()[0].value;
		append(0, value);
		append(n - 1, value);
	}
	else
	{
		int64_t s = 0;
		for (int64_t f = 0; f + 1 < c; ++f)
		{
			const VolumeAtSample& from = converted.data()[f];
			const VolumeAtSample& to = converted.data()[f + 1];
			while (s < to.position && positions.size() + 1 < int64_t(positions.capacity()))
			{
				append(int32_t(s), from.value + double(s - from.position) * (to.value - from.value) /
				                                   double(to.position - from.position));
				s += usedStep;
			}
		}
		const VolumeAtSample& last = converted.data()[c - 1];
		append(last.position, last.value);
	}
	strategy->interpolate(std::span<const int32_t>(positions.data(), size_t(positions.size())),
	                      std::span<const double>(values.data(), size_t(values.size())), output.first(size_t(n)));
}

void setSingleBreakpoint(Structures::Realtime::ValueArrayList<VolumeAtTime>& list, double value)
{
	list.clear();
	list.add({value, 0.0});
}

float firstValue(const Structures::Realtime::ValueArrayList<double>& list)
{
	return list.size() > 0 ? float(list.data()[0]) : 0.0f;
}

} // namespace Morvellan::AudioEngine
