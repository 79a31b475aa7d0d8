// A stream assembled from segments of other streams: each segment maps a run of cluster frames onto a
// run of frames of one substream, or onto silence.
#pragma once

#include "audioengine/streams/AudioStream.h"

#include <vector>

namespace Morvellan {

class AudioAccessor;

class AClusterSegment : public CmObject
{
public:
	AClusterSegment() = default;
	AClusterSegment(AudioStream* stream, int64 offset, int64 start, int64 length)
		: stream(stream), offset(offset), length(length), start(start)
	{
	}
	AClusterSegment(const AClusterSegment& other)
		: CmObject(), stream(other.stream), offset(other.offset), length(other.length), start(other.start)
	{
	}

	MORV_TYPE_TEST(AClusterSegment, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmObject* clone() const override { return new AClusterSegment(*this); }

	void setLength(int64 value) { length = value; }
	void setStart(int64 value) { start = value; }
	int64 end() const { return start + length; }

	bool isAdjacent(const AClusterSegment& other) const { return end() == other.start || other.end() == start; }
	bool contains(const AClusterSegment& other) const { return other.start >= start && other.end() <= end(); }
	bool encloses(const AClusterSegment& other) const { return other.start < start && other.end() > end(); }
	bool containsStart(const AClusterSegment& other) const { return other.start >= start && other.start < end(); }
	bool overlaps(const AClusterSegment& other) const;

	AudioStream* stream = nullptr; // not counted: the cluster's substream list holds the reference
	int64 offset = 0;
	int64 length = 0;
	int64 start = 0;
	// Set while restoring: the stream object read with the segment, kept until the cluster adopts it.
	AudioStream* restoredStream = nullptr;
};

class AudioCluster : public AudioStream
{
public:
	AudioCluster() = default;
	explicit AudioCluster(AudioStream* stream);
	AudioCluster(const AudioCluster& other);
	~AudioCluster() override;

	MORV_TYPE_TEST(AudioCluster, AudioStream)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmObject* clone() const override { return new AudioCluster(*this); }

	bool verify() override;
	FPath* getPath() const override;
	bool setPath(FPath* path) override;
	AudioAccessStream* createAccessStream(int32 mode) override;
	AudioAccessStream* openAccessStream(int32 mode) override;
	void setStreamFlag(bool state) override;
	bool getStreamFlag() const override;
	bool deleteData(bool toTrash) override;
	bool isWriteProtected() const override;
	int32 getFrameFormat() const override { return 0; }
	int32 getFrameSize() const override;
	int32 getByteOrder() const override;
	int32 getChannelCount() const override;
	float getSampleRate() const override;
	int64 getFrameCount() const override;
	int32 getSampleFormat() const override;
	int32 getSampleSize() const override;
	int32 getFormatCode() const override;
	bool getSpeakerArrangement(ASpeakerArrangementValue& out) const override;
	AudioStream* getAudioFile() override;

	AudioStream* getFirstSubstream() const { return substreams.empty() ? nullptr : substreams.front(); }
	AudioStream* getAudioFileAt(int32 index) const;
	int32 getAudioFileCount() const;
	bool isWholeFile() const;
	AClusterSegment* getSegmentAt(int64 position) const;
	AClusterSegment* getNextSegment(const AClusterSegment* segment) const;
	void collectSegments(std::vector<AClusterSegment*>& list, int64 from, int64 to) const;
	bool compareRange(const AudioCluster& other, int64 start, int64 length, bool sameStreams) const;

	void setFirstSubstream(AudioStream* stream);
	bool setContent(AudioStream* stream);
	void removeRange(int64 start, int64 length);
	bool insertRange(int64 start, int64 length, AudioStream* source);
	bool replaceRange(int64 start, int64 length, AudioStream* source);
	// New clusters with one reference for the caller, or null.
	AudioCluster* copyRange(int64 start, int64 length) const;
	AudioCluster* silenceRange(int64 start, int64 length);
	bool updateSegmentLength();

	const std::vector<AudioStream*>& getSubstreams() const { return substreams; }
	const std::vector<AClusterSegment*>& getSegments() const { return segments; }
	std::vector<AClusterSegment*>& editSegments() { return segments; }

	static bool isAudioFile(const AudioStream* stream) { return stream && stream->isTypeOf("AudioFile", true); }

private:
	void clearLists();
	void addSubstream(AudioStream* stream);
	bool hasSubstream(const AudioStream* stream) const;
	void merge();

	std::vector<AudioStream*> substreams;    // one reference each
	std::vector<AClusterSegment*> segments; // owned, in timeline order
};

} // namespace Morvellan
