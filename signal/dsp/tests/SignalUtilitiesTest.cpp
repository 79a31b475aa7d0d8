// Cross-fade laws, searches, byte order, mixing, mid/side, sums, block sizes and the UTF-16 copy.
#include "signal/dsp/SignalUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/base/text/String.h"

using namespace Morvellan::DSP;

TEST(SignalUtilities, CrossfadeLaws)
{
	const struct
	{
		float x, a, b;
	} cases[] = {{0.0f, 1, 0}, {0.25f, 1, 0.5f}, {0.5f, 1, 1}, {0.75f, 0.5f, 1}, {1.0f, 0, 1}};
	for (const auto& c : cases)
	{
		float a, b;
		crossfadeFullCenter(&a, &b, c.x);
		EXPECT_EQ(a, c.a);
		EXPECT_EQ(b, c.b);
		double da, db;
		crossfadeFullCenter(&da, &db, double(c.x));
		EXPECT_EQ(da, double(c.a));
		crossfadeFullCenterScaled(&a, &b, c.x);
		EXPECT_EQ(a, c.a * 0.707f);
		crossfadeLinear(&a, &b, c.x);
		EXPECT_EQ(a + b, 1.0f);
		crossfadeAdd(&a, &b, c.x);
		EXPECT_EQ(a, 1.0f);
		EXPECT_EQ(b, c.x);
	}
}

TEST(SignalUtilities, SearchesSwapsAndSizes)
{
	const float v[3] = {1, 5, 3};
	float value = 0;
	int32_t index = 0;
	ASSERT_TRUE(findNearest(v, 3, &value, &index, 4.0f));
	EXPECT_EQ(index, 1);
	EXPECT_EQ(value, 5.0f);
	EXPECT_FALSE(findNearest(v, 0, &value, &index, 4.0f));
	EXPECT_EQ(index, -1);
	const float far[1] = {1e9f};
	EXPECT_FALSE(findNearest(far, 1, &value, &index, 0.0f));

	uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	uint32_t words[3];
	std::memcpy(words, bytes, 12);
	swapBytes32(words, 5); // one whole word; the partial second word is left alone
	std::memcpy(bytes, words, 12);
	const uint8_t want[12] = {4, 3, 2, 1, 5, 6, 7, 8, 9, 10, 11, 12};
	EXPECT_EQ(0, std::memcmp(bytes, want, 12));
	swapBytes32(words, 0);

	const int32_t rates[][2] = {{22050, 256},  {31999, 256},   {44100, 512},   {48000, 512},
								{96000, 1024}, {192000, 2048}, {384000, 4096}, {-5, 256}};
	for (const auto& r : rates)
		EXPECT_EQ(blockSizeForRate(r[0]), r[1]) << r[0];

	double slope, intercept;
	lineThroughPoints(&slope, &intercept, 1, 3, 3, 7);
	EXPECT_EQ(slope, 2.0);
	EXPECT_EQ(intercept, 1.0);
}

TEST(SignalUtilities, MixMidSideSumsAndPeaks)
{
	std::vector<float> l = {1, 2, 3, -4}, r = {3, 2, 1, 0}, m(4), s(4), l2(4), r2(4);
	float* in[2] = {l.data(), r.data()};
	float* ms[2] = {m.data(), s.data()};
	float* back[2] = {l2.data(), r2.data()};
	encodeMidSide(in, ms, 4);
	decodeMidSide(ms, back, 4);
	EXPECT_EQ(l2, l);
	EXPECT_EQ(r2, r);

	std::vector<float> mix(4);
	mixdown(mix.data(), in, 4, 2, true);
	EXPECT_EQ(mix, (std::vector<float>{2, 2, 2, -2}));
	std::vector<double> dl = {1, 2}, dr = {3, 4}, dmix(2);
	double* din[2] = {dl.data(), dr.data()};
	mixdown(dmix.data(), din, 2, 2, false);
	EXPECT_EQ(dmix, (std::vector<double>{4, 6}));

	const int32_t n = 4, zero = 0;
	EXPECT_EQ(sumFloat(l.data(), &n), 2.0f);
	EXPECT_EQ(sumFloat(l.data(), &zero), 0.0f);
	EXPECT_EQ(sumDouble(dl.data(), &zero), 0.0);
	const int32_t two = 2;
	EXPECT_EQ(sumDouble(dl.data(), &two), 3.0);
	EXPECT_EQ(peakWithSign(l.data(), 4), -4.0f);
	EXPECT_EQ(peakWithSign(r.data(), 4), 3.0f);

	std::vector<float> quiet(8, 0.001f);
	float* qc[1] = {quiet.data()};
	const int32_t len = 8, channels = 1, step = 2;
	const float threshold = 0.01f;
	EXPECT_TRUE(isBelowLevel(qc, &len, &channels, &threshold, &step));
	quiet[2] = 1.0f;
	EXPECT_FALSE(isBelowLevel(qc, &len, &channels, &threshold, &step));
	const int32_t none = 0;
	EXPECT_TRUE(isBelowLevel(qc, &len, &none, &threshold, &step));
}

TEST(SignalUtilities, PinkNoiseAndBandFilter)
{
	srand(1);
	std::vector<float> a(4096), b(4096);
	float* ch[2] = {a.data(), b.data()};
	generatePinkNoise(ch, 2, 4096);
	EXPECT_EQ(a, b);
	double mean = 0, energy = 0;
	for (float v : a)
	{
		mean += v;
		energy += double(v) * v;
		ASSERT_LT(std::fabs(v), 2.0f);
	}
	EXPECT_LT(std::fabs(mean / 4096), 0.2);
	EXPECT_GT(energy, 0.0);

	// A tone inside the band passes, DC does not.
	std::vector<double> tone(48000), dc(48000, 1.0), out(48000);
	for (size_t i = 0; i < tone.size(); ++i)
		tone[i] = std::sin(2 * 3.141592653589793 * 3000.0 * double(i) / 48000.0);
	bandFilter(dc.data(), out.data(), 48000, 48000.0f);
	EXPECT_LT(std::fabs(out.back()), 1e-3);
	bandFilter(tone.data(), out.data(), 48000, 48000.0f);
	double peak = 0;
	for (size_t i = 24000; i < out.size(); ++i)
		peak = std::max(peak, std::fabs(out[i]));
	EXPECT_GT(peak, 0.5);
}

TEST(SignalUtilities, CopyToUtf16)
{
	const Morvellan::String text("abcdefghij");
	uint16_t dst[8];
	std::memset(dst, 0xff, sizeof dst);
	copyStringUtf16(text, dst, 4);
	EXPECT_EQ(dst[0], u'a');
	EXPECT_EQ(dst[3], u'd');
	EXPECT_EQ(dst[4], 0);
	const Morvellan::String empty;
	copyStringUtf16(empty, dst, 4);
	EXPECT_EQ(dst[0], 0);
}
