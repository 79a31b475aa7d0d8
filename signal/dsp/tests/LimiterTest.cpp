// Dynamics framework and brickwall limiter, both families.
#include "signal/dsp/BrickwallLimiter.h"
#include "signal/dsp/Dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace Morvellan::DSP;

namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename F>
struct Planar
{
	using Sample = typename F::Sample;
	std::vector<std::vector<Sample>> data;
	std::vector<Sample*> ptrs;
	Planar(int ch, size_t n) : data(size_t(ch), std::vector<Sample>(n, Sample(0)))
	{
		for (auto& d : data)
			ptrs.push_back(d.data());
	}
	Sample** at(size_t offset)
	{
		offsets.clear();
		for (auto& d : data)
			offsets.push_back(d.data() + offset);
		return offsets.data();
	}
	std::vector<Sample*> offsets;
};

template <typename F>
class DynamicsFamilies : public ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(DynamicsFamilies, Families);

// The limiter as the normaliser sets it up.
template <typename F>
void setUpLimiter(BrickwallLimiterT<F>& lim, int ch, float ceilingDb, bool truePeak, bool linked)
{
	ASSERT_EQ(lim.prepare(), 0);
	ASSERT_EQ(lim.setChannels(ch, ch, 0), 0);
	lim.reset();
	lim.setParameter(9, 0.0);
	lim.setParameter(2, 5.0);
	lim.setParameter(10, 0.0);
	lim.setParameter(16, truePeak ? 1.0 : 0.0);
	lim.setParameter(15, linked ? 1.0 : 0.0);
	lim.setParameter(0, ceilingDb);
}

} // namespace

TYPED_TEST(DynamicsFamilies, DynamicsLatencyBypassAndChannels)
{
	using F = TypeParam;
	using S = typename F::Sample;
	DynamicsT<F> d(512, 44100.0);
	// Bound from construction: a plain pass.
	EXPECT_EQ(d.processSample(S(0.25), S(0)), S(0.25));
	ASSERT_EQ(d.prepare(), 0);
	EXPECT_EQ(d.setChannels(2, 2, 0), 0);
	d.reset();
	EXPECT_EQ(d.getLatency(), 88);

	Planar<F> in(2, 512), out(2, 512);
	for (size_t i = 0; i < 512; ++i)
	{
		in.data[0][i] = S(std::sin(0.01 * double(i)));
		in.data[1][i] = S(0.5 * std::cos(0.03 * double(i)));
	}
	d.process(in.ptrs.data(), out.ptrs.data(), 512);
	for (int c = 0; c < 2; ++c)
		for (size_t i = 0; i < 512; ++i)
			ASSERT_EQ(out.data[size_t(c)][i], i < 88 ? S(0) : in.data[size_t(c)][i - 88]) << c << " " << i;

	d.setBypass(true);
	d.reset();
	d.process(in.ptrs.data(), out.ptrs.data(), 512);
	EXPECT_EQ(out.data[0][88], in.data[0][0]);
	EXPECT_EQ(out.data[0][87], S(0));

	d.setBypass(false);
	d.setLookAheadEnabled(false);
	EXPECT_EQ(d.getLatency(), 0);
	EXPECT_EQ(d.getMaxLatency(), 88);
	d.process(in.ptrs.data(), out.ptrs.data(), 512);
	EXPECT_EQ(out.data[1][10], in.data[1][10]);

	EXPECT_EQ(d.setChannels(2, 2, 1), 1);
	EXPECT_EQ(d.setChannels(2, 2, 2), 0);
	EXPECT_EQ(d.setChannels(2, 3, 0), 1);
	EXPECT_EQ(d.setChannels(0, 0, 0), 1);
	EXPECT_EQ(d.getChannelCount(), 2);
	d.release();
}

