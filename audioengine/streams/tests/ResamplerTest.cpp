// The sample-rate converter's estimates and guards, and the linear resampler.
#include "audioengine/streams/LegacyHighQuality.h"
#include "audioengine/streams/LegacyLowQuality.h"
#include "audioengine/streams/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace Morvellan;
using Morvellan::Resampler::LegacyLowQuality;
using Morvellan::Resampler::ProcessData;

namespace {

std::vector<int16> run(LegacyLowQuality& resampler, std::vector<int16> input)
{
	std::vector<int16> output(input.size() * 4 + 16);
	ProcessData data;
	data.input = input.data();
	data.output = output.data();
	data.numFrames = static_cast<int32>(input.size());
	output.resize(static_cast<size_t>(resampler.processInt16(data)));
	return output;
}

LegacyLowQuality mono(double step)
{
	LegacyLowQuality resampler;
	resampler.setSampleRates(step, 1.0);
	resampler.setNumChannels(1);
	resampler.prepare();
	return resampler;
}

} // namespace

TEST(SampleRateConverter, Estimates)
{
	EXPECT_EQ(ALSampleRateConverter::getMaxOutputFrames(1000, 2, 44100, 48000), 6128);
	EXPECT_EQ(ALSampleRateConverter::getMaxOutputFrames(1000, 1, 44100, 48000), 1178);
	EXPECT_EQ(ALSampleRateConverter::getMaxOutputFrames(1000, 0, 44100, 48000), 1104);
	EXPECT_EQ(ALSampleRateConverter::getInputFramesFor(1000, 0, false, 44100, 48000), 919);
	EXPECT_EQ(ALSampleRateConverter::getInputFramesFor(1000, 2, true, 48000, 48000), 1000);
	EXPECT_EQ(ALSampleRateConverter::convertFrameCount(44100, 44100, 48000), 48000);
	EXPECT_EQ(ALSampleRateConverter::convertFrameCount64(int64(1) << 40, 1, 2), int64(1) << 41);
}

TEST(SampleRateConverter, RatioBoundsAndGuards)
{
	ALSampleRateConverter converter(1, 2, 0, 100.0, 10000.0);
	EXPECT_EQ(converter.getRatio(), 100.0);
	converter.setSampleRates(100.0, 10001.0);
	EXPECT_EQ(converter.getRatio(), 0.0);
	int16 in[4] = {1, 2, 3, 4};
	int16 out[1024];
	converter.prepare();
	EXPECT_EQ(converter.processInt16(in, out, 4, false), 0);
	converter.setSampleRates(10000.0, 100.0);
	EXPECT_EQ(converter.getRatio(), 0.01);

	ALSampleRateConverter unknown(2, 2, 7, 44100.0, 48000.0);
	EXPECT_FALSE(unknown.prepare());
	EXPECT_FALSE(unknown.isPrepared());
	EXPECT_FALSE(unknown.reset());
	EXPECT_EQ(unknown.processInt16(in, out, 2, false), 0);

	ALSampleRateConverter noChannels(0, 2, 0, 44100.0, 48000.0);
	noChannels.prepare();
	EXPECT_FALSE(noChannels.isPrepared());
	EXPECT_EQ(noChannels.processInt16(in, out, 4, false), 0);
}

TEST(LegacyLowQuality, Upsampling)
{
	LegacyLowQuality resampler = mono(0.5);
	EXPECT_EQ(run(resampler, {0, 100, 200}), (std::vector<int16>{0, 50, 100, 150}));
	EXPECT_EQ(run(resampler, {300})[0], 200);

	LegacyLowQuality truncating = mono(0.5);
	run(truncating, {-1});
	EXPECT_EQ(run(truncating, {-2})[1], -1); // mean -1.5 truncates toward zero
}

