#include "audioengine/streams/AudioStream.h"

#include "audioengine/streams/AudioAccessor.h"
#include "foundation/path/FPath.h"

namespace Morvellan {

// Abstract: registered without a create function.
MetaClass AudioStream::metaClassRecord("AudioStream", nullptr, nullptr, &CmObject::metaClassRecord, 0);

bool AudioStream::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("AudioStream", true))
		return false;
	FPath* mine = getPath();
	FPath* theirs = static_cast<AudioStream*>(other)->getPath();
	return mine && theirs && mine->isEqual(theirs);
}

int32 AudioStream::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("AudioStream", true))
		return 0;
	FPath* mine = getPath();
	FPath* theirs = static_cast<AudioStream*>(other)->getPath();
	return mine && theirs ? mine->compare(theirs) : 0;
}

const FFileType* AudioStream::getFileType() const
{
	FPath* path = getPath();
	return path ? &path->getFileType() : nullptr;
}

int32 AudioStream::getSampleSize() const
{
	const int32 channels = getChannelCount();
	if (channels <= 0)
		return 0;
	return (getFrameSize() / channels) * 8;
}

float AudioStream::getBitRate() const
{
	return static_cast<float>(static_cast<double>(getSampleRate()) * getFrameSize() * 8.0);
}

int32 AudioStream::getFormatCode() const { return SampleFormatInfo::byFormat(getSampleFormat(), getSampleSize()).code; }

bool AudioStream::getSpeakerArrangement(ASpeakerArrangementValue& out) const
{
	switch (const int32 channels = getChannelCount())
	{
	case 1: out.setType(0); break;
	case 2: out.setType(1); break;
	case 4: out.setType(15); break;
	case 5: out.setType(18); break;
	case 6: out.setType(19); break;
	case 8: out.setType(26); break;
	default: out.setGenericSpeakers(channels); break;
	}
	return true;
}

AudioAccessor* AudioStream::createAccessor() { return new AudioAccessor(this, kAudioOpenRead, true); }

} // namespace Morvellan
