#include "audioengine/streams/AudioAccessor.h"

#include "audioengine/kernels/SampleStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Morvellan {

namespace {

constexpr int32 kStackChannels = 26;

struct PooledBuffer
{
	ASampleBuffer buffer;
	~PooledBuffer() { ASampleBufferPool::instance().release(buffer); }
	// False when the memory cannot be had or addressed.
	bool acquire(uint64 bytes)
	{
		if (bytes == 0 || bytes > 0x7FFFFFFFu)
			return false;
		ASampleBufferPool::instance().acquire(buffer, static_cast<int32>(bytes));
		return buffer.data && buffer.length >= bytes;
	}
};

int64 truncToInt64(double value)
{
	if (!(value == value))
		return 0;
	if (value >= 9.2e18)
		return INT64_MAX;
	if (value <= -9.2e18)
		return INT64_MIN;
	return static_cast<int64>(value);
}

} // namespace

AudioAccessor::AudioAccessor(AudioStream* stream, int32 openMode, bool highQualityFlag)
	: ownsAccessStream(true), highQuality(highQualityFlag)
{
	if (!stream)
		return;
	if ((openMode & kAudioOpenWrite) && stream->isWriteProtected())
		return;
	accessStream = stream->openAccessStream(openMode);
	if (accessStream)
	{
		if (accessStream->stream)
			accessStream->stream->addRef();
		adoptStreamFormat();
	}
}

AudioAccessor::AudioAccessor(AudioAccessStream* access, bool highQualityFlag, bool owns)
	: accessStream(access), ownsAccessStream(owns), highQuality(highQualityFlag)
{
	if (accessStream && accessStream->stream)
		accessStream->stream->addRef();
	adoptStreamFormat();
}

AudioAccessor::~AudioAccessor()
{
	AudioStream* stream = nullptr;
	if (accessStream)
	{
		stream = accessStream->stream;
		if (ownsAccessStream)
		{
			accessStream->finish();
			accessStream->release();
		}
		accessStream = nullptr;
	}
	if (stream)
		stream->release();
	ASampleBufferPool::instance().release(staging);
	context.reset();
}

CmObject* AudioAccessor::clone() const
{
	auto* copy = new AudioAccessor(getStream(), kAudioOpenRead, highQuality);
	copy->position = position;
	copy->sampleRate = sampleRate;
	copy->gain = gain;
	copy->sampleFormat = sampleFormat;
	copy->frameFormat = frameFormat;
	copy->sampleSize = sampleSize;
	copy->frameSize = frameSize;
	copy->channelCount = channelCount;
	copy->byteOrder = byteOrder;
	copy->firstRead = firstRead;
	return copy;
}

bool AudioAccessor::isConsistent() const
{
	if (channelCount <= 0)
		return true;
	return (sampleSize / 8) * channelCount <= frameSize && (frameSize / channelCount) * 8 <= sampleSize;
}

void AudioAccessor::channelCountRepair()
{
	if (!isConsistent())
		frameSize = static_cast<int16>(channelCount * ((sampleSize + 7) / 8));
}

void AudioAccessor::adoptStreamFormat()
{
	AudioStream* stream = getStream();
	if (!accessStream || !stream)
		return;
	sampleRate = stream->getSampleRate();
	frameSize = static_cast<int16>(stream->getFrameSize());
	sampleSize = static_cast<int16>(stream->getSampleSize());
	sampleFormat = stream->getSampleFormat();
	frameFormat = stream->getFrameFormat();
	const int32 channels = stream->getChannelCount();
	if (channels > 0)
	{
		channelCount = static_cast<int16>(channels);
		channelCountRepair();
	}
	byteOrder = 0;
	gain = 1.0f;
}

bool AudioAccessor::ratesEqual() const
{
	AudioStream* stream = getStream();
	return stream && stream->getSampleRate() == sampleRate;
}

int64 AudioAccessor::getFrameCount() const
{
	AudioStream* stream = getStream();
	if (!accessStream || !stream)
		return 0;
	const int64 frames = stream->getFrameCount();
	if (stream->getSampleRate() == sampleRate)
		return frames;
	return ALSampleRateConverter::convertFrameCount64(frames, stream->getSampleRate(), sampleRate);
}

bool AudioAccessor::setSampleRate(float rate)
{
	sampleRate = rate;
	return true;
}

bool AudioAccessor::setFrameFormat(int32 format)
{
	frameFormat = format;
	return true;
}

bool AudioAccessor::setFrameSize(int32 size)
{
	frameSize = static_cast<int16>(size);
	if (!isConsistent())
		sampleSize = static_cast<int16>((frameSize * 8) / channelCount);
	return true;
}

bool AudioAccessor::setSampleSize(int32 size)
{
	sampleSize = static_cast<int16>(size);
	channelCountRepair();
	return true;
}

