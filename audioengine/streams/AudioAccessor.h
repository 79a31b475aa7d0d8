// The converting reader and writer through which frames move into and out of any audio stream.
#pragma once

#include "audioengine/streams/ASampleConverter.h"
#include "audioengine/streams/AudioStream.h"

#include <memory>
#include <vector>

namespace Morvellan {

class AudioAccessor : public CmObject
{
public:
	// Opens the stream's access stream with the mode (not for writing while the stream is protected).
	AudioAccessor(AudioStream* stream, int32 openMode, bool highQuality);
	// Works on an access stream created elsewhere; finishes and releases it at the end when owned.
	AudioAccessor(AudioAccessStream* accessStream, bool highQuality, bool ownsAccessStream);
	~AudioAccessor() override;

	MORV_TYPE_TEST(AudioAccessor, CmObject)
	// A new accessor with an access stream and a conversion context of its own, opened for reading on the
	// same stream, with this one's format, position and flags.
	CmObject* clone() const override;

	virtual bool hasStream() const { return accessStream != nullptr; }
	virtual void adoptStreamFormat();
	virtual int64 getFrameCount() const;
	virtual float getSampleRate() const { return sampleRate; }
	virtual bool setSampleRate(float rate);
	virtual int32 getFrameFormat() const { return frameFormat; }
	virtual bool setFrameFormat(int32 format);
	virtual int32 getFrameSize() const { return frameSize; }
	virtual bool setFrameSize(int32 size);
	virtual int32 getSampleSize() const { return sampleSize; }
	virtual bool setSampleSize(int32 size);
	virtual int32 getSampleFormat() const { return sampleFormat; }
	virtual bool setSampleFormat(int32 format);
	virtual int32 getChannelCount() const { return channelCount; }
	virtual bool setChannelCount(int32 count);
	virtual int32 getByteOrder() const { return byteOrder; }
	virtual void setByteOrder(int32 order) { byteOrder = static_cast<int16>(order); }
	virtual float getGain() const { return gain; }
	virtual void setGain(float value) { gain = value; }
	virtual int32 read(int32 frames, void* data);
	virtual int32 write(int32 frames, const void* data, bool flush);
	virtual int64 seek(int64 position);
	virtual int64 getPosition() const;
	virtual bool needsConversion() const;
	virtual int32 getFormatCode() const;
	virtual bool setFormatCode(int32 code);
	virtual void setFormatFrom(const AudioAccessor* other);
	virtual void setFormatFromStream(const AudioStream* stream, bool withByteOrder);

	void setAudioFormat(const AudioFormat& format, int32 frameFormat);
	void repairFormat(int32 mode);
	void resetConversion();

	AudioStream* getStream() const { return accessStream ? accessStream->stream : nullptr; }
	AudioAccessStream* getAccessStream() const { return accessStream; }
	// This accessor's side of a conversion, in the context's terms.
	ASampleConverter::StreamFormat getStreamFormat() const;
	ASampleConverter* getContext() const { return context.get(); }

private:
	bool isConsistent() const;
	void channelCountRepair();
	bool ensureContext();
	bool ratesEqual() const;
	void** channelPointers(ASampleBuffer& buffer, int32 channels, int32 sampleBytes, int64 frames);
	int32 readResampled(int32 frames, void* data);
	int32 deliverCarry(int32 count, void* data, int32 offset, int32 total);

	int64 position = 0;
	std::unique_ptr<ASampleConverter> context;
	AudioAccessStream* accessStream = nullptr;
	float sampleRate = 44100.0f;
	float gain = 1.0f;
	int32 sampleFormat = 1;
	int32 frameFormat = 0;
	int16 sampleSize = 1;
	int16 frameSize = 1;
	int16 channelCount = 1;
	int16 byteOrder = 0;
	bool ownsAccessStream = true;
	bool highQuality = false;
	bool firstRead = true;

	// Per-channel pointers of a planar stream block; grown once, reused by every call.
	std::vector<void*> pointerArray;
	// Resampled reads convert into this interleaved block first: a block can produce a frame more than
	// asked for, which waits here for the next read instead of running past the caller's buffer.
	ASampleBuffer staging;
	int64 carryFrames = 0;
};

} // namespace Morvellan
