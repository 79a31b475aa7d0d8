// Loudness collectors, loudness meter and true-peak meter, both families: BS.1770 calibration,
// EBU Tech 3341 / 3342 cases on signals generated here, gating and warm-up details.
#include "signal/dsp/Loudness.h"
#include "signal/dsp/LoudnessCollectors.h"
#include "signal/dsp/TruePeak.h"
#include "signal/dsp/tests/TestSignals.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <random>
#include <vector>

using namespace Morvellan::DSP;
using TestSignals::ffmpegLoudness;

namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename F>
class LoudnessFamilies : public ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(LoudnessFamilies, Families);

// A programme of segments: per channel a level in dBFS (nothing for silence) of a sine.
struct Segment
{
	double seconds;
	std::vector<double> dbfs; // one per channel; <= -200 is silence
};

// Feeds segments of a continuous sine through a callback in blocks of 512 frames.
template <typename S>
void generate(double rate, int ch, double freq, const std::vector<Segment>& segments,
			  const std::function<void(S**, int32_t)>& sink, double phase0 = 0.0, double fadeIn = 0.0)
{
	std::vector<std::vector<S>> buf(size_t(ch), std::vector<S>(512));
	std::vector<S*> ptrs;
	for (auto& b : buf)
		ptrs.push_back(b.data());
	int64_t t = 0;
	for (const Segment& seg : segments)
	{
		const int64_t total = int64_t(std::llround(seg.seconds * rate));
		std::vector<double> amp;
		for (double d : seg.dbfs)
			amp.push_back(d <= -200.0 ? 0.0 : std::pow(10.0, d / 20.0));
		for (int64_t done = 0; done < total;)
		{
			const int32_t n = int32_t(std::min<int64_t>(512, total - done));
			for (int32_t i = 0; i < n; ++i)
			{
				double s = std::sin(2.0 * kPi * freq * double(t + i) / rate + phase0);
				const double since = double(t + i) / rate;
				if (since < fadeIn)
					s *= 0.5 - 0.5 * std::cos(kPi * since / fadeIn);
				for (int c = 0; c < ch; ++c)
					buf[size_t(c)][size_t(i)] = S(amp[size_t(c)] * s);
			}
			sink(ptrs.data(), n);
			t += n;
			done += n;
		}
	}
}

template <typename F>
struct Meter
{
	LoudnessT<F> m;
	Meter(double rate, int ch, uint64_t arrangement) : m(512, false, false, rate)
	{
		m.prepare();
		m.setSpeakerArrangement(ch, ch, 0, arrangement);
		m.reset();
	}
	~Meter() { m.release(); }
};

constexpr uint64_t kStereo = Speaker::L | Speaker::R;

} // namespace

TEST(LoudnessCollectors, HopsPerFrameAndSortedList)
{
	CollectorIntegratedT<Family32> c(512, 1, 4410, 3307, false, 11025.0, false);
	c.prepare();
	EXPECT_EQ(c.getHopsPerFrame(), 3);
	c.release();

	// 20 energies 1..20 LU above -40 LUFS: the range is the 3rd to the 19th, 16 LU.
	SortedSumsList list(100);
	for (int k = 20; k >= 1; --k)
		list.insert(std::pow(10.0f, (-40.0f + float(k) + 0.691f) / 10.0f));
	float low = 0.0f, high = 0.0f;
	list.getPercentiles(list.getSum() / 20.0f * 0.01f, 0.1f, 0.95f, &low, &high);
	EXPECT_NEAR(loudnessOf(high) - loudnessOf(low), 16.0f, 1e-3f);
	// A later equal value goes before the earlier ones; a full list starts over.
	SortedSumsList small(3);
	small.insert(2.0f);
	small.insert(1.0f);
	small.insert(1.0f);
	EXPECT_EQ(small.first()->value, 1.0f);
	small.insert(5.0f);
	EXPECT_EQ(small.getCount(), 1);
	EXPECT_EQ(small.getSum(), 5.0f);
}