bool AudioAccessor::setSampleFormat(int32 format)
{
	sampleFormat = format;
	return true;
}

bool AudioAccessor::setChannelCount(int32 count)
{
	if (count <= 0)
		return false;
	channelCount = static_cast<int16>(count);
	channelCountRepair();
	return true;
}

int32 AudioAccessor::getFormatCode() const { return SampleFormatInfo::byFormat(sampleFormat, sampleSize).code; }

bool AudioAccessor::setFormatCode(int32 code)
{
	const SampleFormatInfo& info = SampleFormatInfo::byCode(code);
	setSampleSize(info.sampleSize);
	setSampleFormat(info.sampleFormat);
	return true;
}

void AudioAccessor::setFormatFrom(const AudioAccessor* other)
{
	if (!other)
		return;
	sampleRate = other->getSampleRate();
	frameSize = static_cast<int16>(other->getFrameSize());
	sampleSize = static_cast<int16>(other->getSampleSize());
	sampleFormat = other->getSampleFormat();
	frameFormat = other->getFrameFormat();
	if (other->getChannelCount() > 0)
	{
		channelCount = static_cast<int16>(other->getChannelCount());
		channelCountRepair();
	}
	byteOrder = static_cast<int16>(other->getByteOrder());
}

void AudioAccessor::setFormatFromStream(const AudioStream* stream, bool withByteOrder)
{
	if (!stream)
		return;
	sampleRate = stream->getSampleRate();
	frameSize = static_cast<int16>(stream->getFrameSize());
	sampleSize = static_cast<int16>(stream->getSampleSize());
	sampleFormat = stream->getSampleFormat();
	frameFormat = stream->getFrameFormat();
	if (stream->getChannelCount() > 0)
	{
		channelCount = static_cast<int16>(stream->getChannelCount());
		channelCountRepair();
	}
	byteOrder = withByteOrder ? static_cast<int16>(stream->getByteOrder()) : int16(0);
}

void AudioAccessor::setAudioFormat(const AudioFormat& format, int32 layout)
{
	sampleRate = format.rate;
	sampleSize = format.sampleSize;
	frameSize = static_cast<int16>(format.channels * format.sampleSize / 8);
	sampleFormat = format.getSampleFormat();
	frameFormat = layout;
	if (format.channels > 0)
	{
		channelCount = format.channels;
		channelCountRepair();
	}
	byteOrder = 0;
}

void AudioAccessor::repairFormat(int32 mode)
{
	if (isConsistent())
		return;
	if (mode == 1)
		sampleSize = static_cast<int16>((frameSize * 8) / channelCount);
	else if (mode == 0)
		frameSize = static_cast<int16>(channelCount * ((sampleSize + 7) / 8));
}

void AudioAccessor::resetConversion()
{
	if (context)
		context->reset();
}

ASampleConverter::StreamFormat AudioAccessor::getStreamFormat() const
{
	ASampleConverter::StreamFormat format;
	format.sampleRate = sampleRate;
	format.frameSize = frameSize;
	format.sampleSize = sampleSize;
	format.sampleFormat = sampleFormat;
	format.byteOrder = byteOrder;
	format.channels = channelCount;
	format.frameFormat = frameFormat;
	return format;
}

bool AudioAccessor::needsConversion() const
{
	AudioStream* stream = getStream();
	if (!accessStream || !stream)
		return false;
	return !(stream->getSampleRate() == sampleRate) || stream->getSampleSize() != sampleSize ||
	       stream->getFrameSize() != frameSize || stream->getSampleFormat() != sampleFormat ||
	       stream->getFrameFormat() != frameFormat || stream->getChannelCount() != channelCount ||
	       stream->getByteOrder() != byteOrder || gain != 1.0f;
}

int64 AudioAccessor::seek(int64 target)
{
	AudioStream* stream = getStream();
	if (!accessStream || !stream || sampleRate == 0.0f)
		return kAudioPositionInvalid;
	carryFrames = 0;
	if (stream->getSampleRate() == sampleRate)
	{
		position = target;
		return target;
	}
	const double r = static_cast<double>(stream->getSampleRate() / sampleRate);
	position = truncToInt64(static_cast<double>(target) * r);
	return truncToInt64(static_cast<double>(position) / r);
}

int64 AudioAccessor::getPosition() const
{
	AudioStream* stream = getStream();
	if (!accessStream || !stream)
		return kAudioPositionInvalid;
	if (stream->getSampleRate() == sampleRate || sampleRate == 0.0f)
		return position;
	const double r = static_cast<double>(stream->getSampleRate() / sampleRate);
	return truncToInt64(static_cast<double>(position) / r);
}

bool AudioAccessor::ensureContext()
{
	if (!context)
		context = std::make_unique<ASampleConverter>(highQuality);
	return getStream() != nullptr;
}

