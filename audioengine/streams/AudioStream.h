// The abstract audio stream (format queries, access streams, accessors) and the interface through
// which the raw frames of a stream are read and written in the stream's own format.
#pragma once

#include "audioengine/streams/ASpeakerArrangementValue.h"
#include "audioengine/streams/AudioFormat.h"
#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class AudioStream;
class AudioAccessor;
class FFileType;
class FPath;

// Result codes of access streams and accessors.
constexpr int32 kAudioResultFailed = static_cast<int32>(0x80000000u);
constexpr int32 kAudioResultNoData = static_cast<int32>(0x80000001u);
constexpr int32 kAudioResultSeekFailed = static_cast<int32>(0x80000003u);
constexpr int64 kAudioPositionInvalid = -2147483648LL;

enum AudioOpenMode : int32
{
	kAudioOpenWrite = 2,
	kAudioOpenRead = 5
};

class AudioAccessStream
{
public:
	virtual ~AudioAccessStream() = default;
	// frames frames at the current position; data is one interleaved buffer, or for frame format 2 an
	// array of channel buffers. Answers the frames moved or a negative result code.
	virtual int32 read(int32 frames, void* data) = 0;
	virtual int32 write(int32 frames, void* data) = 0;
	virtual int64 seek(int64 position) = 0;
	virtual int64 getPosition() = 0;
	virtual bool finish() = 0;
	// Ends the access stream's life; streams that are their own access stream do nothing.
	virtual void release() = 0;

	AudioStream* stream = nullptr;
};

class AudioStream : public CmObject
{
public:
	AudioStream() = default;
	~AudioStream() override = default;

	MORV_TYPE_TEST(AudioStream, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Equal and ordered by the paths behind the streams; streams without a path are never equal.
	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;

	virtual bool verify() { return true; }
	// The path object of the file behind the stream, or null.
	virtual FPath* getPath() const { return nullptr; }
	virtual bool setPath(FPath*) { return false; }
	virtual AudioAccessStream* createAccessStream(int32 mode) = 0;
	virtual AudioAccessStream* openAccessStream(int32 mode) = 0;
	virtual void setStreamFlag(bool state) { flags = state ? (flags | 1u) : (flags & ~1u); }
	virtual bool getStreamFlag() const { return (flags & 1u) != 0; }
	virtual bool deleteData(bool /*toTrash*/) { return false; }
	virtual bool isWriteProtected() const { return (flags & 4u) != 0; }
	virtual int32 getFrameFormat() const { return 0; }
	virtual int32 getFrameSize() const { return 2; }
	virtual int32 getByteOrder() const { return 0; }
	virtual int32 getChannelCount() const { return 1; }
	virtual float getSampleRate() const { return 44100.0f; }
	virtual int64 getFrameCount() const { return 0; }
	virtual int32 getSampleFormat() const { return 1; }
	virtual int32 getSampleSize() const;
	virtual float getBitRate() const;
	virtual int32 getFormatCode() const;
	virtual bool getSpeakerArrangement(ASpeakerArrangementValue& out) const;
	virtual AudioStream* getAudioFile() { return nullptr; }
	// An accessor on this stream, opened for reading with high quality; never null. Owned by the caller
	// (one reference).
	virtual AudioAccessor* createAccessor();

	// The file type of the stream's path, or null without a path.
	const FFileType* getFileType() const;

	void setWriteProtected(bool state) { flags = state ? (flags | 4u) : (flags & ~4u); }

protected:
	uint32 flags = 0;
};

} // namespace Morvellan