namespace {
// Exposes the frame evaluation of the integrated collector.
template <typename F>
struct OpenIntegrated : CollectorIntegratedT<F>
{
	using CollectorIntegratedT<F>::CollectorIntegratedT;
	using CollectorIntegratedT<F>::evaluateFrame;
	int32_t stored() const { return this->storedCount; }
	// A short exact history, so the switch to the histogram comes after a few frames.
	void shortenHistory(int32_t n) { this->historyCapacity = n; }
};
} // namespace

TYPED_TEST(LoudnessFamilies, IntegratedGatesStrictlyAndNeverRestarts)
{
	using F = TypeParam;
	using S = typename F::Sample;
	OpenIntegrated<F> c(512, 1, 19200, 14400, false, 48000.0, false);
	c.shortenHistory(2000);
	c.prepare();
	c.reset();
	// A float energy whose loudness is exactly -70.0 is not stored.
	float x = std::pow(10.0f, (-70.0f + 0.691f) / 10.0f);
	for (int k = 0; k < 64 && loudnessOf(x) != -70.0f; ++k)
		x = std::nextafter(x, loudnessOf(x) < -70.0f ? 1.0f : 0.0f);
	ASSERT_EQ(loudnessOf(x), -70.0f);
	c.evaluateFrame(S(x), 0);
	EXPECT_EQ(c.stored(), 0);
	EXPECT_EQ(c.getGatedLoudness(), S(-80.0f));

	// Past the exact history (4 h of frames; 2000 here) the measurement goes on from the histogram: a
	// quieter tail moves the result as it should instead of starting over.
	const S loud = S(std::pow(10.0, (-20.0 + 0.691) / 10.0));
	const S quiet = S(std::pow(10.0, (-26.0 + 0.691) / 10.0));
	for (int i = 0; i < 2000; ++i)
		c.evaluateFrame(loud, 0);
	EXPECT_TRUE(c.usesHistogram());
	EXPECT_NEAR(double(c.getGatedLoudness()), -20.0, 0.01);
	for (int i = 0; i < 2000; ++i)
		c.evaluateFrame(quiet, 0);
	EXPECT_EQ(c.getStoredFrames(), 4000);
	// Equal halves at -20 and -26 LUFS, both above the relative gate: the energy mean.
	const double expected = 10.0 * std::log10((std::pow(10.0, -2.0) + std::pow(10.0, -2.6)) / 2.0);
	EXPECT_NEAR(double(c.getGatedLoudness()), expected, 0.01);
	c.release();
}

