#include "audioengine/streams/AudioCluster.h"

#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/AudioClusterAccessStream.h"
#include "foundation/archive/FAttributes.h"

#include <algorithm>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(AClusterSegment, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(AudioCluster, AudioStream, 0)

// ---- segments

bool AClusterSegment::overlaps(const AClusterSegment& other) const
{
	if (start == other.start)
		return length > 0 && other.length > 0;
	const AClusterSegment& earlier = start < other.start ? *this : other;
	const AClusterSegment& later = start < other.start ? other : *this;
	return earlier.end() - 1 >= later.start;
}

bool AClusterSegment::storeAttributes(FAttributes& attributes)
{
	if (stream)
		attributes.setObject("Stream", stream, 0);
	attributes.setInt("Offset", offset);
	attributes.setInt("Length", length);
	attributes.setInt("Start", start);
	return true;
}

bool AClusterSegment::restoreAttributes(FAttributes& attributes)
{
	int64 storedOffset = 0;
	int64 storedLength = 0;
	if (!attributes.getInt("Offset", storedOffset) || !attributes.getInt("Length", storedLength))
		return false;
	int64 storedStart = 0;
	attributes.getInt("Start", storedStart);
	// Stored positions steer reads of the substream: negative ones are damage.
	if (storedOffset < 0 || storedLength < 0 || storedStart < 0)
		return false;
	offset = storedOffset;
	length = storedLength;
	start = storedStart;
	stream = nullptr;
	if (CmObject* object = attributes.getObject("Stream", "AudioStream"))
	{
		if (object->isTypeOf("AudioStream", true))
			restoredStream = static_cast<AudioStream*>(object); // the cluster takes this reference over
		else
			object->release();
	}
	return true;
}

// ---- the cluster

AudioCluster::AudioCluster(AudioStream* stream)
{
	if (!stream)
		return;
	addSubstream(stream);
	segments.push_back(new AClusterSegment(stream, 0, 0, stream->getFrameCount()));
}

AudioCluster::AudioCluster(const AudioCluster& other) : AudioStream()
{
	for (AudioStream* stream : other.substreams)
		addSubstream(stream);
	for (const AClusterSegment* segment : other.segments)
		segments.push_back(new AClusterSegment(*segment));
}

AudioCluster::~AudioCluster() { clearLists(); }

void AudioCluster::clearLists()
{
	for (AClusterSegment* segment : segments)
		segment->release();
	segments.clear();
	for (AudioStream* stream : substreams)
		stream->release();
	substreams.clear();
}

void AudioCluster::addSubstream(AudioStream* stream)
{
	stream->addRef();
	substreams.push_back(stream);
}

bool AudioCluster::hasSubstream(const AudioStream* stream) const
{
	return std::find(substreams.begin(), substreams.end(), stream) != substreams.end();
}

bool AudioCluster::isEqual(CmObject* other) const
{
	if (other == this)
		return true;
	if (!other || !other->isTypeOf("AudioCluster", true))
		return false;
	return compareRange(*static_cast<AudioCluster*>(other), 0, getFrameCount(), false);
}

bool AudioCluster::storeAttributes(FAttributes& attributes)
{
	for (AudioStream* stream : substreams)
	{
		// Audio files are stored with the cluster only once marked as archived by their owner.
		if (!isAudioFile(stream))
			attributes.addObject("Substreams", stream, false);
	}
	for (AClusterSegment* segment : segments)
		attributes.queueObject("Segments", segment);
	return true;
}

bool AudioCluster::restoreAttributes(FAttributes& attributes)
{
	while (CmObject* object = attributes.getNextObject("Substreams", "AudioStream"))
	{
		if (object->isTypeOf("AudioStream", true))
			substreams.push_back(static_cast<AudioStream*>(object));
		else
			object->release();
	}
	while (FAttributes* item = attributes.getNextAttributes("Segments"))
	{
		auto* segment = new AClusterSegment();
		if (segment->restoreAttributes(*item))
		{
			if (AudioStream* stream = segment->restoredStream)
			{
				segment->restoredStream = nullptr;
				// A stream missing from the substream list is adopted, so that the segment never points at
				// an object nobody holds.
				if (hasSubstream(stream))
					stream->release();
				else
					substreams.push_back(stream);
				segment->stream = stream;
			}
			segments.push_back(segment);
		}
		else
		{
			if (segment->restoredStream)
				segment->restoredStream->release();
			segment->release();
		}
		item->release();
	}
	return true;
}

