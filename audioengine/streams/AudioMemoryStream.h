// Streams that serve their own frames: one block of audio in memory, and an in-memory overlay over a
// source stream. Their access side is a member object (the stream's reference counting and the access
// side's end of life are different operations).
#pragma once

#include "audioengine/streams/AudioStream.h"

#include <vector>

namespace Morvellan {

class AudioMemoryStream : public AudioStream
{
public:
	AudioMemoryStream();
	AudioMemoryStream(const AudioMemoryStream& other);
	~AudioMemoryStream() override;

	MORV_TYPE_TEST(AudioMemoryStream, AudioStream)
	MORV_DECLARE_CLASS_RECORD
	CmObject* clone() const override { return new AudioMemoryStream(*this); }

	int32 getFrameFormat() const override { return frameFormat; }
	int32 getChannelCount() const override { return channelCount; }
	float getSampleRate() const override { return sampleRate; }
	int64 getFrameCount() const override { return frameCount; }
	int32 getFormatCode() const override { return formatCode; }
	int32 getSampleFormat() const override { return SampleFormatInfo::byCode(formatCode).sampleFormat; }
	int32 getSampleSize() const override { return SampleFormatInfo::byCode(formatCode).sampleSize; }
	int32 getFrameSize() const override { return (getSampleSize() / 8) * channelCount; }
	int32 getByteOrder() const override { return 0; }
	AudioAccessStream* createAccessStream(int32) override { return nullptr; }
	AudioAccessStream* openAccessStream(int32) override { return &access; }

	bool setFrameFormat(int32 format);
	bool setChannelCount(int32 count);
	bool setSampleRate(float rate);
	bool setFormatCode(int32 code);
	bool setSampleSize(int32 bits);
	bool setSampleFormat(int32 format);
	bool setFrameCount(int64 frames);
	void* getData() const { return data; }

	int32 read(int32 frames, void* destination);
	int32 write(int32 frames, const void* source);

private:
	class Access : public AudioAccessStream
	{
	public:
		explicit Access(AudioMemoryStream* owner) { stream = owner; }
		int32 read(int32 frames, void* data) override { return owner()->read(frames, data); }
		int32 write(int32 frames, void* data) override { return owner()->write(frames, data); }
		int64 seek(int64) override { return 0; }
		int64 getPosition() override { return 0; }
		bool finish() override { return true; }
		void release() override {}

	private:
		AudioMemoryStream* owner() const { return static_cast<AudioMemoryStream*>(stream); }
	};

	bool reserve(int64 bytes);
	void freeData();
	uint8 silenceByte() const { return formatCode == 1 ? 0x80 : 0; }

	Access access{this};
	void* data = nullptr;
	int64 capacity = 0;
	int64 frameCount = 0;
	float sampleRate = 44100.0f;
	int32 frameFormat = 0;
	int32 formatCode = 2;
	int16 channelCount = 1;
	// The channel count the block pointer array was made for.
	int16 dataChannels = 0;
};

class AudioManipStream : public AudioStream
{
public:
	explicit AudioManipStream(AudioStream* source);
	~AudioManipStream() override;

	MORV_TYPE_TEST(AudioManipStream, AudioStream)
	CmObject* clone() const override;

	int32 getFrameFormat() const override { return source->getFrameFormat(); }
	int32 getFrameSize() const override { return source->getFrameSize(); }
	int32 getByteOrder() const override { return source->getByteOrder(); }
	int32 getChannelCount() const override { return source->getChannelCount(); }
	float getSampleRate() const override { return source->getSampleRate(); }
	int64 getFrameCount() const override { return source->getFrameCount(); }
	int32 getSampleFormat() const override { return source->getSampleFormat(); }
	int32 getSampleSize() const override { return source->getSampleSize(); }
	bool getStreamFlag() const override { return false; }
	AudioAccessStream* createAccessStream(int32) override { return &access; }
	AudioAccessStream* openAccessStream(int32 mode) override;

	int32 read(int32 frames, void* data);
	int32 write(int32 frames, const void* data);
	int64 seek(int64 position);
	int64 getPosition();
	bool finish();

	int64 getFirst() const { return first; }
	int64 getLast() const { return last; }

private:
	class Access : public AudioAccessStream
	{
	public:
		explicit Access(AudioManipStream* owner) { stream = owner; }
		int32 read(int32 frames, void* data) override { return owner()->read(frames, data); }
		int32 write(int32 frames, void* data) override { return owner()->write(frames, data); }
		int64 seek(int64 position) override { return owner()->seek(position); }
		int64 getPosition() override { return owner()->getPosition(); }
		bool finish() override { return owner()->finish(); }
		void release() override {}

	private:
		AudioManipStream* owner() const { return static_cast<AudioManipStream*>(stream); }
	};

	Access access{this};
	AudioStream* source;
	AudioAccessStream* sourceAccess = nullptr;
	std::vector<uint8> overlay;
	int64 first = -1;
	int64 last = -1;
	int32 openCount = 0;
};

} // namespace Morvellan