TYPED_TEST(LoudnessFamilies, CalibrationWeightsAndWarmUp)
{
	using F = TypeParam;
	using S = typename F::Sample;
	// Full-scale 997 Hz: -3.01 LUFS in one channel, 0.0 in both of a stereo pair.
	for (int ch : {1, 2})
	{
		Meter<F> meter(48000.0, ch, ch == 1 ? Speaker::M : kStereo);
		std::vector<double> levels(size_t(ch), 0.0);
		int32_t blocks = 0;
		generate<S>(48000.0, ch, 997.0, {{5.0, levels}}, [&](S** in, int32_t n) {
			meter.m.measure(in, n);
			++blocks;
		});
		const double expected = ch == 1 ? -3.01 : 0.0;
		EXPECT_NEAR(double(meter.m.getMomentary()), expected, 0.01) << ch;
		EXPECT_NEAR(double(meter.m.getShortTerm()), expected, 0.01) << ch;
	}

	// 48 kHz uses the table taps, 48000.5 Hz the formulas.
	Meter<F> table(48000.0, 2, kStereo), formula(48000.5, 2, kStereo);
	EXPECT_EQ(table.m.getShelvingFilter(0)->taps[0], S(float(1.53512485958697)));
	EXPECT_EQ(table.m.getHighPassFilter(0)->taps[0], S(1));
	EXPECT_NEAR(double(formula.m.getHighPassFilter(0)->taps[0]), 0.995, 0.001);
	EXPECT_NEAR(double(formula.m.getShelvingFilter(0)->taps[0]), 1.5351, 1e-3);

	// Weights by layout.
	Meter<F> surround(48000.0, 6, Speaker::L | Speaker::R | Speaker::C | Speaker::Lfe | Speaker::Ls | Speaker::Rs);
	const float w51[6] = {1.0f, 1.0f, 1.0f, 0.0f, 1.41f, 1.41f};
	for (int c = 0; c < 6; ++c)
		EXPECT_EQ(surround.m.getWeight(c), S(w51[c])) << c;
	Meter<F> side(48000.0, 8,
				  Speaker::L | Speaker::R | Speaker::C | Speaker::Lfe | Speaker::Ls | Speaker::Rs | Speaker::Sl |
					  Speaker::Sr);
	EXPECT_EQ(side.m.getWeight(4), S(1));
	EXPECT_EQ(side.m.getWeight(6), S(1.41f));
	int32_t idx = 0;
	EXPECT_EQ(getSpeakerChannelIndex(Speaker::L | Speaker::R | Speaker::Lfe | Speaker::Ls, Speaker::Lfe, &idx), 0);
	EXPECT_EQ(idx, 2);
	EXPECT_EQ(getSpeakerChannelIndex(kStereo, Speaker::C, &idx), 1);
	EXPECT_EQ(idx, -1);
	EXPECT_EQ(table.m.setSpeakerArrangement(0, 0, 0, 0), 1);

	// After reset: -80 and range 0; momentary -80 until the 4th hop; short-term -120 +- 0.001
	// in the first two seconds, real values from the third, alternating from +0.001.
	Meter<F> m(48000.0, 2, kStereo);
	EXPECT_EQ(m.m.getMomentary(), S(-80.0f));
	EXPECT_EQ(m.m.getIntegrated(), S(-80.0f));
	EXPECT_EQ(m.m.getLoudnessRange(), S(0));
	std::vector<S> momentary, shortTerm;
	int64_t t = 0;
	generate<S>(48000.0, 2, 1000.0, {{6.0, {-23.0, -23.0}}}, [&](S** in, int32_t n) {
		m.m.measure(in, n);
		t += n;
		if (t % 4800 < n)
			momentary.push_back(m.m.getMomentary());
		if (t % 48000 < n)
			shortTerm.push_back(m.m.getShortTerm());
	});
	for (int h = 0; h < 3; ++h)
		EXPECT_EQ(momentary[size_t(h)], S(-80.0f)) << h;
	EXPECT_NEAR(double(momentary[3]), -23.0, 0.05);
	ASSERT_GE(shortTerm.size(), 5u);
	EXPECT_NEAR(double(shortTerm[0]), -120.0 + 0.001, 1e-4);
	EXPECT_NEAR(double(shortTerm[1]), -120.0 - 0.001, 1e-4);
	EXPECT_NEAR(double(shortTerm[2]), -23.0, 0.05);
	const double diff = double(shortTerm[3]) - double(shortTerm[4]);
	EXPECT_NEAR(diff, -0.002, 2e-4); // third frame +, fourth -, fifth +
	EXPECT_EQ(m.m.getMaxShortTerm() > S(-30), true);
}

