// RMS follower and the loudness statistic processor, both families.
#include "signal/dsp/LoudnessStatisticProcessor.h"
#include "signal/dsp/Rms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvellan::DSP;

namespace {

template <typename F>
class RmsFamilies : public ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(RmsFamilies, Families);

constexpr double kPi = 3.14159265358979323846;

} // namespace

TYPED_TEST(RmsFamilies, CoefficientsAndConvergence)
{
	using F = TypeParam;
	using S = typename F::Sample;
	RmsT<F> rms(512, true, 48000.0, 300.0f);
	EXPECT_EQ(rms.getSmoothing(), S(0.99993056f));
	if constexpr (F::isFloat)
		EXPECT_FLOAT_EQ(float(rms.getInputWeight()), 6.943941e-05f);
	else
		EXPECT_EQ(rms.getInputWeight(), 1.0 - double(0.99993056f));

	ASSERT_EQ(rms.prepare(), 0);
	ASSERT_EQ(rms.setChannels(2, 2, 0), 0);
	rms.reset();
	// A constant a: the magnitude path converges to a, the power path to a squared; the mean
	// square is exact whatever the smoothing.
	rms.setSmoothing(0.9f);
	const S a = S(0.5);
	std::vector<S> x(512, a), y(512), z(512, S(0));
	S* in[2] = {x.data(), z.data()};
	S* out[2] = {y.data(), y.data()};
	for (int k = 0; k < 4; ++k)
		rms.process(in, out, 512);
	EXPECT_NEAR(double(rms.getState(0)), 0.5, 1e-6);
	rms.reset();
	for (int k = 0; k < 4; ++k)
		rms.processIntegrating(in, 512);
	EXPECT_NEAR(double(rms.getState(0)), 0.25, 1e-6);
	EXPECT_NEAR(double(rms.getMeanSquare(0)), 0.25, 1e-6);
	EXPECT_NEAR(double(rms.getChannelMax(0)), 0.25, 1e-6);
	EXPECT_EQ(rms.getState(1), S(0));
	// Silence zeroes the follower once and lowers the mean square.
	rms.processSilence(2048);
	EXPECT_EQ(rms.getState(0), S(0));
	EXPECT_NEAR(double(rms.getMeanSquare(0)), 0.125, 1e-6);
	EXPECT_EQ(rms.getEnvelope(-1), nullptr);
	EXPECT_EQ(rms.getEnvelope(2), nullptr);
	EXPECT_EQ(rms.setChannels(2, 1, 0), 1);
	rms.release();

	// Without integration the mean square is the follower state.
	RmsT<F> plain(512, false, 48000.0, 300.0f);
	plain.prepare();
	plain.setChannels(1, 1, 0);
	plain.setSmoothing(0.5f);
	plain.processIntegrating(in, 512);
	EXPECT_EQ(plain.getMeanSquare(0), plain.getState(0));
	plain.release();
}

TYPED_TEST(RmsFamilies, StatisticProcessor)
{
	using F = TypeParam;
	using S = typename F::Sample;
	LoudnessStatisticProcessorT<F> stats;
	ASSERT_TRUE(stats.setup(0x3, 512, 48000.0, 300.0f));
	// A full-scale sine on the left, silence on the right, fed in blocks longer than 512.
	const size_t n = 48000 * 2;
	std::vector<S> left(n), right(n, S(0));
	for (size_t i = 0; i < n; ++i)
		left[i] = S(std::sin(2.0 * kPi * 997.0 * double(i) / 48000.0));
	S* ch[2] = {left.data(), right.data()};
	for (size_t at = 0; at < n; at += 3000)
	{
		S* p[2] = {ch[0] + at, ch[1] + at};
		stats.process(p, int32_t(std::min<size_t>(3000, n - at)));
	}
	double chMax = 1, overall = 1, mean = 1;
	ASSERT_TRUE(stats.getRmsStatistics(0, &chMax, &overall, &mean));
	EXPECT_NEAR(mean, 0.0, 0.05);
	ASSERT_TRUE(stats.getRmsStatistics(1, &chMax, &overall, &mean));
	EXPECT_EQ(chMax, 0.0);
	EXPECT_EQ(mean, 0.0);
	chMax = overall = mean = 7.0;
	EXPECT_FALSE(stats.getRmsStatistics(2, &chMax, &overall, &mean));
	EXPECT_EQ(chMax, 7.0);
	double peak = 1, overallPeak = 1;
	EXPECT_TRUE(stats.getTruePeakStatistics(2, &peak, &overallPeak));
	EXPECT_EQ(peak, 0.0);
	EXPECT_TRUE(stats.getTruePeakStatistics(0, &peak, &overallPeak));
	EXPECT_NEAR(peak, 1.0, 0.01);
	LoudnessNormalizerResults r{};
	EXPECT_TRUE(stats.getLoudnessResults(&r));
	EXPECT_NEAR(double(r.integrated), -3.01, 0.05);

	LoudnessStatisticProcessorT<F> empty;
	EXPECT_FALSE(empty.setup(0, 512, 48000.0, 300.0f));
	EXPECT_FALSE(empty.getLoudnessResults(&r));
	EXPECT_EQ(r.maxTruePeak, 0.0f);
	EXPECT_EQ(empty.process(ch, 100), 100);
}
