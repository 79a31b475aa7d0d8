#include "audioengine/streams/Resampler.h"

#include "audioengine/streams/LegacyHighQuality.h"
#include "audioengine/streams/LegacyLowQuality.h"
#include "audioengine/streams/SOXResamplerHQ.h"

#include <climits>
#include <cmath>

namespace Morvellan {

namespace Resampler {
static bool highQualityAvailable() { return SOXRDynLibrary::instance().isAvailable(); }
static IResampler* createLegacyHighQuality() { return new LegacyHighQuality(); }
static IResampler* createHighQuality(int32 code) { return SOXResamplerHQ::create(code, true); }
} // namespace Resampler

namespace {
int32 saturate(double value)
{
	if (!(value == value))
		return 0;
	if (value >= 2147483647.0)
		return INT32_MAX;
	if (value <= -2147483648.0)
		return INT32_MIN;
	return static_cast<int32>(value);
}
} // namespace

ALSampleRateConverter::ALSampleRateConverter(int32 numChannels, int32 code, int32 qualityLevel, double source,
                                             double destination)
	: sampleFormatCode(code), quality(qualityLevel)
{
	switch (qualityLevel)
	{
	case 0:
		resampler = new Resampler::LegacyLowQuality();
		break;
	case 1:
		resampler = Resampler::createLegacyHighQuality();
		break;
	case 2:
		resampler = Resampler::createHighQuality(code);
		if (!resampler)
		{
			quality = 1;
			resampler = Resampler::createLegacyHighQuality();
		}
		break;
	default:
		break;
	}
	setSampleRates(source, destination);
	setNumChannels(numChannels);
}

ALSampleRateConverter::~ALSampleRateConverter() { delete resampler; }

void ALSampleRateConverter::setSampleRates(double source, double destination)
{
	if (source != sourceRate)
	{
		sourceRate = source;
		destinationRate = destination;
	}
	else if (destination != destinationRate)
		destinationRate = destination;
	else
		return;
	if (sourceRate == 0.0 || destinationRate == 0.0)
	{
		ratio = 0.0;
		return;
	}
	double r = destinationRate / sourceRate;
	if (r > 100.0 || r < 0.01 || !(r == r))
		r = 0.0;
	const double before = ratio;
	ratio = r;
	if (r != 0.0 && r != before && resampler)
		resampler->setSampleRates(sourceRate, destinationRate);
}

void ALSampleRateConverter::setNumChannels(int32 numChannels)
{
	if (numChannels == channels)
		return;
	if (resampler)
		resampler->setNumChannels(numChannels);
	channels = numChannels;
}

bool ALSampleRateConverter::prepare() { return resampler && resampler->prepare(); }
bool ALSampleRateConverter::isPrepared() { return resampler && resampler->isPrepared(); }
bool ALSampleRateConverter::reset() { return resampler && resampler->reset(); }

int32 ALSampleRateConverter::process(Entry entry, const void* input, void* output, int32 numFrames, bool flush)
{
	if (!resampler || !(ratio > 0.0) || channels < 1)
		return 0;
	Resampler::ProcessData data;
	data.input = input;
	data.output = output;
	data.numFrames = numFrames;
	data.flush = flush;
	return (resampler->*entry)(data);
}

int32 ALSampleRateConverter::processInt16(const void* input, void* output, int32 numFrames, bool flush)
{
	return process(&Resampler::IResampler::processInt16, input, output, numFrames, flush);
}

int32 ALSampleRateConverter::processFloat32(const void* input, void* output, int32 numFrames, bool flush)
{
	return process(&Resampler::IResampler::processFloat32, input, output, numFrames, flush);
}

int32 ALSampleRateConverter::processFloat64(const void* input, void* output, int32 numFrames, bool flush)
{
	return process(&Resampler::IResampler::processFloat64, input, output, numFrames, flush);
}

int32 ALSampleRateConverter::getMaxOutputFrames(int32 numFrames) const
{
	return getMaxOutputFrames(numFrames, quality, sourceRate, destinationRate);
}

int32 ALSampleRateConverter::getMaxOutputFrames(int32 numFrames, int32 qualityLevel, double source,
                                                double destination)
{
	const double r = destination / source;
	if (qualityLevel == 2)
		return saturate(std::ceil(r) * (static_cast<double>(numFrames) + 2048.0) + 32.0);
	if (qualityLevel == 1)
		return saturate(r * (static_cast<double>(numFrames) + 64.0) + 20.0);
	return saturate(r * static_cast<double>(numFrames) + 16.0);
}

int32 ALSampleRateConverter::getInputFramesFor(int32 numOutputFrames, int32 qualityLevel, bool includeLatency,
                                               double source, double destination)
{
	if (source == destination)
		return numOutputFrames;
	int64 latency = 0;
	if (qualityLevel == 2 && includeLatency && Resampler::highQualityAvailable())
		latency = static_cast<int64>(std::ceil(destination / source)) * 2048;
	const double wanted = static_cast<double>(numOutputFrames + latency);
	double k = std::ceil(wanted * (source / destination));
	if (!(k == k) || k > 2147483647.0 || k < -2147483648.0)
		return 0;
	while (std::floor(k * (destination / source)) > wanted)
		k -= 1.0;
	return static_cast<int32>(k);
}

int32 ALSampleRateConverter::convertFrameCount(int32 numFrames, double source, double destination)
{
	return saturate(static_cast<double>(numFrames) * (destination / source));
}

int64 ALSampleRateConverter::convertFrameCount64(int64 numFrames, double source, double destination)
{
	const double value = static_cast<double>(numFrames) * (destination / source);
	if (!(value == value))
		return 0;
	if (value >= 9.2e18)
		return INT64_MAX;
	if (value <= -9.2e18)
		return INT64_MIN;
	return static_cast<int64>(value);
}

int32 ALSampleRateConverter::getHighQualityLevel() { return 1 + (Resampler::highQualityAvailable() ? 1 : 0); }

} // namespace Morvellan