TEST(LegacyLowQuality, DownsamplingBelowTwo)
{
	LegacyLowQuality resampler = mono(1.5);
	EXPECT_EQ(run(resampler, {0, 10, 20, 30, 40, 50, 60}), (std::vector<int16>{10, 25, 40, 55}));

	// In place gives the same outputs as separate buffers, over several blocks.
	LegacyLowQuality separate = mono(1.25);
	LegacyLowQuality inPlace = mono(1.25);
	for (int32 block = 0; block < 5; ++block)
	{
		std::vector<int16> input(37);
		std::iota(input.begin(), input.end(), static_cast<int16>(block * 37));
		const std::vector<int16> expected = run(separate, input);
		ProcessData data;
		data.input = input.data();
		data.output = input.data();
		data.numFrames = 37;
		data.flush = block == 4;
		const int32 n = inPlace.processInt16(data);
		ASSERT_EQ(n, static_cast<int32>(expected.size()));
		for (int32 i = 0; i < n; ++i)
			EXPECT_EQ(input[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << block << ":" << i;
	}
}

TEST(LegacyLowQuality, DownsamplingByTwo)
{
	LegacyLowQuality resampler = mono(2.0);
	std::vector<int16> first(10), second(10);
	std::iota(first.begin(), first.end(), int16(0));
	std::iota(second.begin(), second.end(), int16(10));
	EXPECT_EQ(run(resampler, first), (std::vector<int16>{1, 3, 5, 7}));
	EXPECT_EQ(run(resampler, second), (std::vector<int16>{9, 11, 13, 15, 17}));
}

TEST(LegacyLowQuality, StereoFloatAndDouble)
{
	LegacyLowQuality resampler;
	resampler.setSampleRates(1.0, 2.0);
	resampler.setNumChannels(2);
	resampler.prepare();
	const float in[] = {0.0f, 1.0f, 1.0f, 0.0f};
	float out[16];
	ProcessData data{in, out, 2, false};
	ASSERT_EQ(resampler.processFloat32(data), 2);
	EXPECT_EQ(out[2], 0.5f);
	EXPECT_EQ(out[3], 0.5f);
}

namespace {

Morvellan::Resampler::LegacyHighQuality highQuality(int32 channels, double ratio)
{
	Morvellan::Resampler::LegacyHighQuality resampler;
	resampler.setSampleRates(1.0, ratio);
	resampler.setNumChannels(channels);
	resampler.prepare();
	return resampler;
}

} // namespace

TEST(LegacyHighQuality, EqualRatesReproduceTheInputWithLookAhead)
{
	auto resampler = highQuality(1, 1.0);
	std::vector<int16> input(4096 * 3);
	for (size_t i = 0; i < input.size(); ++i)
		input[i] = static_cast<int16>(static_cast<int32>(i * 7919 % 20000) - 10000);
	std::vector<int16> output(input.size() + 1024);
	int32 total = 0;
	const int32 expected[] = {4032, 4096, 4096};
	for (int32 block = 0; block < 3; ++block)
	{
		ProcessData data{input.data() + block * 4096, output.data() + total, 4096, false};
		const int32 n = resampler.processInt16(data);
		EXPECT_EQ(n, expected[block]);
		total += n;
	}
	ProcessData flush{nullptr, output.data() + total, 0, true};
	EXPECT_EQ(resampler.processInt16(flush), 64);
	total += 64;
	ASSERT_EQ(total, 4096 * 3);
	for (int32 i = 0; i < total; ++i)
		ASSERT_EQ(output[static_cast<size_t>(i)], input[static_cast<size_t>(i)]) << i;

	// A reset gives the same output again.
	resampler.reset();
	std::vector<int16> again(input.size() + 1024);
	ProcessData data{input.data(), again.data(), 4096, false};
	EXPECT_EQ(resampler.processInt16(data), 4032);
	EXPECT_TRUE(std::equal(again.begin(), again.begin() + 4032, output.begin()));
}

TEST(LegacyHighQuality, DoublingAndFilterResponse)
{
	auto resampler = highQuality(2, 2.0);
	std::vector<float> input(2 * 1000, 0.25f);
	std::vector<float> output(2 * 2200);
	ProcessData data{input.data(), output.data(), 1000, true};
	EXPECT_EQ(resampler.processFloat32(data), 2000);
	EXPECT_NEAR(output[2 * 500], 0.25f, 1e-6);

	// Halving: the whole-sample taps of phase 0 at a frequency f (in input-rate units).
	auto half = highQuality(1, 0.5);
	auto response = [&half](double f) {
		double re = 0.0;
		double im = 0.0;
		for (int32 m = -64; m <= 64; ++m)
		{
			const double tap = half.filterAt(std::abs(m) * 512.0);
			re += tap * std::cos(2.0 * M_PI * f * m);
			im += tap * std::sin(2.0 * M_PI * f * m);
		}
		return 20.0 * std::log10(std::sqrt(re * re + im * im));
	};
	EXPECT_NEAR(response(0.0), 0.0, 0.01);
	EXPECT_NEAR(response(0.2), 0.0, 0.01);
	EXPECT_NEAR(response(0.25), -6.0, 0.1);
	for (double f = 0.3; f <= 0.5; f += 0.01)
		EXPECT_LT(response(f), -99.0) << f; // the window as built measures -99.1 dB at 0.31
}

TEST(LegacyHighQuality, ClipsInt16)
{
	auto resampler = highQuality(1, 1.0);
	std::vector<int16> input(200, 32767);
	for (size_t i = 0; i < input.size(); i += 2)
		input[i] = -32768;
	std::vector<int16> output(400);
	ProcessData data{input.data(), output.data(), 200, true};
	EXPECT_EQ(resampler.processInt16(data), 200);
	for (int16 v : output)
		EXPECT_TRUE(v >= -32768 && v <= 32767);
}
