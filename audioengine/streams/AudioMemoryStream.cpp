#include "audioengine/streams/AudioMemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(AudioMemoryStream, AudioStream, 0)

AudioMemoryStream::AudioMemoryStream() = default;

AudioMemoryStream::AudioMemoryStream(const AudioMemoryStream& other)
	: AudioStream(), sampleRate(other.sampleRate), frameFormat(other.frameFormat), formatCode(other.formatCode),
	  channelCount(other.channelCount)
{
	frameCount = other.frameCount;
	reserve(frameCount * getFrameSize());
}

AudioMemoryStream::~AudioMemoryStream() { freeData(); }

void AudioMemoryStream::freeData()
{
	if (data && dataChannels > 0)
	{
		void** blocks = static_cast<void**>(data);
		for (int16 c = 0; c < dataChannels; ++c)
			std::free(blocks[c]);
	}
	std::free(data);
	data = nullptr;
	dataChannels = 0;
	capacity = 0;
}

bool AudioMemoryStream::setFrameFormat(int32 format)
{
	if (format != frameFormat)
		freeData();
	frameFormat = format;
	return true;
}

bool AudioMemoryStream::setChannelCount(int32 count)
{
	if (count != channelCount)
		freeData(); // the block layout follows the channel count
	channelCount = static_cast<int16>(count);
	return true;
}

bool AudioMemoryStream::setSampleRate(float rate)
{
	sampleRate = rate;
	return true;
}

bool AudioMemoryStream::setFormatCode(int32 code)
{
	formatCode = code;
	return true;
}

bool AudioMemoryStream::setSampleSize(int32 bits)
{
	switch (bits)
	{
	case 16: formatCode = 2; break;
	case 24: formatCode = 3; break;
	case 32: formatCode = 5; break;
	case 64: formatCode = 6; break;
	default: formatCode = 0; break;
	}
	return true;
}

bool AudioMemoryStream::setSampleFormat(int32 format)
{
	const SampleFormatInfo& row = SampleFormatInfo::byFormat(format, getSampleSize());
	if (row.code == 0)
		return false;
	formatCode = row.code;
	return true;
}

bool AudioMemoryStream::setFrameCount(int64 frames)
{
	frameCount = frames;
	return reserve(frames * getFrameSize());
}

bool AudioMemoryStream::reserve(int64 bytes)
{
	if (bytes < 0)
		return false;
	// A layout change since the memory was made: the old blocks no longer fit it.
	const bool planar = frameFormat == kFrameChannelBuffers;
	if (data && (planar ? dataChannels != channelCount : dataChannels != 0))
		freeData();
	if (capacity >= bytes && data)
		return true;
	if (planar)
	{
		if (channelCount <= 0)
			return false;
		if (!data)
		{
			data = std::calloc(static_cast<size_t>(channelCount), sizeof(void*));
			if (!data)
				return false;
			dataChannels = channelCount;
		}
		void** blocks = static_cast<void**>(data);
		const size_t perChannel = static_cast<size_t>(bytes / channelCount);
		bool all = true;
		for (int16 c = 0; c < channelCount; ++c)
		{
			void* grown = std::realloc(blocks[c], perChannel ? perChannel : 1u);
			if (!grown)
			{
				std::free(blocks[c]);
				all = false;
			}
			blocks[c] = grown;
		}
		capacity = all ? bytes : 0;
		return all;
	}
	void* grown = std::realloc(data, bytes ? static_cast<size_t>(bytes) : 1u);
	if (!grown)
	{
		std::free(data);
		data = nullptr;
		capacity = 0;
		return false;
	}
	data = grown;
	capacity = bytes;
	return true;
}

int32 AudioMemoryStream::write(int32 frames, const void* source)
{
	if (frames < 0)
		return kAudioResultFailed;
	const int64 frameSize = getFrameSize();
	// Memory that could not be had takes no frames: the answer says so.
	if (!reserve(static_cast<int64>(frames) * frameSize) || !data)
		return kAudioResultFailed;
	frameCount = std::max<int64>(frameCount, frames);
	if (!source)
		return frames;
	if (frameFormat == kFrameChannelBuffers)
	{
		const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(getSampleSize() / 8);
		void* const* from = static_cast<void* const*>(source);
		void** blocks = static_cast<void**>(data);
		for (int16 c = 0; c < channelCount; ++c)
			std::memcpy(blocks[c], from[c], bytes);
	}
	else
		std::memcpy(data, source, static_cast<size_t>(frames * frameSize));
	return frames;
}