void** AudioAccessor::channelPointers(ASampleBuffer& buffer, int32 channels, int32 sampleBytes, int64 frames)
{
	if (channels <= 0)
		return nullptr;
	if (pointerArray.size() < static_cast<size_t>(std::max(channels, kStackChannels)))
		pointerArray.resize(static_cast<size_t>(std::max(channels, kStackChannels)));
	uint8* base = static_cast<uint8*>(buffer.data);
	for (int32 c = 0; c < channels; ++c)
		pointerArray[static_cast<size_t>(c)] = base + static_cast<size_t>(c) * static_cast<size_t>(sampleBytes) *
		                                                  static_cast<size_t>(frames);
	return pointerArray.data();
}

int32 AudioAccessor::read(int32 frames, void* data)
{
	if (frames <= 0 || !accessStream)
		return kAudioResultFailed;
	const int64 landed = accessStream->seek(position);
	if (landed != position)
		return landed == static_cast<int64>(kAudioResultSeekFailed) ? kAudioResultSeekFailed : kAudioResultFailed;
	if (!needsConversion())
	{
		const int32 n = accessStream->read(frames, data);
		if (n > 0)
			position += n;
		return n;
	}
	if (!ensureContext())
		return kAudioResultFailed;
	AudioStream* stream = getStream();
	context->setSourceFormat(*stream);
	context->setTargetFormat(*this);
	context->setGain(gain);
	if (!ratesEqual())
		return readResampled(frames, data);

	const int32 inFrames = context->getInputFrameCount(frames, firstRead);
	firstRead = false;
	if (inFrames <= 0)
		return 0;
	PooledBuffer temp;
	if (!temp.acquire(static_cast<uint64>(std::max(stream->getFrameSize(), 0)) * static_cast<uint64>(inFrames)))
		return kAudioResultFailed;
	void* argument = temp.buffer.data;
	if (stream->getFrameFormat() == kFrameChannelBuffers)
		argument = channelPointers(temp.buffer, context->getSourceFormat().channels, stream->getSampleSize() / 8,
		                           inFrames);
	const int32 n = accessStream->read(inFrames, argument);
	if (n < 0)
		return n;
	uint32 count = static_cast<uint32>(n);
	if (!context->convert(data, argument, count, false))
		return kAudioResultFailed;
	if (n != 0)
		position += n;
	return static_cast<int32>(count);
}

int32 AudioAccessor::deliverCarry(int32 count, void* data, int32 offset, int32 total)
{
	// The staging block is interleaved in the caller's sample type; hand count frames to the caller's
	// layout at the frame offset.
	const int32 channels = channelCount;
	const size_t sampleBytes = static_cast<size_t>(std::max(sampleSize / 8, 0));
	const size_t frameBytes = sampleBytes * static_cast<size_t>(std::max(channels, int32(0)));
	const uint8* from = static_cast<const uint8*>(staging.data);
	if (count <= 0 || frameBytes == 0 || !data)
		return 0;
	if (frameFormat == kFrameInterleaved || channels == 1)
	{
		uint8* to = static_cast<uint8*>(frameFormat == kFrameChannelBuffers ? static_cast<void**>(data)[0] : data);
		const size_t stride = frameFormat == kFrameInterleaved ? static_cast<size_t>(frameSize) : sampleBytes;
		if (stride == frameBytes)
			std::memcpy(to + static_cast<size_t>(offset) * stride, from, static_cast<size_t>(count) * frameBytes);
		else
		{
			for (int32 f = 0; f < count; ++f)
				std::memcpy(to + static_cast<size_t>(offset + f) * stride, from + static_cast<size_t>(f) * frameBytes,
				            frameBytes);
		}
		return count;
	}
	for (int32 c = 0; c < channels; ++c)
	{
		uint8* plane = frameFormat == kFrameChannelBuffers
		                   ? static_cast<uint8*>(static_cast<void**>(data)[c])
		                   : static_cast<uint8*>(data) + static_cast<size_t>(c) * static_cast<size_t>(total) * sampleBytes;
		for (int32 f = 0; f < count; ++f)
		{
			const uint8* sample = from + static_cast<size_t>(f) * frameBytes + static_cast<size_t>(c) * sampleBytes;
			uint8* to = plane ? plane + static_cast<size_t>(offset + f) * sampleBytes : nullptr;
			if (!plane)
				return 0;
			std::memcpy(to, sample, sampleBytes);
		}
	}
	return count;
}