// EBU Tech 3341 cases 1-6, 9, 12 and Tech 3342 cases 1-4 at 44.1 and 48 kHz.
TYPED_TEST(LoudnessFamilies, EbuConformance)
{
	using F = TypeParam;
	using S = typename F::Sample;
	const double off = -300.0;
	for (double rate : {44100.0, 48000.0})
	{
		struct Case
		{
			const char* name;
			std::vector<Segment> segments;
			double integrated, momentary, shortTerm, range;
		};
		const double nan = std::nan("");
		const std::vector<Case> cases = {
			{"3341-1", {{20.0, {-23, -23}}}, -23.0, -23.0, -23.0, nan},
			{"3341-2", {{20.0, {-33, -33}}}, -33.0, -33.0, -33.0, nan},
			{"3341-3", {{10.0, {-36, -36}}, {60.0, {-23, -23}}, {10.0, {-36, -36}}}, -23.0, nan, nan, nan},
			{"3341-4",
			 {{10.0, {-72, -72}}, {10.0, {-36, -36}}, {60.0, {-23, -23}}, {10.0, {-36, -36}}, {10.0, {-72, -72}}},
			 -23.0,
			 nan,
			 nan,
			 nan},
			{"3341-5", {{20.0, {-26, -26}}, {20.1, {-20, -20}}, {20.0, {-26, -26}}}, -23.0, nan, nan, nan},
			{"3342-1", {{20.0, {-20, -20}}, {20.0, {-30, -30}}}, nan, nan, nan, 10.0},
			{"3342-2", {{20.0, {-20, -20}}, {20.0, {-15, -15}}}, nan, nan, nan, 5.0},
			{"3342-3", {{20.0, {-40, -40}}, {20.0, {-20, -20}}}, nan, nan, nan, 20.0},
			{"3342-4",
			 {{20.0, {-50, -50}}, {20.0, {-35, -35}}, {20.0, {-20, -20}}, {20.0, {-35, -35}}, {20.0, {-50, -50}}},
			 nan,
			 nan,
			 nan,
			 15.0},
		};
		for (const Case& c : cases)
		{
			Meter<F> m(rate, 2, kStereo);
			generate<S>(rate, 2, 1000.0, c.segments, [&](S** in, int32_t n) { m.m.measure(in, n); });
			if (!std::isnan(c.integrated))
			{
				EXPECT_NEAR(double(m.m.getIntegrated()), c.integrated, 0.1) << c.name << " " << rate;
			}
			if (!std::isnan(c.momentary))
			{
				EXPECT_NEAR(double(m.m.getMomentary()), c.momentary, 0.1) << c.name << " " << rate;
			}
			if (!std::isnan(c.shortTerm))
			{
				EXPECT_NEAR(double(m.m.getShortTerm()), c.shortTerm, 0.1) << c.name << " " << rate;
			}
			if (!std::isnan(c.range))
			{
				EXPECT_NEAR(double(m.m.getLoudnessRange()), c.range, 1.0) << c.name << " " << rate;
			}
		}

		// Case 6: 5.0 with L, R -28, C -24, Ls, Rs -30 dBFS.
		{
			const uint64_t layout = Speaker::L | Speaker::R | Speaker::C | Speaker::Ls | Speaker::Rs;
			Meter<F> m(rate, 5, layout);
			generate<S>(rate, 5, 1000.0, {{20.0, {-28, -28, -24, -30, -30}}},
						[&](S** in, int32_t n) { m.m.measure(in, n); });
			EXPECT_NEAR(double(m.m.getIntegrated()), -23.0, 0.1) << "3341-6 " << rate;
		}
		// Case 9: 20 x (1.34 s at -20, 1.66 s at -30): short-term -23 from 3 s on.
		// Case 12: 25 x (0.18 s at -20, 0.22 s at -30): momentary -23 from 1 s on.
		for (int which : {9, 12})
		{
			Meter<F> m(rate, 2, kStereo);
			std::vector<Segment> segs;
			const double a = which == 9 ? 1.34 : 0.18, b = which == 9 ? 1.66 : 0.22;
			for (int k = 0; k < (which == 9 ? 20 : 25); ++k)
			{
				segs.push_back({a, {-20, -20}});
				segs.push_back({b, {-30, -30}});
			}
			int64_t t = 0;
			double worst = 0.0;
			generate<S>(rate, 2, 1000.0, segs, [&](S** in, int32_t n) {
				m.m.measure(in, n);
				t += n;
				const double v = double(which == 9 ? m.m.getShortTerm() : m.m.getMomentary());
				if (double(t) / rate > (which == 9 ? 3.2 : 1.2))
					worst = std::max(worst, std::fabs(v + 23.0));
			});
			EXPECT_LT(worst, 0.1) << "3341-" << which << " " << rate;
		}
		(void)off;
	}
}