int32 AudioMemoryStream::read(int32 frames, void* destination)
{
	if (frames <= 0 || !destination)
		return frames;
	auto copy = [this](uint8* to, const uint8* from, int64 perFrame, int64 wanted) {
		const int64 bytes = wanted * perFrame;
		const int64 stored = from ? std::min(frameCount * perFrame, bytes) : 0;
		if (stored > 0)
			std::memcpy(to, from, static_cast<size_t>(stored));
		std::memset(to + stored, silenceByte(), static_cast<size_t>(bytes - stored));
	};
	if (frameFormat == kFrameChannelBuffers)
	{
		if (channelCount <= 0)
			return frames;
		const int64 perFrame = getFrameSize() / channelCount;
		void* const* to = static_cast<void* const*>(destination);
		void* const* blocks = static_cast<void* const*>(data);
		for (int16 c = 0; c < channelCount; ++c)
			copy(static_cast<uint8*>(to[c]),
			     blocks && c < dataChannels ? static_cast<const uint8*>(blocks[c]) : nullptr, perFrame, frames);
	}
	else
		copy(static_cast<uint8*>(destination), dataChannels == 0 ? static_cast<const uint8*>(data) : nullptr,
		     getFrameSize(), frames);
	return frames;
}

// ---- overlay

AudioManipStream::AudioManipStream(AudioStream* stream) : source(stream) { source->addRef(); }

AudioManipStream::~AudioManipStream()
{
	if (sourceAccess)
	{
		sourceAccess->finish();
		sourceAccess->release();
	}
	source->release();
}

CmObject* AudioManipStream::clone() const
{
	auto* copy = new AudioManipStream(source);
	copy->overlay = overlay;
	copy->first = first;
	copy->last = last;
	return copy;
}

AudioAccessStream* AudioManipStream::openAccessStream(int32 mode)
{
	if (sourceAccess)
	{
		++openCount;
		return &access;
	}
	sourceAccess = source->openAccessStream(mode);
	if (!sourceAccess)
		return nullptr;
	openCount = 1;
	return &access;
}

bool AudioManipStream::finish()
{
	if (sourceAccess && --openCount <= 0)
	{
		sourceAccess->finish();
		sourceAccess->release();
		sourceAccess = nullptr;
		openCount = 0;
	}
	return true;
}

int64 AudioManipStream::seek(int64 position) { return sourceAccess ? sourceAccess->seek(position) : -1; }
int64 AudioManipStream::getPosition() { return sourceAccess ? sourceAccess->getPosition() : -1; }

int32 AudioManipStream::read(int32 frames, void* data)
{
	if (!sourceAccess)
		return -1;
	if (frames <= 0)
		return sourceAccess->read(frames, data);
	const int64 e = sourceAccess->getPosition();
	const int64 end = e + frames - 1;
	if (first < 0 || end < first || e > last)
		return sourceAccess->read(frames, data);
	const int64 frameSize = getFrameSize();
	uint8* out = static_cast<uint8*>(data);
	if (e < first)
	{
		const int32 before = static_cast<int32>(first - e);
		if (sourceAccess->read(before, out) < before)
			return -1;
		out += before * frameSize;
	}
	const int64 from = std::max(e, first);
	const int64 to = std::min(end, last);
	std::memcpy(out, overlay.data() + (from - first) * frameSize, static_cast<size_t>((to - from + 1) * frameSize));
	out += (to - from + 1) * frameSize;
	if (end > last)
	{
		const int32 after = static_cast<int32>(end - last);
		sourceAccess->seek(last + 1);
		if (sourceAccess->read(after, out) < after)
			return -1;
	}
	else
		sourceAccess->seek(e + frames);
	return frames;
}

int32 AudioManipStream::write(int32 frames, const void* data)
{
	if (!sourceAccess)
		return -1;
	if (frames <= 0 || !data)
		return frames;
	const int64 frameSize = getFrameSize();
	const int64 e = sourceAccess->getPosition();
	const int64 h = e + frames - 1;
	if (first < 0)
	{
		overlay.assign(static_cast<const uint8*>(data), static_cast<const uint8*>(data) + frames * frameSize);
		first = e;
		last = h;
	}
	else
	{
		// A write that leaves a gap fills it with the source's frames, read now.
		if (e < first)
		{
			const int64 oldFirst = first;
			overlay.insert(overlay.begin(), static_cast<size_t>((first - e) * frameSize), uint8(0));
			first = e;
			if (h + 1 < oldFirst)
			{
				sourceAccess->seek(h + 1);
				sourceAccess->read(static_cast<int32>(oldFirst - h - 1), overlay.data() + (h + 1 - first) * frameSize);
			}
		}
		if (h > last)
		{
			const int64 oldLast = last;
			overlay.resize(static_cast<size_t>((h - first + 1) * frameSize));
			if (e > oldLast + 1)
			{
				sourceAccess->seek(oldLast + 1);
				sourceAccess->read(static_cast<int32>(e - oldLast - 1),
				                   overlay.data() + (oldLast + 1 - first) * frameSize);
			}
			last = h;
		}
		std::memcpy(overlay.data() + (e - first) * frameSize, data, static_cast<size_t>(frames * frameSize));
	}
	sourceAccess->seek(e + frames);
	return frames;
}

} // namespace Morvellan