TYPED_TEST(DynamicsFamilies, LimiterLatencyHoldAndTransparency)
{
	using F = TypeParam;
	using S = typename F::Sample;
	BrickwallLimiterT<F> lim44(512, 350, 6, 44100.0), lim48(512, 350, 6, 48000.0);
	setUpLimiter(lim44, 2, -1.0f, true, true);
	setUpLimiter(lim48, 2, -1.0f, true, true);
	EXPECT_EQ(lim44.getLatency(), 44);
	EXPECT_EQ(lim48.getLatency(), 48);
	EXPECT_EQ(lim44.getHoldWindow(), 350);
	EXPECT_EQ(lim48.getHoldWindow(), 380);
	EXPECT_EQ(lim44.getHoldLimit(), 44);
	EXPECT_EQ(lim44.getParameter(8), 0.0);
	EXPECT_NEAR(lim44.getParameter(0), std::pow(10.0, (-1.0 - 0.008) / 20.0), 1e-6);

	// Below the ceiling the output is the input delayed by the latency.
	Planar<F> in(2, 2048), out(2, 2048);
	for (size_t i = 0; i < 2048; ++i)
	{
		in.data[0][i] = S(0.5 * std::sin(2.0 * kPi * 440.0 * double(i) / 44100.0));
		in.data[1][i] = S(0.3 * std::sin(2.0 * kPi * 1000.0 * double(i) / 44100.0));
	}
	for (size_t at = 0; at < 2048; at += 512)
		lim44.process(in.at(at), out.at(at), 512);
	for (int c = 0; c < 2; ++c)
		for (size_t i = 0; i < 2048; ++i)
			ASSERT_EQ(out.data[size_t(c)][i], i < 44 ? S(0) : in.data[size_t(c)][i - 44]);
	EXPECT_EQ(lim44.getMinGain(), S(1));
	lim44.release();
	lim48.release();
}

// No output sample above the ceiling: steps, noise bursts, a NaN, linked and unlinked,
// sample and true-peak detection, 1, 2 and 3 channels.
TYPED_TEST(DynamicsFamilies, LimiterCeilingHolds)
{
	using F = TypeParam;
	using S = typename F::Sample;
	const float ceiling = -1.0f;
	const double bound = std::pow(10.0, (double(ceiling) - 0.008) / 20.0);
	std::mt19937 rng(11);
	std::normal_distribution<double> noise(0.0, 1.0);
	for (int ch : {1, 2, 3})
		for (bool linked : {true, false})
			for (bool truePeak : {false, true})
			{
				BrickwallLimiterT<F> lim(256, 350, 6, 48000.0);
				setUpLimiter(lim, ch, ceiling, truePeak, linked);
				const size_t n = 48000 / 4;
				Planar<F> in(ch, n), out(ch, n);
				for (int c = 0; c < ch; ++c)
					for (size_t i = 0; i < n; ++i)
					{
						double v = (i / 1500) % 2 ? 1.0 : 0.2; // steps
						if (i > 6000)
							v = 3.0 * noise(rng); // loud noise
						in.data[size_t(c)][i] = S(c == 1 ? -v : v);
					}
				in.data[0][9000] = std::numeric_limits<S>::quiet_NaN();
				for (size_t at = 0; at < n; at += 256)
					lim.process(in.at(at), in.at(at), int32_t(std::min<size_t>(256, n - at)));
				for (int c = 0; c < ch; ++c)
					for (size_t i = 0; i < n; ++i)
					{
						const S y = in.data[size_t(c)][i];
						ASSERT_FALSE(std::isnan(y)) << ch << linked << truePeak << " " << i;
						ASSERT_LE(std::fabs(double(y)), bound * (1.0 + 1e-7)) << ch << linked << truePeak << " " << i;
					}
				EXPECT_LT(lim.getMinGain(), S(0.5));
				lim.release();
			}
}

// A quarter-rate sine at 45 degrees has sample peaks of 0.707 and a true peak of 1.0: a -1 dB
// ceiling reduces it only with true-peak detection.
TYPED_TEST(DynamicsFamilies, LimiterTruePeakDetection)
{
	using F = TypeParam;
	using S = typename F::Sample;
	for (bool truePeak : {false, true})
	{
		BrickwallLimiterT<F> lim(512, 350, 6, 48000.0);
		setUpLimiter(lim, 1, -1.0f, truePeak, true);
		Planar<F> in(1, 4096);
		for (size_t i = 0; i < 4096; ++i)
			in.data[0][i] = S(std::sin(kPi / 2.0 * double(i) + kPi / 4.0));
		for (size_t at = 0; at < 4096; at += 512)
			lim.process(in.at(at), in.at(at), 512);
		if (truePeak)
			EXPECT_LT(lim.getMinGain(), S(0.95));
		else
			EXPECT_EQ(lim.getMinGain(), S(1));
		EXPECT_NEAR(double(lim.getOverallPeak()), truePeak ? 1.0 : 0.7071, truePeak ? 0.02 : 1e-3);
		lim.release();
	}
}

