// The conversion context of an accessor: the source and target formats, the gain, the sample-rate
// converter and the scratch buffers that carry one block from the source format to the target format.
#pragma once

#include "audioengine/streams/ASampleBuffer.h"
#include "audioengine/streams/Resampler.h"

#include <memory>

namespace Morvellan {

class AudioStream;
class AudioAccessor;

class ASampleConverter
{
public:
	struct StreamFormat
	{
		float sampleRate = 0.0f;
		int16 frameSize = 0;
		int16 sampleSize = 0;
		int16 byteOrder = 0;
		int16 channels = 0;
		int32 sampleFormat = 0;
		int32 frameFormat = 0;
	};

	explicit ASampleConverter(bool highQuality);
	~ASampleConverter();
	ASampleConverter(const ASampleConverter&) = delete;
	ASampleConverter& operator=(const ASampleConverter&) = delete;

	void setSourceFormat(const AudioStream& stream);
	void setSourceFormat(const AudioAccessor& accessor);
	void setSourceFormat(const StreamFormat& format) { source = format; }
	void setTargetFormat(const AudioStream& stream);
	void setTargetFormat(const AudioAccessor& accessor);
	void setTargetFormat(const StreamFormat& format) { target = format; }
	void setGain(float value) { gain = value; }

	const StreamFormat& getSourceFormat() const { return source; }
	const StreamFormat& getTargetFormat() const { return target; }
	float getGain() const { return gain; }

	// Converts frames source frames into target; frames then holds the frames produced. With frame
	// format 2 the pointers are arrays of channel pointers.
	bool convert(void* targetData, void* sourceData, uint32& frames, bool flush);
	bool needsConversion() const;
	int32 getInputFrameCount(int32 wantedFrames, bool firstBlock) const;
	int32 getOutputFrameCount(int32 sourceFrames) const;
	void reset();
	void setUseFastConverters(bool state) { useFastConverters = state; }

	// The single stages; each reads the formats from the context.
	bool convertSampleFormat(const void* input, void* output, uint32 count);
	bool convertChannelCount(const void* input, void* output, uint32 frames);
	bool prepareResampler(bool sourceSide);
	bool resample(const void* input, void* output, uint32& frames, bool sourceSide, bool flush);

	ALSampleRateConverter* getResampler() const { return resampler.get(); }
	int32 getResamplingQuality() const;

private:
	bool runPipeline(void* targetData, void* sourceData, uint32& frames, bool flush);
	// Makes sure a scratch buffer holds bytes; false when that cannot be addressed or had.
	static bool acquire(ASampleBuffer& buffer, uint64 bytes);

	StreamFormat source;
	StreamFormat target;
	float gain = 1.0f;
	std::unique_ptr<ALSampleRateConverter> resampler;
	ASampleBuffer interleavedSource;
	ASampleBuffer resampled;
	ASampleBuffer formatConverted;
	ASampleBuffer channelConverted;
	ASampleBuffer gainApplied;
	ASampleBuffer resamplerInput;
	ASampleBuffer resamplerOutput;
	ASampleBuffer swappedSource;
	bool useFastConverters = true;
	bool highQuality = false;
	// The channel count and work type the converter was built for.
	int32 resamplerChannels = 0;
	int32 resamplerWorkType = 0;
};

} // namespace Morvellan
