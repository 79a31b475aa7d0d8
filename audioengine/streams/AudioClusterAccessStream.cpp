#include "audioengine/streams/AudioClusterAccessStream.h"

#include "audioengine/streams/AudioAccessor.h"
#include "foundation/thread/Logging.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

namespace {
const Logging::LogCategory kCategory{"AudioClusterAccessStream"};
}

AudioClusterAccessStream::AudioClusterAccessStream(AudioCluster* owner, int32 mode)
{
	stream = owner;
	writing = (mode & kAudioOpenWrite) != 0;
	for (const AClusterSegment* segment : owner->getSegments())
		segmentCopy.push_back(*segment);
	for (AudioStream* substream : owner->getSubstreams())
	{
		auto* accessor = new AudioAccessor(substream, mode, true);
		accessor->setFormatFromStream(owner, true);
		if (accessor->hasStream())
		{
			accessors.push_back(accessor);
			continue;
		}
		failed = true;
		accessor->release();
		const bool used = std::any_of(segmentCopy.begin(), segmentCopy.end(),
		                              [substream](const AClusterSegment& s) { return s.stream == substream; });
		if (used)
		{
			dropAccessors();
			return;
		}
	}
}

AudioClusterAccessStream::AudioClusterAccessStream(AudioCluster* owner, AudioAccessor* writer)
{
	stream = owner;
	writing = true;
	for (const AClusterSegment* segment : owner->getSegments())
		segmentCopy.push_back(*segment);
	writer->setFormatFromStream(owner, true);
	if (writer->hasStream())
		accessors.push_back(writer);
	else
	{
		failed = true;
		writer->release();
	}
}

AudioClusterAccessStream::~AudioClusterAccessStream() { dropAccessors(); }

void AudioClusterAccessStream::dropAccessors()
{
	for (AudioAccessor* accessor : accessors)
		accessor->release();
	accessors.clear();
}

bool AudioClusterAccessStream::finish()
{
	dropAccessors();
	return true;
}

int64 AudioClusterAccessStream::seek(int64 target)
{
	if (writing && target != position && cluster()->getSegments().size() > 1)
		return position;
	position = target;
	return position;
}

void AudioClusterAccessStream::fillSilence(uint8* data, int64 frames) const
{
	const int32 frameSize = cluster()->getFrameSize();
	if (frames <= 0 || frameSize <= 0)
		return;
	std::memset(data, cluster()->getFormatCode() == 1 ? 0x80 : 0, static_cast<size_t>(frames * frameSize));
}

AudioAccessor* AudioClusterAccessStream::accessorFor(const AudioStream* substream) const
{
	for (AudioAccessor* accessor : accessors)
		if (accessor->getStream() == substream)
			return accessor;
	return nullptr;
}

int32 AudioClusterAccessStream::read(int32 frames, void* data)
{
	if (frames <= 0)
		return 0;
	uint8* out = static_cast<uint8*>(data);
	const int64 frameSize = cluster()->getFrameSize();
	int64 wanted = frames;
	int64 silent = 0;
	if (position < 0)
	{
		silent = std::min<int64>(-position, frames);
		fillSilence(out, silent);
		position += silent;
		if (position < 0)
			return static_cast<int32>(silent);
		out += silent * frameSize;
		wanted -= silent;
	}
	int64 handled = 0;
	bool shortEnd = false;
	if (writing)
	{
		segmentCopy.clear();
		for (const AClusterSegment* segment : cluster()->getSegments())
			segmentCopy.push_back(*segment);
	}
	for (size_t i = 0; i < segmentCopy.size() && wanted > 0; ++i)
	{
		AClusterSegment& segment = segmentCopy[i];
		const int64 at = position + handled;
		if (segment.end() <= at)
			continue;
		const int64 n = std::min(segment.end() - at, wanted);
		if (n <= 0)
			continue;
		if (!segment.stream)
			fillSilence(out, n);
		else
		{
			AudioAccessor* accessor = accessorFor(segment.stream);
			if (!accessor)
			{
				Logging::logf<Logging::LogLevel::Debug>(Logging::getLogger(kCategory), __FILE__, __func__, __LINE__,
				                                        "accessor failed \n");
				return -1;
			}
			accessor->seek(segment.offset + (at - segment.start));
			const int32 got = accessor->read(static_cast<int32>(n), out);
			if (got < 0)
				return got;
			if (got < n)
			{
				if (i + 1 == segmentCopy.size())
				{
					if (!writing)
						segment.length = accessor->getPosition() - segment.offset;
					handled += got;
					shortEnd = true;
					break;
				}
				Logging::logf<Logging::LogLevel::Debug>(Logging::getLogger(kCategory), __FILE__, __func__, __LINE__,
				                                        "read file failed\n");
				return kAudioResultFailed;
			}
		}
		out += n * frameSize;
		handled += n;
		wanted -= n;
	}
	if (!shortEnd && wanted > 0)
	{
		fillSilence(out, wanted);
		handled += wanted;
	}
	position += handled;
	return static_cast<int32>(silent + handled);
}

int32 AudioClusterAccessStream::write(int32 frames, void* data)
{
	std::vector<AClusterSegment*>& list = cluster()->editSegments();
	if (list.empty() || accessors.empty())
		return -1;
	AudioAccessor* writer = accessors.front();
	AClusterSegment* last = list.back();
	if ((data != nullptr) != (last->stream != nullptr))
	{
		if (last->length == 0)
		{
			last->release();
			list.pop_back();
		}
		AudioStream* substream = data ? writer->getStream() : nullptr;
		const int64 offset = data && writer->getAccessStream() ? writer->getAccessStream()->getPosition() : 0;
		last = new AClusterSegment(substream, offset, position, 0);
		list.push_back(last);
	}
	int32 result = frames;
	if (data)
	{
		const int64 target = last->offset + (position - last->start);
		if (writer->getPosition() != target && writer->seek(target) != target)
			return -1;
		result = writer->write(frames, data, false);
	}
	if (result <= 0)
		return result;
	position += result;
	if (position - last->start > last->length)
		last->length = position - last->start;
	return result;
}

} // namespace Morvellan
