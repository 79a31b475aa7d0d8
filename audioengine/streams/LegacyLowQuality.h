// Quality 0: linear interpolation between neighbouring input frames, one frame of history.
#pragma once

#include "audioengine/streams/Resampler.h"

#include <vector>

namespace Morvellan::Resampler {

class LegacyLowQuality : public IResampler
{
public:
	bool setSampleRates(double source, double destination) override;
	bool setNumChannels(int32 channels) override;
	bool prepare() override;
	bool isPrepared() override { return prepared; }
	bool reset() override;
	int32 processInt16(ProcessData& data) override;
	int32 processFloat32(ProcessData& data) override;
	int32 processFloat64(ProcessData& data) override;

private:
	template <class T>
	int32 process(ProcessData& data);
	template <class T>
	int32 upsample(const T* in, T* out, int32 frames);
	template <class T>
	int32 downsampleBelowTwo(const T* in, T* out, int32 frames);
	template <class T>
	int32 downsampleByTwoOrMore(const T* in, T* out, int32 frames);

	double step = 0.0;
	double position = 1.0;
	std::vector<double> previous;
	std::vector<double> pending; // the held-back output of the in-place routine
	std::vector<double> scratch;
	int32 channels = 0;
	bool hasPrevious = false;
	bool prepared = false;
};

} // namespace Morvellan::Resampler
