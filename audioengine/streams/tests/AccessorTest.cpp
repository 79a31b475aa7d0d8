// The converting accessor over memory streams.
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/tests/TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Morvellan;
using Morvellan::Testing::TestStream;

namespace {

struct Released
{
	void operator()(FObject* object) const { object->release(); }
};
template <class T>
using Ref = std::unique_ptr<T, Released>;

void write24(uint8* p, int32 v)
{
	p[0] = static_cast<uint8>(v);
	p[1] = static_cast<uint8>(v >> 8);
	p[2] = static_cast<uint8>(v >> 16);
}

} // namespace

TEST(AudioAccessor, AdoptsTheStreamFormat)
{
	Ref<TestStream> stream(new TestStream(48000.0f, 24, 1, 2, 48000));
	Ref<AudioAccessor> accessor(new AudioAccessor(stream.get(), kAudioOpenRead, true));
	EXPECT_EQ(accessor->getSampleRate(), 48000.0f);
	EXPECT_EQ(accessor->getSampleFormat(), 1);
	EXPECT_EQ(accessor->getSampleSize(), 24);
	EXPECT_EQ(accessor->getFrameSize(), 6);
	EXPECT_EQ(accessor->getChannelCount(), 2);
	EXPECT_EQ(accessor->getGain(), 1.0f);
	EXPECT_FALSE(accessor->needsConversion());

	accessor->setSampleRate(44100.0f);
	EXPECT_EQ(accessor->getFrameCount(), 44100);
	EXPECT_EQ(accessor->seek(44100), 44099);
	EXPECT_EQ(accessor->getPosition(), 44099);

	std::vector<uint8> buffer(64);
	EXPECT_EQ(accessor->read(0, buffer.data()), kAudioResultFailed);
	accessor->setSampleRate(48000.0f);
	accessor->setGain(0.5f);
	EXPECT_TRUE(accessor->needsConversion());
	accessor->setGain(1.0f);
	stream->byteOrder = 1;
	EXPECT_TRUE(accessor->needsConversion());
}

TEST(AudioAccessor, SizeRepairsAndFormatCodes)
{
	Ref<TestStream> stream(new TestStream(48000.0f, 16, 1, 2, 10));
	Ref<AudioAccessor> accessor(new AudioAccessor(stream.get(), kAudioOpenRead, false));
	accessor->setSampleSize(24);
	EXPECT_EQ(accessor->getFrameSize(), 6);
	accessor->setFrameSize(4);
	accessor->setSampleSize(20);
	EXPECT_EQ(accessor->getFrameSize(), 4);
	accessor->setSampleSize(24);
	accessor->setFrameSize(2);
	EXPECT_EQ(accessor->getSampleSize(), 8);
	EXPECT_FALSE(accessor->setChannelCount(0));
	EXPECT_EQ(accessor->getChannelCount(), 2);

	accessor->setSampleSize(24);
	accessor->setFrameSize(6);
	accessor->setFormatCode(5);
	EXPECT_EQ(accessor->getSampleSize(), 32);
	EXPECT_EQ(accessor->getFrameSize(), 8);
	EXPECT_EQ(accessor->getSampleFormat(), 2);
	accessor->setFormatCode(99);
	EXPECT_EQ(accessor->getSampleSize(), 0);
	EXPECT_EQ(accessor->getFrameSize(), 0);
	EXPECT_EQ(accessor->getSampleFormat(), 0);
}

TEST(AudioAccessor, WriteWithoutDataAtAnotherRate)
{
	Ref<TestStream> stream(new TestStream(48000.0f, 16, 1, 1, 0));
	Ref<AudioAccessor> accessor(new AudioAccessor(stream.get(), kAudioOpenRead, false));
	accessor->setSampleRate(44100.0f);
	EXPECT_EQ(accessor->write(100, nullptr, false), kAudioResultNoData);
}

TEST(AudioAccessor, ReadsPlanarStreamsOfManyChannels)
{
	constexpr int32 kChannels = 30;
	Ref<TestStream> stream(new TestStream(48000.0f, 16, 1, kChannels, 64, 2));
	for (int32 c = 0; c < kChannels; ++c)
		for (int32 f = 0; f < 64; ++f)
		{
			const int16 value = static_cast<int16>(c * 100 + f);
			std::memcpy(stream->sample(c, f), &value, 2);
		}
	Ref<AudioAccessor> accessor(new AudioAccessor(stream.get(), kAudioOpenRead, false));
	accessor->setFrameFormat(0);
	accessor->setFormatCode(5);
	std::vector<float> out(64 * kChannels);
	ASSERT_EQ(accessor->read(64, out.data()), 64);
	EXPECT_EQ(out[29 * 1 + 63 * kChannels], static_cast<float>(2900 + 63) / 32768.0f);
	EXPECT_EQ(accessor->getPosition(), 64);
}

