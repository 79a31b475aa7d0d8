// Reads a cluster as one stream in the cluster's format, segment by segment through accessors on the
// substreams, with silence for silent segments and outside the timeline; a writer appends to the first
// substream and grows the segment being recorded.
#pragma once

#include "audioengine/streams/AudioCluster.h"

#include <vector>

namespace Morvellan {

class AudioClusterAccessStream : public AudioAccessStream
{
public:
	AudioClusterAccessStream(AudioCluster* cluster, int32 mode);
	AudioClusterAccessStream(AudioCluster* cluster, AudioAccessor* writer);
	~AudioClusterAccessStream() override;

	int32 read(int32 frames, void* data) override;
	int32 write(int32 frames, void* data) override;
	int64 seek(int64 position) override;
	int64 getPosition() override { return position; }
	bool finish() override;
	void release() override { delete this; }

	bool hasFailed() const { return failed; }
	const std::vector<AClusterSegment>& getSegmentCopy() const { return segmentCopy; }

private:
	AudioCluster* cluster() const { return static_cast<AudioCluster*>(stream); }
	void fillSilence(uint8* data, int64 frames) const;
	AudioAccessor* accessorFor(const AudioStream* substream) const;
	void dropAccessors();

	int64 position = 0;
	std::vector<AudioAccessor*> accessors;
	std::vector<AClusterSegment> segmentCopy;
	bool writing = false;
	bool failed = false;
};

} // namespace Morvellan