bool AudioCluster::verify()
{
	for (AudioStream* stream : substreams)
	{
		if (stream->verify())
			continue;
		if (substreams.size() == 1)
			return false;
		for (AClusterSegment* segment : segments)
			if (segment->stream == stream)
				return false;
	}
	for (AClusterSegment* segment : segments)
	{
		if (!segment->stream || segment->stream->getFrameCount() >= segment->offset + segment->length)
			continue;
		if (segments.size() > 1)
			return false;
		segment->length = segment->stream->getFrameCount() - segment->offset;
		if (segment->length < 0)
			return false;
	}
	return true;
}

FPath* AudioCluster::getPath() const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getPath() : nullptr;
}

bool AudioCluster::setPath(FPath* path)
{
	AudioStream* first = getFirstSubstream();
	if (!isAudioFile(first))
		return true;
	const bool whole = isWholeFile();
	const bool validBefore = first->verify();
	first->setPath(path);
	// A cluster that is exactly the file follows the length of the file found at the new path.
	if (whole && !validBefore && first->verify() && segments.size() == 1)
		segments.front()->length = first->getFrameCount();
	return true;
}

AudioAccessStream* AudioCluster::createAccessStream(int32 mode)
{
	if (substreams.size() != 1)
		return nullptr;
	AudioAccessStream* access = substreams.front()->createAccessStream(mode);
	if (!access)
		return nullptr;
	auto* accessor = new AudioAccessor(access, true, true);
	auto* stream = new AudioClusterAccessStream(this, accessor);
	if (stream->hasFailed())
	{
		stream->release();
		return nullptr;
	}
	return stream;
}

AudioAccessStream* AudioCluster::openAccessStream(int32 mode)
{
	auto* stream = new AudioClusterAccessStream(this, mode);
	if (stream->hasFailed())
	{
		stream->release();
		return nullptr;
	}
	return stream;
}

void AudioCluster::setStreamFlag(bool state)
{
	if (AudioStream* first = getFirstSubstream(); isAudioFile(first))
		first->setStreamFlag(state);
}

bool AudioCluster::getStreamFlag() const
{
	AudioStream* first = getFirstSubstream();
	return isAudioFile(first) && first->getStreamFlag();
}

bool AudioCluster::deleteData(bool toTrash)
{
	bool all = true;
	for (AudioStream* stream : substreams)
		if (isAudioFile(stream) && !stream->deleteData(toTrash))
			all = false;
	return all;
}

bool AudioCluster::isWriteProtected() const
{
	if (segments.size() > 1)
		return true;
	AudioStream* file = getAudioFileAt(0);
	return file && file->isWriteProtected();
}

int32 AudioCluster::getFrameSize() const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getFrameSize() : AudioStream::getFrameSize();
}

int32 AudioCluster::getByteOrder() const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getByteOrder() : 0;
}

int32 AudioCluster::getChannelCount() const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getChannelCount() : 1;
}

float AudioCluster::getSampleRate() const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getSampleRate() : 44100.0f;
}

int64 AudioCluster::getFrameCount() const
{
	int64 total = 0;
	for (const AClusterSegment* segment : segments)
		total += segment->length;
	return total;
}

int32 AudioCluster::getSampleFormat() const
{
	AudioStream* first = getFirstSubstream();
	return first ? SampleFormatInfo::byCode(first->getFormatCode()).sampleFormat : 1;
}

int32 AudioCluster::getSampleSize() const
{
	AudioStream* first = getFirstSubstream();
	return first ? SampleFormatInfo::byCode(first->getFormatCode()).sampleSize : 16;
}

int32 AudioCluster::getFormatCode() const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getFormatCode() : 2;
}

bool AudioCluster::getSpeakerArrangement(ASpeakerArrangementValue& out) const
{
	AudioStream* first = getFirstSubstream();
	return first ? first->getSpeakerArrangement(out) : AudioStream::getSpeakerArrangement(out);
}

AudioStream* AudioCluster::getAudioFile()
{
	AudioStream* first = getFirstSubstream();
	return isAudioFile(first) ? first : nullptr;
}

AudioStream* AudioCluster::getAudioFileAt(int32 index) const
{
	for (AudioStream* stream : substreams)
		if (isAudioFile(stream) && index-- == 0)
			return stream;
	return nullptr;
}

int32 AudioCluster::getAudioFileCount() const
{
	return static_cast<int32>(std::count_if(substreams.begin(), substreams.end(), isAudioFile));
}

bool AudioCluster::isWholeFile() const
{
	AudioStream* file = getAudioFileAt(0);
	if (segments.size() >= 2)
		return false;
	if (segments.size() == 1)
	{
		const AClusterSegment* segment = segments.front();
		if (!segment->stream && !file)
			return true;
		return file && segment->stream == file && segment->offset == 0 && segment->length == file->getFrameCount();
	}
	return !file || file->getFrameCount() == 0;
}

