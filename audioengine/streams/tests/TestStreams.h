// A stream over memory for the tests: any format, interleaved or one buffer per channel.
#pragma once

#include "audioengine/streams/AudioStream.h"

#include <cstring>
#include <vector>

namespace Morvellan::Testing {

class TestStream;

// The stream's access side: a separate object, since the stream's own release drops a reference.
class TestAccess : public AudioAccessStream
{
public:
	explicit TestAccess(TestStream*) {}
	int32 read(int32 frames, void* data) override;
	int32 write(int32 frames, void* data) override;
	int64 seek(int64 position) override;
	int64 getPosition() override;
	bool finish() override { return true; }
	void release() override {}
};

class TestStream : public AudioStream
{
public:
	TestStream(float rate, int32 sampleSize, int32 sampleFormat, int32 channels, int64 frames, int32 layout = 0)
		: rate(rate), bits(sampleSize), format(sampleFormat), channels(channels), layout(layout),
		  planes(static_cast<size_t>(channels), std::vector<uint8>(static_cast<size_t>(frames * sampleSize / 8)))
	{
		access.stream = this;
	}

	CmObject* clone() const override { return nullptr; }
	AudioAccessStream* createAccessStream(int32) override { return &access; }
	AudioAccessStream* openAccessStream(int32) override
	{
		++opens;
		return &access;
	}
	int32 getFrameFormat() const override { return layout; }
	int32 getFrameSize() const override { return channels * bits / 8; }
	int32 getByteOrder() const override { return byteOrder; }
	int32 getChannelCount() const override { return channels; }
	float getSampleRate() const override { return rate; }
	int64 getFrameCount() const override { return channels ? static_cast<int64>(planes[0].size()) / (bits / 8) : 0; }
	int32 getSampleFormat() const override { return format; }

	uint8* sample(int32 channel, int64 frame)
	{
		return planes[static_cast<size_t>(channel)].data() + static_cast<size_t>(frame) * (bits / 8);
	}

	int32 read(int32 frames, void* data)
	{
		++reads;
		const int64 n = std::min<int64>(frames, getFrameCount() - position);
		if (n <= 0)
			return 0;
		move(static_cast<int32>(n), data, false);
		position += n;
		return static_cast<int32>(n);
	}
	int32 write(int32 frames, void* data)
	{
		if (!data)
			return frames;
		for (auto& plane : planes)
			if (static_cast<int64>(plane.size()) < (position + frames) * (bits / 8))
				plane.resize(static_cast<size_t>((position + frames) * (bits / 8)));
		move(frames, data, true);
		position += frames;
		return frames;
	}
	TestAccess access{this};

	float rate;
	int32 bits;
	int32 format;
	int32 channels;
	int32 layout;
	int32 byteOrder = 0;
	int64 position = 0;
	int32 reads = 0;
	int32 opens = 0;
	std::vector<std::vector<uint8>> planes;

private:
	void move(int32 n, void* data, bool toStream)
	{
		const size_t bytes = static_cast<size_t>(bits / 8);
		for (int32 c = 0; c < channels; ++c)
		{
			for (int32 f = 0; f < n; ++f)
			{
				uint8* mine = sample(c, position + f);
				uint8* theirs = layout == 2 ? static_cast<uint8**>(data)[c] + static_cast<size_t>(f) * bytes
				                            : static_cast<uint8*>(data) + (static_cast<size_t>(f) * channels + c) * bytes;
				if (toStream)
					std::memcpy(mine, theirs, bytes);
				else
					std::memcpy(theirs, mine, bytes);
			}
		}
	}
};

inline int32 TestAccess::read(int32 frames, void* data) { return static_cast<TestStream*>(stream)->read(frames, data); }
inline int32 TestAccess::write(int32 frames, void* data)
{
	return static_cast<TestStream*>(stream)->write(frames, data);
}
inline int64 TestAccess::seek(int64 position)
{
	static_cast<TestStream*>(stream)->position = position;
	return position;
}
inline int64 TestAccess::getPosition() { return static_cast<TestStream*>(stream)->position; }

} // namespace Morvellan::Testing
