#include "audioengine/streams/ASampleConverter.h"

#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/kernels/SampleStages.h"
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/AudioStream.h"
#include "audioengine/streams/FastConverters.h"

#include <cstring>

namespace Morvellan {

namespace {

bool ratesDiffer(float a, float b) { return !(a == b); }

// Bytes per stored sample of the packed types the stages handle.
uint64 bytesPerSample(int32 sampleSize) { return sampleSize > 0 ? static_cast<uint64>(sampleSize) / 8u : 0u; }

int32 workTypeOf(int32 sampleSize, int32 sampleFormat)
{
	switch (sampleSize)
	{
	case 24: return 5;
	case 32: return sampleFormat == 2 ? 5 : 6;
	case 64: return 6;
	default: return 2;
	}
}

int32 workBytes(int32 code) { return code == 2 ? 2 : code == 5 ? 4 : 8; }

} // namespace

ASampleConverter::ASampleConverter(bool highQualityFlag) : highQuality(highQualityFlag) {}

ASampleConverter::~ASampleConverter()
{
	ASampleBufferPool& pool = ASampleBufferPool::instance();
	pool.release(interleavedSource);
	pool.release(resampled);
	pool.release(formatConverted);
	pool.release(channelConverted);
	pool.release(gainApplied);
	pool.release(resamplerInput);
	pool.release(resamplerOutput);
	pool.release(swappedSource);
	resampler.reset();
}

void ASampleConverter::setSourceFormat(const AudioStream& stream)
{
	source.sampleRate = stream.getSampleRate();
	source.frameSize = static_cast<int16>(stream.getFrameSize());
	source.sampleSize = static_cast<int16>(stream.getSampleSize());
	source.sampleFormat = stream.getSampleFormat();
	source.byteOrder = static_cast<int16>(stream.getByteOrder());
	source.channels = static_cast<int16>(stream.getChannelCount());
	source.frameFormat = stream.getFrameFormat();
}

void ASampleConverter::setSourceFormat(const AudioAccessor& accessor) { source = accessor.getStreamFormat(); }

void ASampleConverter::setTargetFormat(const AudioStream& stream)
{
	target.sampleRate = stream.getSampleRate();
	target.frameSize = static_cast<int16>(stream.getFrameSize());
	target.sampleSize = static_cast<int16>(stream.getSampleSize());
	target.sampleFormat = stream.getSampleFormat();
	target.byteOrder = static_cast<int16>(stream.getByteOrder());
	target.channels = static_cast<int16>(stream.getChannelCount());
	target.frameFormat = stream.getFrameFormat();
}

void ASampleConverter::setTargetFormat(const AudioAccessor& accessor) { target = accessor.getStreamFormat(); }

bool ASampleConverter::needsConversion() const
{
	return ratesDiffer(source.sampleRate, target.sampleRate) || source.sampleSize != target.sampleSize ||
	       source.frameSize != target.frameSize || source.sampleFormat != target.sampleFormat ||
	       source.frameFormat != target.frameFormat || source.channels != target.channels ||
	       source.byteOrder != target.byteOrder || gain != 1.0f;
}

int32 ASampleConverter::getResamplingQuality() const
{
	return highQuality ? ALSampleRateConverter::getHighQualityLevel() : 0;
}

int32 ASampleConverter::getInputFrameCount(int32 wantedFrames, bool firstBlock) const
{
	return ALSampleRateConverter::getInputFramesFor(wantedFrames, getResamplingQuality(), firstBlock,
	                                                 source.sampleRate, target.sampleRate);
}

int32 ASampleConverter::getOutputFrameCount(int32 sourceFrames) const
{
	return ALSampleRateConverter::convertFrameCount(sourceFrames, source.sampleRate, target.sampleRate);
}

void ASampleConverter::reset()
{
	if (resampler)
		resampler->reset();
}

bool ASampleConverter::acquire(ASampleBuffer& buffer, uint64 bytes)
{
	if (bytes == 0)
		return true;
	if (bytes > 0x7FFFFFFFu)
	{
		// Beyond what the pool serves; a buffer of its own as long as its length can be addressed.
		if (bytes > 0xFFFFFFFFu)
			return false;
		buffer.reserve(static_cast<uint32>(bytes));
	}
	else
		ASampleBufferPool::instance().acquire(buffer, static_cast<int32>(bytes));
	return buffer.data && buffer.length >= bytes;
}

bool ASampleConverter::convert(void* targetData, void* sourceData, uint32& frames, bool flush)
{
	if (useFastConverters)
	{
		if (fastConvertFloat(*this, targetData, sourceData, frames))
			return true;
		if (fastConvertDouble(*this, targetData, sourceData, frames))
			return true;
	}
	return runPipeline(targetData, sourceData, frames, flush);
}

bool ASampleConverter::runPipeline(void* targetData, void* sourceData, uint32& frames, bool flush)
{
	bool rate = ratesDiffer(source.sampleRate, target.sampleRate);
	bool channels = source.channels != target.channels;
	bool format = source.sampleSize != target.sampleSize || source.sampleFormat != target.sampleFormat;
	bool gainFlag = gain != 1.0f;
	const bool ratesKnown = source.sampleRate == source.sampleRate && target.sampleRate == target.sampleRate;

	int32 sourceLayout = source.frameFormat;
	void* current = sourceData;
	if (source.channels == 1)
	{
		if (sourceLayout == Kernels::kFrameChannelBuffers && sourceData)
			current = static_cast<void**>(sourceData)[0];
		sourceLayout = Kernels::kFrameInterleaved;
	}
	int32 targetLayout = target.frameFormat;
	void* out = targetData;
	if (target.channels == 1)
	{
		if (targetLayout == Kernels::kFrameChannelBuffers && targetData)
			out = static_cast<void**>(targetData)[0];
		targetLayout = Kernels::kFrameInterleaved;
	}

	const uint64 sourceSampleBytes = bytesPerSample(source.sampleSize);
	const uint64 targetSampleBytes = bytesPerSample(target.sampleSize);
	const uint64 sourceChannels = source.channels > 0 ? static_cast<uint64>(source.channels) : 0u;
	const uint64 targetChannels = target.channels > 0 ? static_cast<uint64>(target.channels) : 0u;
	int32 byteOrder = source.byteOrder;
	uint64 n = frames;
	bool wroteTarget = false;

	if (rate || channels || format || gainFlag)
	{
		if (sourceLayout != Kernels::kFrameInterleaved &&
		    (rate || channels || sourceLayout == Kernels::kFrameChannelBuffers))
		{
			if (!current || n > INT32_MAX)
				return false;
			if (!acquire(interleavedSource, sourceSampleBytes * sourceChannels * n))
				return false;
			if (!Kernels::convertFrameFormat(current, interleavedSource.data, sourceLayout, Kernels::kFrameInterleaved,
			                                 source.sampleSize, source.channels, static_cast<int32>(n)))
				return false;
			current = interleavedSource.data;
			sourceLayout = Kernels::kFrameInterleaved;
		}
		if (byteOrder != 0)
		{
			// Swap a copy: the caller's buffer is never changed.
			const uint64 samples = sourceChannels * n;
			if (samples > 0xFFFFFFFFu || !current)
				return false;
			if (current != interleavedSource.data)
			{
				const uint64 bytes = samples * sourceSampleBytes;
				if (!acquire(swappedSource, bytes))
					return false;
				if (bytes)
					std::memcpy(swappedSource.data, current, static_cast<size_t>(bytes));
				current = swappedSource.data;
			}
			if (!Kernels::swapByteOrder(current, static_cast<uint32>(samples), source.sampleSize))
				return false;
			byteOrder = 0;
		}
	}
	const bool layout = sourceLayout != targetLayout;

	auto nothingAfter = [&](bool r, bool c, bool f, bool g) { return !r && !c && !f && !g && !layout; };

	// Early resampling: in the source format when it shrinks the block, or before a change to 24 bits.
	if (rate && ratesKnown &&
	    (source.sampleRate > target.sampleRate || (target.sampleSize == 24 && source.sampleSize != 24)))
	{
		prepareResampler(true);
		void* dest = out;
		const bool direct = nothingAfter(false, channels, format, gainFlag);
		if (!direct)
		{
			const uint64 maxFrames = static_cast<uint64>(resampler->getMaxOutputFrames(static_cast<int32>(n)) + 16);
			if (!acquire(resampled, maxFrames * sourceChannels * sourceSampleBytes))
				return false;
			dest = resampled.data;
		}
		uint32 count = static_cast<uint32>(n);
		if (!resample(current, dest, count, true, flush))
			return false;
		frames = count;
		n = count;
		rate = false;
		current = dest;
		wroteTarget = direct;
	}
	if (format)
	{
		format = false;
		void* dest = out;
		const bool direct = nothingAfter(rate, channels, false, gainFlag);
		if (!direct)
		{
			if (!acquire(formatConverted, targetSampleBytes * n * sourceChannels))
				return false;
			dest = formatConverted.data;
		}
		const uint64 samples = sourceChannels * n;
		if (samples > 0xFFFFFFFFu || !current || !dest)
			return false;
		if (!convertSampleFormat(current, dest, static_cast<uint32>(samples)))
			return false;
		current = dest;
		wroteTarget = direct;
	}
	if (channels)
	{
		channels = false;
		void* dest = out;
		const bool direct = nothingAfter(rate, false, false, gainFlag);
		if (!direct)
		{
			if (!acquire(channelConverted, targetSampleBytes * targetChannels * n))
				return false;
			dest = channelConverted.data;
		}
		if (n > 0xFFFFFFFFu || !current || !dest)
			return false;
		if (!convertChannelCount(current, dest, static_cast<uint32>(n)))
			return false;
		current = dest;
		wroteTarget = direct;
	}
	if (gainFlag)
	{
		gainFlag = false;
		void* dest = out;
		const bool direct = nothingAfter(rate, false, false, false);
		if (!direct)
		{
			if (!acquire(gainApplied, targetSampleBytes * targetChannels * n))
				return false;
			dest = gainApplied.data;
		}
		const uint64 samples = targetChannels * n;
		if (samples > INT32_MAX || !current || !dest)
			return false;
		if (!Kernels::applyGain(current, dest, target.sampleSize, target.sampleFormat, static_cast<int32>(samples),
		                        gain))
			return false;
		current = dest;
		wroteTarget = direct;
	}
	if (rate && ratesKnown && target.sampleRate > source.sampleRate)
	{
		prepareResampler(false);
		void* dest = out;
		const bool direct = !layout;
		if (!direct)
		{
			const uint64 maxFrames = static_cast<uint64>(resampler->getMaxOutputFrames(static_cast<int32>(n)) + 16);
			if (!acquire(resampled, maxFrames * targetChannels * targetSampleBytes))
				return false;
			dest = resampled.data;
		}
		uint32 count = static_cast<uint32>(n);
		if (!resample(current, dest, count, false, flush))
			return false;
		frames = count;
		n = count;
		rate = false;
		current = dest;
		wroteTarget = direct;
	}
	if (layout)
	{
		if (!current || !targetData || n > INT32_MAX)
			return false;
		if (!Kernels::convertFrameFormat(current, out, sourceLayout, targetLayout, target.sampleSize, target.channels,
		                                 static_cast<int32>(n)))
			return false;
		wroteTarget = true;
	}
	if (!wroteTarget)
	{
		// A plain copy: both sides must hold the same bytes per frame, or the copy would read past the
		// source or leave part of the target unwritten.
		if (!rate && source.frameSize != target.frameSize)
			return false;
		if (targetChannels > 0)
		{
			if (targetLayout == Kernels::kFrameChannelBuffers)
			{
				const uint64 bytes = n * (static_cast<uint64>(target.frameSize) / targetChannels);
				void* const* sourceChannelsData = static_cast<void* const*>(current);
				void* const* targetChannelsData = static_cast<void* const*>(targetData);
				if (!sourceChannelsData || !targetChannelsData)
					return false;
				if (current == sourceData)
				{
					for (uint64 c = 0; c < targetChannels; ++c)
						std::memmove(targetChannelsData[c], sourceChannelsData[c], static_cast<size_t>(bytes));
				}
				else
					return false;
			}
			else
			{
				const uint64 bytes = n * static_cast<uint64>(target.frameSize > 0 ? target.frameSize : 0);
				if (bytes && (!current || !out))
					return false;
				if (bytes && current != out)
					std::memmove(out, current, static_cast<size_t>(bytes));
			}
		}
	}
	if ((byteOrder != 0) == (target.byteOrder != 0))
		return true;
	const uint64 samples = targetChannels * n;
	if (samples > 0xFFFFFFFFu)
		return false;
	if (targetLayout == Kernels::kFrameChannelBuffers)
		return Kernels::swapByteOrderPerChannel(static_cast<void* const*>(targetData), target.channels,
		                                        static_cast<uint32>(n), target.sampleSize);
	return Kernels::swapByteOrder(out, static_cast<uint32>(samples), target.sampleSize);
}

bool ASampleConverter::prepareResampler(bool sourceSide)
{
	const StreamFormat& side = sourceSide ? source : target;
	const int32 workType = workTypeOf(side.sampleSize, side.sampleFormat);
	// A converter built for another channel count or work type would read the block wrongly.
	if (resampler && (resamplerChannels != side.channels || resamplerWorkType != workType))
		resampler.reset();
	if (!resampler)
	{
		resampler = std::make_unique<ALSampleRateConverter>(side.channels, workType, getResamplingQuality(),
		                                                    static_cast<double>(source.sampleRate),
		                                                    static_cast<double>(target.sampleRate));
		resamplerChannels = side.channels;
		resamplerWorkType = workType;
	}
	const double from = source.sampleRate;
	const double to = target.sampleRate;
	if (!(resampler->getSourceRate() == from) || !(resampler->getDestinationRate() == to))
		resampler->setSampleRates(from, to);
	if (!resampler->isPrepared())
		resampler->prepare();
	return true;
}

bool ASampleConverter::resample(const void* input, void* output, uint32& frames, bool sourceSide, bool flush)
{
	if (!resampler)
		return false;
	const StreamFormat& side = sourceSide ? source : target;
	const int32 c = side.channels > 0 ? side.channels : 0;
	if (frames > INT32_MAX)
		return false;
	const int32 n = static_cast<int32>(frames);
	const uint64 samples = static_cast<uint64>(n) * static_cast<uint64>(c);
	if (samples > INT32_MAX)
		return false;
	const int32 code = workTypeOf(side.sampleSize, side.sampleFormat);
	const uint64 bytes = static_cast<uint64>(workBytes(code));
	auto prepareScratch = [&]() {
		const uint64 outFrames = static_cast<uint64>(resampler->getMaxOutputFrames(n)) + 16u;
		return acquire(resamplerInput, samples * bytes) && acquire(resamplerOutput, outFrames * c * bytes);
	};
	int32 produced = 0;
	switch (side.sampleSize)
	{
	case 8:
	{
		if (side.sampleFormat != 0 && side.sampleFormat != 1)
			return false;
		if (!prepareScratch())
			return false;
		const uint8* in = static_cast<const uint8*>(input);
		int16* wide = static_cast<int16*>(resamplerInput.data);
		const uint16 flip = side.sampleFormat == 0 ? 0x8000u : 0u;
		for (uint64 i = 0; i < samples; ++i)
			wide[i] = static_cast<int16>(static_cast<uint16>((uint16(in[i]) << 8) ^ flip));
		produced = resampler->processInt16(wide, resamplerOutput.data, n, flush);
		const int16* result = static_cast<const int16*>(resamplerOutput.data);
		uint8* out = static_cast<uint8*>(output);
		const uint8 flipByte = side.sampleFormat == 0 ? 0x80u : 0u;
		for (uint64 i = 0; i < static_cast<uint64>(produced) * c; ++i)
			out[i] = static_cast<uint8>((static_cast<uint16>(result[i]) >> 8) ^ flipByte);
		break;
	}
	case 16: produced = resampler->processInt16(input, output, n, flush); break;
	case 24:
	{
		if (!prepareScratch())
			return false;
		float* in = static_cast<float*>(resamplerInput.data);
		Kernels::convertInt24ToFloat(input, in, static_cast<int32>(samples), 1.0f);
		produced = resampler->processFloat32(in, resamplerOutput.data, n, flush);
		Kernels::convertFloatToInt24(static_cast<float*>(resamplerOutput.data), output, produced * c, false, 1.0f);
		break;
	}
	case 32:
		if (side.sampleFormat == 2)
			produced = resampler->processFloat32(input, output, n, flush);
		else if (side.sampleFormat == 1)
		{
			if (!prepareScratch())
				return false;
			double* in = static_cast<double*>(resamplerInput.data);
			Kernels::convertInt32ToDouble(input, in, static_cast<int32>(samples), 0, 1.0f);
			produced = resampler->processFloat64(in, resamplerOutput.data, n, flush);
			Kernels::convertDoubleToInt32(static_cast<double*>(resamplerOutput.data), output, produced * c, false, 0,
			                              1.0f);
		}
		else
			return false;
		break;
	case 64:
		if (side.sampleFormat != 2)
			return false;
		produced = resampler->processFloat64(input, output, n, flush);
		break;
	default: return false;
	}
	frames = static_cast<uint32>(produced > 0 ? produced : 0);
	return true;
}

} // namespace Morvellan