AClusterSegment* AudioCluster::getSegmentAt(int64 position) const
{
	for (AClusterSegment* segment : segments)
	{
		if (!segment->stream)
			continue;
		if (position <= 0 || segment->end() - 1 >= position)
			return segment;
	}
	return nullptr;
}

AClusterSegment* AudioCluster::getNextSegment(const AClusterSegment* segment) const
{
	auto at = std::find(segments.begin(), segments.end(), segment);
	if (at == segments.end())
		return nullptr;
	for (++at; at != segments.end(); ++at)
		if ((*at)->stream)
			return *at;
	return nullptr;
}

void AudioCluster::collectSegments(std::vector<AClusterSegment*>& list, int64 from, int64 to) const
{
	bool started = false;
	for (AClusterSegment* segment : segments)
	{
		if (!started && segment->end() <= from)
			continue;
		started = true;
		if (segment->start > to)
			break;
		list.push_back(segment);
	}
}

bool AudioCluster::compareRange(const AudioCluster& other, int64 start, int64 length, bool sameStreams) const
{
	if (start < 0)
	{
		length += start;
		start = 0;
	}
	if (length <= 0 || start > INT64_MAX - length)
		return true;
	const int64 end = start + length;
	auto first = [start](const std::vector<AClusterSegment*>& list) {
		size_t i = 0;
		while (i < list.size() && list[i]->end() <= start)
			++i;
		return i;
	};
	size_t a = first(segments);
	size_t b = first(other.segments);
	bool firstPair = true;
	while (a < segments.size() && b < other.segments.size())
	{
		const AClusterSegment* x = segments[a];
		const AClusterSegment* y = other.segments[b];
		if (x->stream != y->stream)
		{
			if (sameStreams || !x->stream || !y->stream || !x->stream->isEqual(y->stream))
				return false;
		}
		if (firstPair ? (x->offset - x->start != y->offset - y->start) : (x->offset != y->offset))
			return false;
		firstPair = false;
		if (x->end() >= end && y->end() >= end)
			return true;
		++a;
		++b;
	}
	return a >= segments.size() && b >= other.segments.size();
}

void AudioCluster::setFirstSubstream(AudioStream* stream)
{
	if (!stream)
		return;
	auto at = std::find(substreams.begin(), substreams.end(), stream);
	if (at != substreams.end())
		std::rotate(substreams.begin(), at, at + 1);
	else if (substreams.empty())
		addSubstream(stream);
}

bool AudioCluster::setContent(AudioStream* stream)
{
	if (stream == this)
		return true;
	stream->addRef();
	clearLists();
	if (stream->isTypeOf("AudioCluster", true))
	{
		auto* other = static_cast<AudioCluster*>(stream);
		for (AudioStream* s : other->substreams)
			addSubstream(s);
		for (const AClusterSegment* segment : other->segments)
			segments.push_back(new AClusterSegment(*segment));
	}
	else
	{
		addSubstream(stream);
		segments.push_back(new AClusterSegment(stream, 0, 0, stream->getFrameCount()));
	}
	stream->release();
	return true;
}

void AudioCluster::merge()
{
	std::vector<AClusterSegment*> kept;
	for (AClusterSegment* segment : segments)
	{
		if (segment->length <= 0)
		{
			segment->release();
			continue;
		}
		if (!kept.empty())
		{
			AClusterSegment* previous = kept.back();
			const bool continues = segment->stream == previous->stream &&
			                       (!segment->stream || segment->offset == previous->offset + previous->length);
			if (continues)
			{
				previous->length += segment->length;
				segment->release();
				continue;
			}
		}
		kept.push_back(segment);
	}
	segments = std::move(kept);
}

void AudioCluster::removeRange(int64 start, int64 length)
{
	if (start == 0 && length >= getFrameCount())
	{
		for (AClusterSegment* segment : segments)
			segment->release();
		segments.clear();
		segments.push_back(new AClusterSegment(nullptr, 0, 0, 0));
		return;
	}
	const int64 end = start + length;
	std::vector<AClusterSegment*> result;
	for (AClusterSegment* segment : segments)
	{
		const int64 s = segment->start;
		const int64 e = segment->end();
		if (s >= start && e <= end)
		{
			segment->release();
			continue;
		}
		if (s < start && e > end)
		{
			auto* tail = new AClusterSegment(segment->stream, segment->offset + (end - s), end, e - end);
			segment->length = start - s;
			result.push_back(segment);
			tail->start -= length;
			result.push_back(tail);
			continue;
		}
		if (s < start && e > start)
			segment->length = start - s;
		else if (s < end && e > end)
		{
			segment->offset += end - s;
			segment->length = e - end;
			segment->start = end;
		}
		if (segment->start >= end)
			segment->start -= length;
		result.push_back(segment);
	}
	segments = std::move(result);
	merge();
}