// Adaptive release: 100 reduced calls give a 2.5 ms release, 20 the 1.25 ms floor, a single
// one none. Also the hold before the release and the silence path.
TYPED_TEST(DynamicsFamilies, LimiterReleaseAndSilence)
{
	using F = TypeParam;
	using S = typename F::Sample;
	const double rate = 44100.0;
	BrickwallLimiterT<F> lim(512, 350, 6, rate);
	setUpLimiter(lim, 1, -6.0f, false, true);
	lim.setParameter(10, 1.0);
	const S T = lim.getThreshold();
	auto keepFor = [&](double ms) { return S(float(std::exp(-1000.0 / (ms * rate)))); };

	for (int i = 0; i < 100; ++i)
		lim.computeGainAdaptiveRelease(0, S(2) * T);
	lim.computeGainAdaptiveRelease(0, T / S(2));
	EXPECT_EQ(lim.getReleaseKeep(), keepFor(2.5));
	for (int i = 0; i < 20; ++i)
		lim.computeGainAdaptiveRelease(0, S(2) * T);
	lim.computeGainAdaptiveRelease(0, T / S(2));
	EXPECT_EQ(lim.getReleaseKeep(), keepFor(1.25));
	lim.computeGainAdaptiveRelease(0, S(2) * T);
	lim.computeGainAdaptiveRelease(0, T / S(2));
	EXPECT_EQ(lim.getReleaseKeep(), keepFor(1.25));

	// Fixed release: the gain holds hold-limit + 1 samples once the level falls.
	lim.setParameter(10, 0.0);
	lim.reset();
	for (int i = 0; i < 200; ++i)
		lim.computeGainFixedRelease(0, S(2) * T);
	const S low = lim.getGainState(0);
	EXPECT_NEAR(double(low), 0.5, 0.01);
	for (int i = 0; i <= lim.getHoldLimit(); ++i)
	{
		lim.computeGainFixedRelease(0, T / S(2));
		ASSERT_EQ(lim.getGainState(0), low) << i;
	}
	lim.computeGainFixedRelease(0, T / S(2));
	EXPECT_GT(lim.getGainState(0), low);

	// Silence: the rest of the hold, then release steps and the snap to exactly 1.
	Planar<F> in(1, 512);
	std::fill(in.data[0].begin(), in.data[0].end(), S(1));
	lim.process(in.ptrs.data(), in.ptrs.data(), 512);
	EXPECT_LT(lim.getGainState(0), S(0.6));
	lim.processSilence(44100);
	EXPECT_EQ(lim.getGainState(0), S(1));
	// The delay lines were cleared: new quiet input comes out after zeros (the running maximum
	// keeps its last level, so the gain is not yet back at 1).
	std::fill(in.data[0].begin(), in.data[0].end(), S(0.1));
	lim.process(in.ptrs.data(), in.ptrs.data(), 512);
	EXPECT_EQ(in.data[0][43], S(0));
	EXPECT_GT(in.data[0][44], S(0));
	lim.release();
}

TYPED_TEST(DynamicsFamilies, LimiterRefusesEmptyLayouts)
{
	using F = TypeParam;
	using S = typename F::Sample;
	BrickwallLimiterT<F> unprepared(512, 350, 6, 48000.0);
	Planar<F> in(1, 512);
	unprepared.process(in.ptrs.data(), in.ptrs.data(), 512); // nothing bound: nothing happens
	BrickwallLimiterT<F> lim(512, 350, 6, 48000.0);
	setUpLimiter(lim, 1, -1.0f, true, true);
	EXPECT_EQ(lim.setChannels(0, 0, 0), 1);
	EXPECT_EQ(lim.setChannels(2, 1, 0), 1);
	EXPECT_EQ(lim.setChannels(2, 2, 5), 0);
	EXPECT_EQ(lim.getChannelCount(), 2);
	Planar<F> st(2, 512);
	st.data[0][0] = S(2);
	lim.process(st.ptrs.data(), st.ptrs.data(), 512);
	// Reading the meter consumes it and folds it into the minimum-gain meter.
	const double meter = lim.getParameter(5);
	EXPECT_LT(meter, 1.0);
	EXPECT_LE(lim.getParameter(2018), meter);
	EXPECT_EQ(lim.getParameter(5), 1.0);
	lim.release();
}