TYPED_TEST(LoudnessFamilies, TruePeakCases)
{
	using F = TypeParam;
	using S = typename F::Sample;
	// Tech 3341 cases 15-19: -6.0 dBTP for 12 kHz at 0, 45, 60 degrees and 10 kHz at 0 degrees
	// with amplitude 0.5; +3.0 dBTP for 12 kHz at 45 degrees with amplitude 1.41.
	struct Case
	{
		double freq, phaseDeg, amplitude, expectDb;
	};
	const Case cases[] = {
		{12000, 0, 0.5, -6.0}, {12000, 45, 0.5, -6.0}, {12000, 60, 0.5, -6.0}, {10000, 0, 0.5, -6.0},
		{12000, 45, 1.41, 3.0}};
	for (double rate : {44100.0, 48000.0})
		for (const Case& c : cases)
		{
			TruePeakT<F> tp(512, 2, rate, 4.0f);
			tp.prepare();
			tp.reset();
			const double db = 20.0 * std::log10(c.amplitude);
			// A 20 ms fade-in: an abrupt onset rings in the interpolator beyond the steady peak.
			generate<S>(rate, 2, c.freq, {{1.0, {db, db}}}, [&](S** in, int32_t n) { tp.measure(in, n); },
						c.phaseDeg * kPi / 180.0, 0.02);
			const double measured = 20.0 * std::log10(double(tp.getTruePeak()));
			EXPECT_LE(measured, c.expectDb + 0.2) << c.freq << " " << c.phaseDeg << " " << rate;
			EXPECT_GE(measured, c.expectDb - 0.4) << c.freq << " " << c.phaseDeg << " " << rate;
			tp.release();
		}

	// Reset value, square-wave overshoot, one silent channel.
	TruePeakT<F> tp(512, 2, 48000.0, 4.0f);
	tp.prepare();
	tp.reset();
	EXPECT_EQ(std::bit_cast<uint32_t>(float(tp.getTruePeak())), 0x358637BDu);
	EXPECT_EQ(tp.getTruePeak(), S(1e-6f));
	std::vector<S> sq(512), zero(512, S(0));
	for (int i = 0; i < 512; ++i)
		sq[size_t(i)] = (i / 24) % 2 ? S(1) : S(-1);
	S* ptrs[2] = {sq.data(), zero.data()};
	for (int k = 0; k < 4; ++k)
		tp.measure(ptrs, 512);
	EXPECT_GT(tp.getTruePeak(), S(1));
	EXPECT_EQ(tp.getChannelTruePeak(1), S(1e-6f));
	EXPECT_EQ(tp.setChannels(2, 1, 0), 1);
	EXPECT_EQ(tp.setChannels(2, 2, 0), 0);
	tp.release();
}

TYPED_TEST(LoudnessFamilies, TruePeakEvents)
{
	using F = TypeParam;
	using S = typename F::Sample;
	for (double gapMs : {50.0, 200.0})
	{
		TruePeakCollectT<F> tp(512, 1, 48000.0, 4.0f);
		tp.prepare();
		tp.reset();
		// Two 20 ms bursts at 0 dBFS with a quiet gap, starting at 2^24 + 1000 samples so a
		// float position would misdate them.
		const int64_t start = (int64_t(1) << 24) + 1000;
		std::vector<Segment> segs = {{0.05, {-20}}, {0.02, {0}}, {gapMs / 1000.0, {-20}}, {0.02, {0}}, {0.1, {-20}}};
		int64_t pos = start;
		generate<S>(48000.0, 1, 1000.0, segs, [&](S** in, int32_t n) {
			tp.measureAndCollect(in, n, pos);
			pos += n;
		});
		const int expected = gapMs < 100.0 ? 1 : 2;
		EXPECT_EQ(tp.getCurrentEvent(), expected) << gapMs;
		const int64_t firstStart = tp.getEvent(0).start;
		EXPECT_NEAR(double(firstStart), double(start + 2400), 30.0);
		tp.release();
	}
}

