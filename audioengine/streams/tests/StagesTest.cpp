// The stages of the conversion pipeline, the dispatch between fast converters and pipeline.
#include "audioengine/streams/ASampleConverter.h"
#include "audioengine/streams/FastConverters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Morvellan;

namespace {

using Format = ASampleConverter::StreamFormat;

Format format(int32 size, int32 sampleFormat, int32 channels, float rate = 48000.0f, int32 layout = 0,
              int32 byteOrder = 0)
{
	Format f;
	f.sampleRate = rate;
	f.sampleSize = static_cast<int16>(size);
	f.sampleFormat = sampleFormat;
	f.channels = static_cast<int16>(channels);
	f.frameSize = static_cast<int16>(channels * size / 8);
	f.frameFormat = layout;
	f.byteOrder = static_cast<int16>(byteOrder);
	return f;
}

int32 read24(const uint8* p)
{
	return static_cast<int32>((uint32(p[0]) << 8) | (uint32(p[1]) << 16) | (uint32(p[2]) << 24)) >> 8;
}

void write24(uint8* p, int32 v)
{
	p[0] = static_cast<uint8>(v);
	p[1] = static_cast<uint8>(v >> 8);
	p[2] = static_cast<uint8>(v >> 16);
}

} // namespace

TEST(SampleFormatStage, IntegerMoves)
{
	ASampleConverter context(false);
	const uint8 u8[] = {128, 0};
	int16 s16[2];
	context.setSourceFormat(format(8, 0, 1));
	context.setTargetFormat(format(16, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(u8, s16, 2));
	EXPECT_EQ(s16[0], 0);
	EXPECT_EQ(s16[1], -32768);
	uint8 s24[6];
	context.setTargetFormat(format(24, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(u8, s24, 2));
	EXPECT_EQ(read24(s24), 0);
	int32 s32[2];
	context.setTargetFormat(format(32, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(u8, s32, 2));
	EXPECT_EQ(s32[0], 0);

	const int16 minusOne = -1;
	int8 s8;
	uint8 uns;
	context.setSourceFormat(format(16, 1, 1));
	context.setTargetFormat(format(8, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(&minusOne, &s8, 1));
	EXPECT_EQ(s8, -1);
	context.setTargetFormat(format(8, 0, 1));
	ASSERT_TRUE(context.convertSampleFormat(&minusOne, &uns, 1));
	EXPECT_EQ(uns, 0x7F);

	uint8 top[3];
	write24(top, 8388607);
	context.setSourceFormat(format(24, 1, 1));
	context.setTargetFormat(format(16, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(top, s16, 1));
	EXPECT_EQ(s16[0], 32767);
	context.setTargetFormat(format(32, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(top, s32, 1));
	EXPECT_EQ(s32[0], 2147483392);

	const int32 big = 16777215;
	context.setSourceFormat(format(32, 1, 1));
	context.setTargetFormat(format(16, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(&big, s16, 1));
	EXPECT_EQ(s16[0], 255);
	context.setTargetFormat(format(24, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(&big, s24, 1));
	EXPECT_EQ(read24(s24), 65535);

	// 16 to 24 bits in the same memory, widening from the end.
	uint8 shared[6] = {};
	const int16 values[] = {-2, 300};
	std::memcpy(shared, values, 4);
	context.setSourceFormat(format(16, 1, 1));
	context.setTargetFormat(format(24, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(shared, shared, 2));
	EXPECT_EQ(read24(shared), -2 * 256);
	EXPECT_EQ(read24(shared + 3), 300 * 256);

	const uint8 signedByte = 0x05;
	context.setSourceFormat(format(8, 1, 1));
	context.setTargetFormat(format(8, 0, 1));
	ASSERT_TRUE(context.convertSampleFormat(&signedByte, &uns, 1));
	EXPECT_EQ(uns, 0x85);
}

TEST(SampleFormatStage, FloatsAndRefusals)
{
	ASampleConverter context(false);
	const float in[] = {0.5f, -1.0f};
	int16 out[2] = {7, 7};
	context.setSourceFormat(format(32, 2, 1));
	context.setTargetFormat(format(16, 1, 1));
	ASSERT_TRUE(context.convertSampleFormat(in, out, 2));
	EXPECT_EQ(out[0], 16384);
	EXPECT_EQ(out[1], -32768);
	double wide[2];
	context.setTargetFormat(format(64, 2, 1));
	ASSERT_TRUE(context.convertSampleFormat(in, wide, 2));
	EXPECT_EQ(wide[1], -1.0);

	context.setSourceFormat(format(32, 0, 1));
	EXPECT_FALSE(context.convertSampleFormat(in, out, 2));
	context.setSourceFormat(format(24, 1, 1));
	context.setTargetFormat(format(16, 0, 1));
	EXPECT_FALSE(context.convertSampleFormat(in, out, 2));
}

TEST(ChannelCountStage, AverageRepeatCutPad)
{
	ASampleConverter context(false);
	const int16 stereo16[] = {-3, 0};
	int16 mono16;
	context.setSourceFormat(format(16, 1, 2));
	context.setTargetFormat(format(16, 1, 1));
	ASSERT_TRUE(context.convertChannelCount(stereo16, &mono16, 1));
	EXPECT_EQ(mono16, -1);

	const float stereoF[] = {-3.0f, 0.0f};
	float monoF;
	context.setSourceFormat(format(32, 2, 2));
	context.setTargetFormat(format(32, 2, 1));
	ASSERT_TRUE(context.convertChannelCount(stereoF, &monoF, 1));
	EXPECT_EQ(monoF, -1.5f);

	const uint8 stereoU8[] = {255, 0};
	uint8 monoU8;
	context.setSourceFormat(format(8, 0, 2));
	context.setTargetFormat(format(8, 0, 1));
	ASSERT_TRUE(context.convertChannelCount(stereoU8, &monoU8, 1));
	EXPECT_EQ(monoU8, 127);

	struct Case
	{
		int32 from;
		int32 to;
		std::vector<int32> expected;
	};
	const Case cases[] = {
		{5, 2, {0, 1}}, {2, 3, {0, 1, 1}}, {2, 6, {0, 0, 0, 1, 1, 1}}, {1, 6, {0, 0, 0, 0, 0, 0}}, {6, 2, {1, 4}},
	};
	for (const Case& c : cases)
	{
		std::vector<int32> in(static_cast<size_t>(c.from));
		for (int32 i = 0; i < c.from; ++i)
			in[static_cast<size_t>(i)] = i * 1000;
		std::vector<int32> out(static_cast<size_t>(c.to));
		context.setSourceFormat(format(32, 1, c.from));
		context.setTargetFormat(format(32, 1, c.to));
		ASSERT_TRUE(context.convertChannelCount(in.data(), out.data(), 1));
		for (size_t i = 0; i < out.size(); ++i)
			EXPECT_EQ(out[i], c.expected[i] * 1000) << c.from << "->" << c.to << " at " << i;
	}

	uint8 s24[6];
	uint8 m24[3];
	context.setSourceFormat(format(24, 1, 2));
	context.setTargetFormat(format(24, 1, 1));
	for (auto [a, b, expected] : {std::tuple{-3, 0, -2}, {3, 0, 1}, {8388607, 8388607, 8388607}})
	{
		write24(s24, a);
		write24(s24 + 3, b);
		ASSERT_TRUE(context.convertChannelCount(s24, m24, 1));
		EXPECT_EQ(read24(m24), expected);
	}
	context.setTargetFormat(format(24, 1, 3));
	uint8 three[9];
	EXPECT_FALSE(context.convertChannelCount(s24, three, 1));
}

TEST(ConversionDispatch, FastConvertersTakeEqualRatePairs)
{
	ASampleConverter context(false);
	context.setSourceFormat(format(16, 1, 2, 44100.0f));
	context.setTargetFormat(format(32, 2, 2, 48000.0f));
	uint32 frames = 4;
	int16 in16[8] = {};
	float outF[32] = {};
	EXPECT_FALSE(fastConvertFloat(context, outF, in16, frames));
	EXPECT_FALSE(fastConvertDouble(context, outF, in16, frames));

	std::vector<int16> interleaved(200);
	for (int32 f = 0; f < 100; ++f)
	{
		interleaved[static_cast<size_t>(2 * f)] = static_cast<int16>(f);
		interleaved[static_cast<size_t>(2 * f + 1)] = static_cast<int16>(-f);
	}
	std::vector<float> blocks(200);
	context.setSourceFormat(format(16, 1, 2));
	context.setTargetFormat(format(32, 2, 2, 48000.0f, 1));
	frames = 100;
	ASSERT_TRUE(fastConvertFloat(context, blocks.data(), interleaved.data(), frames));
	EXPECT_EQ(blocks[99], 99.0f / 32768.0f);
	EXPECT_EQ(*reinterpret_cast<float*>(reinterpret_cast<uint8*>(blocks.data()) + 400 + 4), -1.0f / 32768.0f);

	std::vector<float> left(100), right(100);
	void* planes[] = {left.data(), right.data()};
	context.setTargetFormat(format(32, 2, 2, 48000.0f, 2));
	ASSERT_TRUE(fastConvertFloat(context, planes, interleaved.data(), frames));
	EXPECT_EQ(right[5], -5.0f / 32768.0f);

	context.setSourceFormat(format(32, 2, 2, 48000.0f, 2));
	context.setTargetFormat(format(16, 1, 2));
	EXPECT_FALSE(fastConvertFloat(context, interleaved.data(), planes, frames));
	context.setSourceFormat(format(64, 2, 1));
	context.setTargetFormat(format(32, 2, 1));
	EXPECT_FALSE(fastConvertFloat(context, outF, outF, frames));
	EXPECT_FALSE(fastConvertDouble(context, outF, outF, frames));
	context.setSourceFormat(format(24, 1, 6));
	context.setTargetFormat(format(32, 2, 6, 48000.0f, 1));
	EXPECT_FALSE(fastConvertFloat(context, outF, outF, frames));
}

TEST(ConversionPipeline, CopiesSwapsAndFailures)
{
	ASampleConverter context(false);
	context.setUseFastConverters(false);
	// Byte order only: copy, then swap the target; the caller's source stays as it was.
	const int16 in[] = {0x0102, 0x0304};
	int16 out[2] = {};
	context.setSourceFormat(format(16, 1, 2, 48000.0f, 0, 1));
	context.setTargetFormat(format(16, 1, 2));
	uint32 frames = 1;
	ASSERT_TRUE(context.convert(out, const_cast<int16*>(in), frames, false));
	EXPECT_EQ(out[0], 0x0201);

	// A swapped source that needs conversion is swapped in scratch, not in the caller's buffer.
	int16 swapped[] = {0x0001, 0x0002};
	float mono;
	context.setTargetFormat(format(32, 2, 1));
	frames = 1;
	ASSERT_TRUE(context.convert(&mono, swapped, frames, false));
	EXPECT_EQ(swapped[0], 0x0001);
	EXPECT_EQ(mono, (256.0f + 512.0f) / 2.0f / 32768.0f);

	// Equal but for the frame size: the copy would read or write past a buffer.
	Format padded = format(24, 1, 2);
	padded.frameSize = 8;
	context.setSourceFormat(format(24, 1, 2));
	context.setTargetFormat(padded);
	uint8 buffer[16] = {};
	frames = 1;
	EXPECT_FALSE(context.convert(buffer, buffer + 8, frames, false));

	// One planar channel is handled through its pointer.
	float single[3] = {0.25f, 0.5f, 1.0f};
	void* pointers[] = {single};
	int16 ints[3];
	context.setSourceFormat(format(32, 2, 1, 48000.0f, 2));
	context.setTargetFormat(format(16, 1, 1));
	frames = 3;
	ASSERT_TRUE(context.convert(ints, pointers, frames, false));
	EXPECT_EQ(ints[1], 16384);

	context.setGain(1.0000001f);
	context.setSourceFormat(format(16, 1, 1));
	context.setTargetFormat(format(16, 1, 1));
	EXPECT_TRUE(context.needsConversion());
	context.setGain(1.0f);
	EXPECT_FALSE(context.needsConversion());
}

TEST(ConversionPipeline, ResamplesOnTheSmallerSide)
{
	// 16 to 24 bits at a higher rate: resampled as 16-bit first, so the 16-bit converter exists.
	ASampleConverter context(false);
	context.setSourceFormat(format(16, 1, 1, 44100.0f));
	context.setTargetFormat(format(24, 1, 1, 88200.0f));
	std::vector<int16> in(100, 1000);
	std::vector<uint8> out(3 * 400);
	uint32 frames = 100;
	ASSERT_TRUE(context.convert(out.data(), in.data(), frames, false));
	ASSERT_NE(context.getResampler(), nullptr);
	EXPECT_EQ(context.getResampler()->getSampleFormatCode(), 2);
	EXPECT_EQ(frames, 198u);
	EXPECT_EQ(read24(out.data() + 3 * 50), 1000 * 256);

	// Float to Int16 at a higher rate: converted first, resampled in the target format.
	ASampleConverter late(false);
	late.setSourceFormat(format(32, 2, 2, 44100.0f));
	late.setTargetFormat(format(16, 1, 2, 88200.0f));
	std::vector<float> stereo(200, 0.5f);
	std::vector<int16> out16(2 * 400);
	frames = 100;
	ASSERT_TRUE(late.convert(out16.data(), stereo.data(), frames, false));
	EXPECT_EQ(late.getResampler()->getSampleFormatCode(), 2);
	EXPECT_EQ(out16[20], 16384);

	// Changing the channel count between blocks gives a new converter.
	late.setSourceFormat(format(32, 2, 1, 44100.0f));
	late.setTargetFormat(format(16, 1, 1, 88200.0f));
	frames = 100;
	ASSERT_TRUE(late.convert(out16.data(), stereo.data(), frames, false));
	EXPECT_EQ(late.getResampler()->getNumChannels(), 1);
}
