#include "audioengine/streams/APluginAudioStream.h"

#include "audioengine/streams/AudioAccessor.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/components/FComponentRegistry.h"

#include <cmath>
#include <cstring>

namespace Morvellan {

namespace {

FUnknown* createStream() { return static_cast<CmObject*>(new APluginAudioStream); }

FUnknown* createCreator()
{
	auto* stream = new APluginAudioStream;
	return static_cast<IPlugAudioStreamCreator*>(stream);
}

// Class record without a name: a plug-in creates the host's creator by its id.
MetaClass creatorRecord(nullptr, &createCreator, reinterpret_cast<const char8*>(IPlugAudioStreamCreator::iid.toTUID()),
                        nullptr, 0);

FUnknown* wrapPlugStream(CmDelegatingUnknown* wrapper, FPluginComponent*, FUnknown* context)
{
	FUnknown* source = context ? context : wrapper;
	void* face = nullptr;
	if (!source || source->queryInterface(IPlugAudioStream::iid.toTUID(), &face) != resultOk || !face)
		return nullptr;
	// The stream keeps the reference the query added: the wrapped object must live as long as the stream.
	auto* stream = new APluginAudioStream(static_cast<IPlugAudioStream*>(face));
	return static_cast<FUnknown*>(static_cast<CmObject*>(stream));
}

bool registerPlugStreamWrapper()
{
	FComponentRegistry::registerWrapper(IPlugAudioStream::iid, &wrapPlugStream);
	return true;
}

OneTimeProcedure wrapperInit(true, &registerPlugStreamWrapper, "PlugAudioAccessStream", 50);

} // namespace

MetaClass APluginAudioStream::metaClassRecord("APluginAudioStream", &createStream, nullptr, &AudioStream::metaClassRecord, 0);

bool PlugStreamFormat::isValid() const
{
	if (channelCount <= 0 || !std::isfinite(sampleRate) || !(sampleRate > 0.0f))
		return false;
	if (frameFormat < kFrameInterleaved || frameFormat > kFrameChannelBuffers || byteOrder < 0 || byteOrder > 1)
		return false;
	if (SampleFormatInfo::byFormat(sampleFormat, sampleSize).code == 0)
		return false;
	return static_cast<int64>(channelCount) * (sampleSize / 8) == frameSize;
}

PlugAudioAccessStream::PlugAudioAccessStream(APluginAudioStream* owner, IPlugAudioAccessStream* access,
                                             const PlugStreamFormat& format)
    : access(access), format(format)
{
	stream = owner;
	++owner->openStreams;
	owner->openFormat = format;
}

PlugAudioAccessStream::~PlugAudioAccessStream()
{
	--static_cast<APluginAudioStream*>(stream)->openStreams;
	access->release();
}

// A plug-in answering more frames than asked has written past the caller's buffer or lies about it.
int32 PlugAudioAccessStream::checkResult(int32 frames, int32 result) const
{
	return result > frames ? kAudioResultFailed : result;
}

int32 PlugAudioAccessStream::read(int32 frames, void* data) { return checkResult(frames, access->read(frames, data)); }

int32 PlugAudioAccessStream::write(int32 frames, void* data) { return checkResult(frames, access->write(frames, data)); }

int64 PlugAudioAccessStream::seek(int64 position) { return access->seek(position); }

int64 PlugAudioAccessStream::getPosition() { return access->getPosition(); }

bool PlugAudioAccessStream::finish() { return access->finish() == resultOk; }

APluginAudioStream::~APluginAudioStream()
{
	if (plugStream)
		plugStream->release();
}

tresult APluginAudioStream::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IPlugAudioStreamCreator::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPlugAudioStreamCreator*>(this);
		return resultOk;
	}
	return AudioStream::queryInterface(id, obj);
}

CmObject* APluginAudioStream::clone() const
{
	if (plugStream)
		plugStream->addRef();
	auto* copy = new APluginAudioStream(plugStream);
	copy->flags = flags;
	return copy;
}

PlugStreamFormat APluginAudioStream::queryFormat() const
{
	PlugStreamFormat format;
	void* face = nullptr;
	if (!plugStream || plugStream->queryInterface(IAudioStream::iid.toTUID(), &face) != resultOk || !face)
		return format;
	auto* described = static_cast<IAudioStream*>(face);
	format.frameFormat = described->getFrameFormat();
	format.frameSize = described->getFrameSize();
	format.byteOrder = described->getByteOrder();
	format.channelCount = described->getChannelCount();
	format.sampleRate = described->getSampleRate();
	format.sampleFormat = described->getSampleFormat();
	format.sampleSize = described->getSampleSize();
	described->release();
	return format;
}

int64 APluginAudioStream::getFrameCount() const
{
	void* face = nullptr;
	if (!plugStream || plugStream->queryInterface(IAudioStream::iid.toTUID(), &face) != resultOk || !face)
		return 0;
	auto* described = static_cast<IAudioStream*>(face);
	const int64 count = described->getFrameCount();
	described->release();
	return count < 0 ? 0 : count;
}

AudioAccessStream* APluginAudioStream::openAccessStream(int32 mode)
{
	if (!plugStream)
		return nullptr;
	// The format is taken once and checked: frames are moved in the caller's buffers sized by it.
	const PlugStreamFormat format = queryFormat();
	if (!format.isValid())
		return nullptr;
	if (openStreams > 0 && std::memcmp(&format, &openFormat, sizeof format) != 0)
		return nullptr;
	const bool write = (mode & 2) != 0 || (mode & 8) != 0;
	IPlugAudioAccessStream* access = plugStream->openAccessStream(write);
	if (!access)
		return nullptr;
	return new PlugAudioAccessStream(this, access, format);
}

AudioAccessor* APluginAudioStream::createPlugStreamAccessor(IPlugAudioStream* stream)
{
	// The caller hands its reference over; one attached before is given back rather than leaked. The
	// accessor holds its own reference to this stream, so none is added here.
	if (plugStream && plugStream != stream)
		plugStream->release();
	plugStream = stream;
	AudioAccessStream* access = openAccessStream(10);
	return new AudioAccessor(access, true, true);
}

} // namespace Morvellan
