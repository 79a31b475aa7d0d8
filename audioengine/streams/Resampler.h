// The resampler interface, the block record passed through it, and the sample-rate converter that owns
// one resampler chosen by quality.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {
namespace Resampler {

struct ProcessData
{
	const void* input = nullptr;
	void* output = nullptr;
	int32 numFrames = 0;
	bool flush = false;
};

template <class T>
class Adapter
{
};

class IResampler : public Adapter<IResampler>
{
public:
	virtual ~IResampler() = default;
	virtual bool setSampleRates(double source, double destination) = 0;
	virtual bool setNumChannels(int32 channels) = 0;
	virtual bool prepare() = 0;
	virtual bool isPrepared() = 0;
	virtual bool reset() = 0;
	virtual int32 processInt16(ProcessData& data) = 0;
	virtual int32 processFloat32(ProcessData& data) = 0;
	virtual int32 processFloat64(ProcessData& data) = 0;
};

} // namespace Resampler

class ALSampleRateConverter
{
public:
	ALSampleRateConverter(int32 channels, int32 sampleFormatCode, int32 quality, double sourceRate,
	                      double destinationRate);
	virtual ~ALSampleRateConverter();
	ALSampleRateConverter(const ALSampleRateConverter&) = delete;
	ALSampleRateConverter& operator=(const ALSampleRateConverter&) = delete;

	void setSampleRates(double source, double destination);
	void setNumChannels(int32 channels);
	bool prepare();
	bool isPrepared();
	bool reset();
	int32 processInt16(const void* input, void* output, int32 numFrames, bool flush);
	int32 processFloat32(const void* input, void* output, int32 numFrames, bool flush);
	int32 processFloat64(const void* input, void* output, int32 numFrames, bool flush);
	int32 getMaxOutputFrames(int32 numFrames) const;

	double getSourceRate() const { return sourceRate; }
	double getDestinationRate() const { return destinationRate; }
	double getRatio() const { return ratio; }
	int32 getQuality() const { return quality; }
	int32 getNumChannels() const { return channels; }
	int32 getSampleFormatCode() const { return sampleFormatCode; }
	Resampler::IResampler* getResampler() const { return resampler; }

	static int32 getMaxOutputFrames(int32 numFrames, int32 quality, double source, double destination);
	static int32 getInputFramesFor(int32 numOutputFrames, int32 quality, bool includeLatency, double source,
	                               double destination);
	static int32 convertFrameCount(int32 numFrames, double source, double destination);
	// 64-bit form of the frame count conversion, for stream lengths.
	static int64 convertFrameCount64(int64 numFrames, double source, double destination);
	static int32 getHighQualityLevel();

private:
	using Entry = int32 (Resampler::IResampler::*)(Resampler::ProcessData&);
	int32 process(Entry entry, const void* input, void* output, int32 numFrames, bool flush);

	double sourceRate = 0.0;
	double destinationRate = 0.0;
	double ratio = 0.0;
	int32 sampleFormatCode = 0;
	int32 channels = 0;
	int32 quality = 0;
	Resampler::IResampler* resampler = nullptr;
};

} // namespace Morvellan