// Threaded collectors: every frame is evaluated once and in order; the results agree with the
// unthreaded meter bit for bit.
TYPED_TEST(LoudnessFamilies, ThreadedMatchesUnthreaded)
{
	using F = TypeParam;
	using S = typename F::Sample;
	LoudnessT<F> plain(512, false, false, 48000.0), threaded(512, true, false, 48000.0);
	for (LoudnessT<F>* m : {&plain, &threaded})
	{
		m->prepare();
		m->setSpeakerArrangement(2, 2, 0, kStereo);
		m->reset();
	}
	EXPECT_TRUE(threaded.getIntegratedCollector()->hasWorker());
	EXPECT_FALSE(plain.getIntegratedCollector()->hasWorker());
	const std::vector<Segment> segs = {{3.0, {-30, -30}}, {5.0, {-20, -20}}, {4.0, {-40, -40}}};
	generate<S>(48000.0, 2, 1000.0, segs, [&](S** in, int32_t n) {
		plain.measure(in, n);
		threaded.measure(in, n);
	});
	threaded.drain();
	EXPECT_EQ(plain.getIntegrated(), threaded.getIntegrated());
	EXPECT_EQ(plain.getLoudnessRange(), threaded.getLoudnessRange());
	EXPECT_EQ(plain.getShortTerm(), threaded.getShortTerm());
	// A reset goes through the same queue.
	threaded.reset();
	threaded.drain();
	EXPECT_EQ(threaded.getIntegrated(), S(-80.0f));
	plain.release();
	threaded.release();
}

// ffmpeg's ebur128 filter agrees on generated programmes (tones and noise at changing levels).
TYPED_TEST(LoudnessFamilies, AgreesWithFfmpeg)
{
	using F = TypeParam;
	using S = typename F::Sample;
	if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
		GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
	for (int rate : {44100, 48000})
	{
		std::mt19937 rng(5);
		std::normal_distribution<double> noise(0.0, 1.0);
		Meter<F> m(double(rate), 2, kStereo);
		std::vector<float> all;
		const std::vector<Segment> segs = {
			{6.0, {-26, -28}}, {8.0, {-18, -20}}, {5.0, {-40, -38}}, {6.0, {-23, -23}}, {3.0, {-60, -60}}};
		generate<S>(double(rate), 2, 440.0, segs, [&](S** in, int32_t n) {
			for (int32_t i = 0; i < n; ++i)
				for (int c = 0; c < 2; ++c)
				{
					in[c][i] += S(0.02 * noise(rng));
					all.push_back(float(in[c][i]));
				}
			m.m.measure(in, n);
		});
		double integrated = 0.0, range = 0.0;
		ASSERT_TRUE(ffmpegLoudness(all, 2, rate, &integrated, &range));
		EXPECT_NEAR(double(m.m.getIntegrated()), integrated, 0.1) << rate;
		EXPECT_NEAR(double(m.m.getLoudnessRange()), range, 1.0) << rate;
	}
}

namespace {
template <typename F>
struct OpenRange : CollectorLoudnessRangeT<F>
{
	using CollectorLoudnessRangeT<F>::CollectorLoudnessRangeT;
	using CollectorLoudnessRangeT<F>::evaluateFrame;
	void shortenHistory(int32_t n) { this->historyCapacity = n; }
};
} // namespace

// Past the exact sorted list the range goes on from the histogram instead of starting over.
TYPED_TEST(LoudnessFamilies, RangeNeverRestarts)
{
	using F = TypeParam;
	using S = typename F::Sample;
	OpenRange<F> c(512, 1, 144000, 96000, false, 48000.0, false);
	c.shortenHistory(1000);
	c.prepare();
	c.reset();
	auto energy = [](double lufs) { return S(std::pow(10.0, (lufs + 0.691) / 10.0)); };
	for (int i = 0; i < 800; ++i)
		c.evaluateFrame(energy(-20.0), 0);
	for (int i = 0; i < 800; ++i)
		c.evaluateFrame(energy(-30.0), 0);
	EXPECT_EQ(c.getStoredFrames(), 1600);
	EXPECT_NEAR(double(c.getLoudnessRange()), 10.0, 0.02);
	c.release();
}