TEST(AudioAccessor, Int24RoundTripThroughFloat)
{
	Ref<TestStream> source(new TestStream(48000.0f, 24, 1, 2, 1000));
	for (int32 c = 0; c < 2; ++c)
		for (int32 f = 0; f < 1000; ++f)
			write24(source->sample(c, f), (f * 7919 + c * 31) % 16777216 - 8388608);
	Ref<TestStream> copy(new TestStream(48000.0f, 24, 1, 2, 0));
	Ref<AudioAccessor> reader(new AudioAccessor(source.get(), kAudioOpenRead, false));
	Ref<AudioAccessor> writer(new AudioAccessor(copy.get(), kAudioOpenRead, false));
	reader->setFormatCode(5);
	writer->setFormatCode(5);
	std::vector<float> block(2 * 128);
	int32 total = 0;
	for (;;)
	{
		const int32 n = reader->read(128, block.data());
		if (n <= 0)
			break;
		ASSERT_EQ(writer->write(n, block.data(), false), n);
		total += n;
	}
	EXPECT_EQ(total, 1000);
	EXPECT_EQ(copy->planes, source->planes);
	EXPECT_EQ(reader->getContext()->getResampler(), nullptr);

	Ref<AudioAccessor> clone(static_cast<AudioAccessor*>(reader->clone()));
	EXPECT_EQ(clone->getPosition(), reader->getPosition());
	EXPECT_EQ(clone->getFormatCode(), 5);
	EXPECT_NE(clone->getAccessStream(), nullptr);
	EXPECT_EQ(clone->getContext(), nullptr);
}

TEST(AudioAccessor, ResampledReadsNeverPassTheBlock)
{
	// Linear resampling can give a frame more than asked for; it waits for the next read.
	Ref<TestStream> stream(new TestStream(44100.0f, 16, 1, 1, 44100));
	for (int32 f = 0; f < 44100; ++f)
	{
		const int16 value = static_cast<int16>(f % 1000);
		std::memcpy(stream->sample(0, f), &value, 2);
	}
	Ref<AudioAccessor> accessor(new AudioAccessor(stream.get(), kAudioOpenRead, false));
	accessor->setSampleRate(48000.0f);
	accessor->setFormatCode(5);
	int64 total = 0;
	const int32 sizes[] = {1000, 37, 512, 4096, 1};
	for (int32 i = 0; i < 200; ++i)
	{
		const int32 frames = sizes[i % 5];
		std::vector<float> block(static_cast<size_t>(frames) + 1, 9.0f);
		const int32 n = accessor->read(frames, block.data());
		ASSERT_GE(n, 0);
		ASSERT_LE(n, frames);
		EXPECT_EQ(block[static_cast<size_t>(frames)], 9.0f);
		total += n;
		if (n == 0)
			break;
	}
	EXPECT_GT(total, 47000);
	EXPECT_LE(total, 48001);
}

TEST(AudioAccessor, HighQualityReadsStayOnTheExactTone)
{
	if (ALSampleRateConverter::getHighQualityLevel() != 2)
		GTEST_SKIP() << "libsoxr.so.0 is not installed";
	for (double frequency : {1000.0, 15000.0})
	{
		Ref<TestStream> stream(new TestStream(44100.0f, 32, 2, 1, 60000));
		for (int64 f = 0; f < 60000; ++f)
		{
			const float v = static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(f) / 44100.0));
			std::memcpy(stream->sample(0, f), &v, 4);
		}
		Ref<AudioAccessor> accessor(stream->createAccessor());
		accessor->setSampleRate(48000.0f);
		std::vector<float> block(4096);
		const int32 sizes[] = {4096, 333, 1024, 2000, 77};
		int64 total = 0;
		double worst = 0.0;
		for (int32 i = 0; total < 60000; ++i)
		{
			const int32 n = accessor->read(sizes[i % 5], block.data());
			ASSERT_GT(n, 0);
			for (int32 f = 0; f < n; ++f)
			{
				const int64 at = total + f;
				if (at < 3000)
					continue;
				const double exact = 0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(at) / 48000.0);
				worst = std::max(worst, std::abs(block[static_cast<size_t>(f)] - exact));
			}
			total += n;
		}
		EXPECT_LT(20.0 * std::log10(worst / 0.5), -100.0) << frequency;
	}
}
