// Audio streams supplied by plug-ins, used by the host as ordinary streams, and the host's creator through
// which a plug-in gets a converting accessor on a stream of its own.
#pragma once

#include "audioengine/streams/AudioStream.h"
#include "audioengine/streams/IAudioStream.h"

namespace Morvellan {

class APluginAudioStream;

// The plug-in's access object; results as those of AudioAccessStream.
class IPlugAudioAccessStream : public FUnknown
{
public:
	virtual int32 read(int32 frames, void* data) = 0;
	virtual int32 write(int32 frames, void* data) = 0;
	virtual int64 seek(int64 position) = 0;
	virtual int64 getPosition() = 0;
	virtual tresult finish() = 0;
};

// The plug-in's stream; it answers IAudioStream when it can describe its format.
class IPlugAudioStream : public FUnknown
{
public:
	static constexpr FUID iid{0xC2B7896B, 0x69A844D5, 0x8F06E937, 0x33A35FF7};

	virtual IPlugAudioAccessStream* openAccessStream(bool write) = 0;
};

class IPlugAudioStreamCreator : public FUnknown
{
public:
	static constexpr FUID iid{0x33AB6D02, 0x66DD441D, 0x907AA966, 0x0381DAE2};

	// Takes over the caller's reference to the stream. Answers a new accessor (one reference for the caller)
	// or null when the stream cannot be opened with a sound format.
	virtual AudioAccessor* createPlugStreamAccessor(IPlugAudioStream* stream) = 0;
};

// A plug-in stream's format as taken when an access stream opened.
struct PlugStreamFormat
{
	int32 frameFormat = 0;
	int32 frameSize = 2;
	int32 byteOrder = 0;
	int32 channelCount = 1;
	float sampleRate = 1.0f;
	int32 sampleFormat = 1;
	int32 sampleSize = 16;

	// True when frames of this format can be addressed safely: a known sample type, a frame size that
	// matches it and a positive finite rate.
	bool isValid() const;
};

class PlugAudioAccessStream final : public AudioAccessStream
{
public:
	PlugAudioAccessStream(APluginAudioStream* owner, IPlugAudioAccessStream* access, const PlugStreamFormat& format);
	~PlugAudioAccessStream() override;

	int32 read(int32 frames, void* data) override;
	int32 write(int32 frames, void* data) override;
	int64 seek(int64 position) override;
	int64 getPosition() override;
	bool finish() override;
	void release() override { delete this; }

	const PlugStreamFormat& getFormat() const { return format; }

private:
	int32 checkResult(int32 frames, int32 result) const;

	IPlugAudioAccessStream* access;
	PlugStreamFormat format;
};

class APluginAudioStream : public AudioStream, public IPlugAudioStreamCreator
{
public:
	APluginAudioStream() = default;
	// Takes over one reference to the plug-in stream.
	explicit APluginAudioStream(IPlugAudioStream* plugStream) : plugStream(plugStream) {}
	~APluginAudioStream() override;

	MORV_TYPE_TEST(APluginAudioStream, AudioStream)
	MORV_DECLARE_CLASS_RECORD

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return AudioStream::addRef(); }
	uint32 release() override { return AudioStream::release(); }

	// Plug-in streams cannot be stored.
	bool readBinary(FArchive&) override { return false; }
	bool writeBinary(FArchive&) override { return false; }
	bool storeAttributes(FAttributes&) override { return false; }
	bool restoreAttributes(FAttributes&) override { return false; }
	CmObject* clone() const override;

	AudioAccessStream* createAccessStream(int32) override { return nullptr; }
	AudioAccessStream* openAccessStream(int32 mode) override;

	int32 getFrameFormat() const override { return currentFormat().frameFormat; }
	int32 getFrameSize() const override { return currentFormat().frameSize; }
	int32 getByteOrder() const override { return currentFormat().byteOrder; }
	int32 getChannelCount() const override { return currentFormat().channelCount; }
	float getSampleRate() const override { return currentFormat().sampleRate; }
	int64 getFrameCount() const override;
	int32 getSampleFormat() const override { return currentFormat().sampleFormat; }
	int32 getSampleSize() const override { return currentFormat().sampleSize; }

	AudioAccessor* createPlugStreamAccessor(IPlugAudioStream* stream) override;

	IPlugAudioStream* getPlugStream() const { return plugStream; }

	// The plug-in's format as it answers now; defaults when it cannot describe it.
	PlugStreamFormat queryFormat() const;

private:
	friend class PlugAudioAccessStream;

	// While an access stream is open the format it was opened with is answered, so that an accessor's
	// buffers keep matching what the access stream checks.
	PlugStreamFormat currentFormat() const { return openStreams > 0 ? openFormat : queryFormat(); }

	IPlugAudioStream* plugStream = nullptr;
	PlugStreamFormat openFormat;
	int32 openStreams = 0;
};

} // namespace Morvellan