int32 AudioAccessor::readResampled(int32 frames, void* data)
{
	AudioStream* stream = getStream();
	const size_t frameBytes =
		static_cast<size_t>(std::max(sampleSize / 8, 0)) * static_cast<size_t>(std::max(channelCount, int16(0)));
	int32 delivered = 0;
	if (carryFrames > 0)
	{
		const int32 n = static_cast<int32>(std::min<int64>(carryFrames, frames));
		deliverCarry(n, data, 0, frames);
		carryFrames -= n;
		if (carryFrames > 0)
			std::memmove(staging.data, static_cast<uint8*>(staging.data) + static_cast<size_t>(n) * frameBytes,
			             static_cast<size_t>(carryFrames) * frameBytes);
		delivered = n;
		if (delivered == frames)
			return delivered;
	}
	const int32 wanted = frames - delivered;
	const int32 inFrames = context->getInputFrameCount(wanted, firstRead);
	const bool first = firstRead;
	firstRead = false;
	if (inFrames <= 0)
		return delivered;
	PooledBuffer temp;
	if (!temp.acquire(static_cast<uint64>(std::max(stream->getFrameSize(), 0)) * static_cast<uint64>(inFrames)))
		return delivered > 0 ? delivered : kAudioResultFailed;
	void* argument = temp.buffer.data;
	if (stream->getFrameFormat() == kFrameChannelBuffers)
		argument = channelPointers(temp.buffer, context->getSourceFormat().channels, stream->getSampleSize() / 8,
		                           inFrames);
	const int32 n = accessStream->read(inFrames, argument);
	if (n < 0)
		return delivered > 0 ? delivered : n;
	const bool flush = accessStream->getPosition() >= stream->getFrameCount() && n < inFrames && first;

	// The interleaved block holds every frame the resampler can give for n input frames.
	ASampleConverter::StreamFormat target = getStreamFormat();
	target.frameFormat = kFrameInterleaved;
	target.frameSize = static_cast<int16>(frameBytes);
	context->setTargetFormat(target);
	const int64 maxFrames = static_cast<int64>(ALSampleRateConverter::getMaxOutputFrames(
								std::max(n, 0), 2, stream->getSampleRate(), sampleRate)) +
	                        16;
	const uint64 bytes = static_cast<uint64>(maxFrames) * frameBytes;
	if (bytes == 0 || bytes > 0x7FFFFFFFu)
		return delivered > 0 ? delivered : kAudioResultFailed;
	ASampleBufferPool::instance().acquire(staging, static_cast<int32>(bytes));
	if (!staging.data || staging.length < bytes)
		return delivered > 0 ? delivered : kAudioResultFailed;
	uint32 count = static_cast<uint32>(n);
	if (!context->convert(staging.data, argument, count, flush))
		return delivered > 0 ? delivered : kAudioResultFailed;
	if (n != 0)
		position += n;
	const int32 m = static_cast<int32>(std::min<int64>(count, wanted));
	deliverCarry(m, data, delivered, frames);
	carryFrames = static_cast<int64>(count) - m;
	if (carryFrames > 0)
		std::memmove(staging.data, static_cast<uint8*>(staging.data) + static_cast<size_t>(m) * frameBytes,
		             static_cast<size_t>(carryFrames) * frameBytes);
	return delivered + m;
}

int32 AudioAccessor::write(int32 frames, const void* data, bool flush)
{
	if (!accessStream)
		return kAudioResultFailed;
	accessStream->seek(position);
	if (!needsConversion())
	{
		const int32 n = accessStream->write(frames, const_cast<void*>(data));
		if (n > 0)
			position += n;
		return n;
	}
	if (!ensureContext())
		return kAudioResultFailed;
	AudioStream* stream = getStream();
	const bool equal = ratesEqual();
	const int32 quality = highQuality ? ALSampleRateConverter::getHighQualityLevel() : 0;
	const int32 outFrames =
		equal ? frames : ALSampleRateConverter::getMaxOutputFrames(frames, quality, sampleRate, stream->getSampleRate());
	int32 n = 0;
	if (!data && !flush)
	{
		if (outFrames != frames)
			return kAudioResultNoData;
		n = accessStream->write(frames, nullptr);
		if (n > 0)
			position += n;
		return n;
	}
	if (outFrames <= 0)
		return 0;
	PooledBuffer temp;
	if (!temp.acquire(static_cast<uint64>(std::max(stream->getFrameSize(), 0)) * static_cast<uint64>(outFrames)))
		return kAudioResultFailed;
	void* argument = temp.buffer.data;
	if (stream->getFrameFormat() == kFrameChannelBuffers)
		argument = channelPointers(temp.buffer, stream->getChannelCount(), stream->getSampleSize() / 8, outFrames);
	context->setSourceFormat(*this);
	context->setTargetFormat(*stream);
	context->setGain(gain);
	uint32 count = static_cast<uint32>(frames > 0 ? frames : 0);
	const bool converted = context->convert(argument, const_cast<void*>(data), count, flush);
	if (converted && count > 0)
		n = accessStream->write(static_cast<int32>(count), argument);
	if (!converted)
		return kAudioResultFailed;
	if (n > 0)
		position += n;
	return n;
}

} // namespace Morvellan
