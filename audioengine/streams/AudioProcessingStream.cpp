#include "audioengine/streams/AudioProcessingStream.h"

#include "audioengine/streams/AudioAccessor.h"

namespace Morvellan {

AudioProcessingStream::AudioProcessingStream(AudioStream* stream, int64 start, int64 frames)
	: source(stream), offset(start), length(frames)
{
	if (source)
		source->addRef();
}

AudioProcessingStream::AudioProcessingStream(const AudioProcessingStream& other)
	: AudioProcessingStreamBase(), source(other.source), offset(other.offset), length(other.length)
{
	if (source)
		source->addRef();
}

AudioProcessingStream::~AudioProcessingStream()
{
	if (accessor)
	{
		// Destroyed outright, whatever opens are still counted.
		while (accessor->release() > 0)
		{
		}
		accessor = nullptr;
	}
	if (source)
		source->release();
}

bool AudioProcessingStream::getSpeakerArrangement(ASpeakerArrangementValue& out) const
{
	return source ? source->getSpeakerArrangement(out) : AudioStream::getSpeakerArrangement(out);
}

AudioAccessStream* AudioProcessingStream::openAccessStream(int32 mode)
{
	if (mode & kAudioOpenWrite)
		return nullptr;
	if (accessor)
	{
		accessor->addRef();
		return &access;
	}
	if (!source)
		return nullptr;
	accessor = new AudioAccessor(source, mode, true);
	accessor->setByteOrder(getByteOrder());
	accessor->setFrameFormat(getFrameFormat());
	accessor->setSampleFormat(getSampleFormat());
	accessor->setSampleSize(32);
	if (!accessor->hasStream())
	{
		accessor->release();
		accessor = nullptr;
		return nullptr;
	}
	return &access;
}

bool AudioProcessingStream::finish()
{
	if (accessor)
	{
		if (accessor->release() == 0)
			accessor = nullptr;
	}
	return true;
}

int32 AudioProcessingStream::read(int32 frames, void* data)
{
	if (!accessor)
		return kAudioResultFailed;
	const int64 position = getPosition();
	const int32 n = accessor->read(frames, data);
	if (n <= 0)
		return n;
	const int16 channels = static_cast<int16>(getChannelCount());
	return process(static_cast<float*>(data), n, channels, position) ? n : kAudioResultFailed;
}

int64 AudioProcessingStream::seek(int64 position)
{
	if (!accessor)
		return -1;
	const int64 r = accessor->seek(position + offset);
	return r < 0 ? r : r - offset;
}

int64 AudioProcessingStream::getPosition() { return accessor ? accessor->getPosition() - offset : 0; }

} // namespace Morvellan