bool AudioCluster::insertRange(int64 start, int64 length, AudioStream* source)
{
	if (source && source->getFrameCount() < length)
		return false;
	std::vector<AClusterSegment*> fresh;
	if (!source)
		fresh.push_back(new AClusterSegment(nullptr, 0, start, length));
	else if (source->isTypeOf("AudioCluster", true))
	{
		int64 covered = 0;
		for (const AClusterSegment* segment : static_cast<AudioCluster*>(source)->segments)
		{
			if (covered >= length)
				break;
			auto* copy = new AClusterSegment(*segment);
			copy->start = start + segment->start;
			if (covered + copy->length > length)
				copy->length = length - covered;
			covered += copy->length;
			fresh.push_back(copy);
		}
	}
	else
		fresh.push_back(new AClusterSegment(source, 0, start, length));

	const int64 total = getFrameCount();
	if (start >= total)
	{
		if (segments.size() == 1 && !segments.front()->stream && segments.front()->length == 0)
		{
			segments.front()->release();
			segments.clear();
		}
		const int64 end = getFrameCount();
		if (start > end)
			segments.push_back(new AClusterSegment(nullptr, 0, end, start - end));
		for (AClusterSegment* segment : fresh)
			segments.push_back(segment);
	}
	else
	{
		size_t at = segments.size();
		bool found = false;
		for (size_t i = 0; i < segments.size(); ++i)
		{
			AClusterSegment* segment = segments[i];
			if (segment->start == start)
			{
				at = i;
				found = true;
				break;
			}
			if (segment->start < start && segment->end() > start)
			{
				auto* tail = new AClusterSegment(segment->stream, segment->offset + (start - segment->start), start,
				                                 segment->end() - start);
				segment->length = start - segment->start;
				segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i + 1), tail);
				at = i + 1;
				found = true;
				break;
			}
		}
		if (!found)
		{
			for (AClusterSegment* segment : fresh)
				segment->release();
			return false;
		}
		for (size_t i = at; i < segments.size(); ++i)
			segments[i]->start += length;
		segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
	}
	for (AClusterSegment* segment : fresh)
		if (segment->stream && !hasSubstream(segment->stream))
			addSubstream(segment->stream);
	merge();
	return true;
}

bool AudioCluster::replaceRange(int64 start, int64 length, AudioStream* source)
{
	removeRange(start, length);
	return insertRange(start, length, source);
}

AudioCluster* AudioCluster::copyRange(int64 start, int64 length) const
{
	auto* copy = new AudioCluster();
	if (AudioStream* first = getFirstSubstream())
		copy->addSubstream(first);
	int64 from = start;
	int64 remaining = length;
	int64 at = 0;
	if (from < 0 && remaining > 0)
	{
		const int64 silence = std::min(-from, remaining);
		copy->segments.push_back(new AClusterSegment(nullptr, 0, 0, silence));
		at = silence;
		remaining -= silence;
		from = 0;
	}
	const int64 end = from + remaining;
	for (const AClusterSegment* segment : segments)
	{
		if (remaining <= 0)
			break;
		const int64 s = std::max(segment->start, from);
		const int64 e = std::min(segment->end(), end);
		if (e <= s)
			continue;
		auto* part = new AClusterSegment(segment->stream, segment->offset + (s - segment->start), at + (s - from), e - s);
		copy->segments.push_back(part);
		if (part->stream && !copy->hasSubstream(part->stream))
			copy->addSubstream(part->stream);
	}
	if (copy->segments.empty())
	{
		copy->release();
		return nullptr;
	}
	return copy;
}

AudioCluster* AudioCluster::silenceRange(int64 start, int64 length)
{
	AudioCluster* copy = copyRange(start, length);
	if (!copy)
		return nullptr;
	removeRange(start, length);
	auto* silence = new AudioCluster();
	silence->segments.push_back(new AClusterSegment(nullptr, 0, 0, length));
	const bool inserted = insertRange(start, length, silence);
	silence->release();
	if (!inserted)
	{
		copy->release();
		return nullptr;
	}
	return copy;
}

bool AudioCluster::updateSegmentLength()
{
	AudioStream* first = getFirstSubstream();
	if (!isAudioFile(first) || segments.empty() || segments.front()->length == first->getFrameCount())
		return false;
	segments.front()->length = first->getFrameCount();
	return true;
}

} // namespace Morvellan
