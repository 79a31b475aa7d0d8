// Computed streams: read a source through an accessor as interleaved 32-bit float and let a derived class
// change every block where it lies.
#pragma once

#include "audioengine/streams/AudioStream.h"

namespace Morvellan {

class AudioProcessingStreamBase : public AudioStream
{
public:
	AudioProcessingStreamBase() : access(this) {}

	MORV_TYPE_TEST(AudioProcessingStreamBase, AudioStream)

	int32 getFrameFormat() const override { return 0; }
	int32 getFrameSize() const override { return getChannelCount() * 4; }
	int32 getByteOrder() const override { return 0; }
	int32 getSampleFormat() const override { return 2; }
	int32 getSampleSize() const override { return 32; }
	AudioAccessStream* createAccessStream(int32) override { return nullptr; }

	virtual int32 write(int32, void*) { return kAudioResultNoData; }
	virtual AudioStream* getSource() const { return nullptr; }
	virtual int32 read(int32 frames, void* data) = 0;
	virtual int64 seek(int64 position) = 0;
	virtual int64 getPosition() = 0;
	virtual bool finish() { return true; }

protected:
	// The access side: the stream's own operations.
	class Access : public AudioAccessStream
	{
	public:
		explicit Access(AudioProcessingStreamBase* owner) { stream = owner; }
		int32 read(int32 frames, void* data) override { return owner()->read(frames, data); }
		int32 write(int32 frames, void* data) override { return owner()->write(frames, data); }
		int64 seek(int64 position) override { return owner()->seek(position); }
		int64 getPosition() override { return owner()->getPosition(); }
		bool finish() override { return owner()->finish(); }
		void release() override {}

	private:
		AudioProcessingStreamBase* owner() const { return static_cast<AudioProcessingStreamBase*>(stream); }
	};
	Access access;
};

class AudioProcessingStream : public AudioProcessingStreamBase
{
public:
	AudioProcessingStream(AudioStream* source, int64 offset, int64 length);
	AudioProcessingStream(const AudioProcessingStream& other);
	~AudioProcessingStream() override;

	MORV_TYPE_TEST(AudioProcessingStream, AudioProcessingStreamBase)

	// Changes the block just read (interleaved float) in place; false fails the read.
	virtual bool process(float* samples, int32 frames, int16 channels, int64 position) = 0;

	bool verify() override { return source && offset >= 0; }
	int32 getChannelCount() const override { return source ? source->getChannelCount() : 1; }
	float getSampleRate() const override { return source ? source->getSampleRate() : 44100.0f; }
	int64 getFrameCount() const override { return length; }
	bool getSpeakerArrangement(ASpeakerArrangementValue& out) const override;
	AudioStream* getSource() const override { return source; }
	AudioAccessStream* openAccessStream(int32 mode) override;

	bool finish() override;
	int32 read(int32 frames, void* data) override;
	int64 seek(int64 position) override;
	int64 getPosition() override;

private:
	AudioStream* source;
	int64 offset;
	int64 length;
	AudioAccessor* accessor = nullptr;
};

} // namespace Morvellan
