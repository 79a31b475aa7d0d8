// Processing streams over a source.
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/AudioProcessingStream.h"
#include "audioengine/streams/tests/TestStreams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan;

namespace {

class Halving : public AudioProcessingStream
{
public:
	using AudioProcessingStream::AudioProcessingStream;
	CmObject* clone() const override { return new Halving(*this); }
	bool process(float* samples, int32 frames, int16 channels, int64 position) override
	{
		positions.push_back(position);
		for (int32 i = 0; i < frames * channels; ++i)
			samples[i] *= 0.5f;
		return !failNext;
	}
	std::vector<int64> positions;
	bool failNext = false;
};

} // namespace

TEST(AudioProcessingStream, FormatOffsetsAndOpens)
{
	auto* source = new Testing::TestStream(48000.0f, 24, 1, 2, 5000);
	uint8* p = source->sample(0, 1000);
	p[2] = 0x40; // 0.5 at frame 1000 of the left channel
	auto* stream = new Halving(source, 1000, 3000);
	EXPECT_EQ(stream->getChannelCount(), 2);
	EXPECT_EQ(stream->getSampleRate(), 48000.0f);
	EXPECT_EQ(stream->getSampleFormat(), 2);
	EXPECT_EQ(stream->getSampleSize(), 32);
	EXPECT_EQ(stream->getFrameSize(), 8);
	EXPECT_EQ(stream->getFrameCount(), 3000);
	EXPECT_TRUE(stream->verify());

	std::vector<float> block(512);
	EXPECT_EQ(stream->read(256, block.data()), kAudioResultFailed);
	EXPECT_EQ(stream->seek(0), -1);
	EXPECT_EQ(stream->getPosition(), 0);
	EXPECT_EQ(stream->openAccessStream(kAudioOpenWrite), nullptr);

	AudioAccessStream* access = stream->openAccessStream(kAudioOpenRead);
	ASSERT_NE(access, nullptr);
	EXPECT_EQ(access->write(10, block.data()), kAudioResultNoData);
	EXPECT_EQ(access->seek(0), 0);
	EXPECT_EQ(access->read(256, block.data()), 256);
	EXPECT_EQ(block[0], 0.25f);
	EXPECT_EQ(access->getPosition(), 256);
	EXPECT_EQ(access->read(256, block.data()), 256);
	EXPECT_EQ(stream->positions, (std::vector<int64>{0, 256}));
	stream->failNext = true;
	EXPECT_EQ(access->read(256, block.data()), kAudioResultFailed);

	stream->openAccessStream(kAudioOpenRead);
	access->finish();
	EXPECT_EQ(access->getPosition(), 768); // still open
	access->finish();
	EXPECT_EQ(access->getPosition(), 0);

	auto* invalid = new Halving(nullptr, 0, 10);
	EXPECT_FALSE(invalid->verify());
	auto* negative = new Halving(source, -1, 10);
	EXPECT_FALSE(negative->verify());
	invalid->release();
	negative->release();
	stream->release();
	source->release();
}
