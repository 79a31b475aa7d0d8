// Dialogue-gated loudness meter and the export's loudness normaliser, both families, including
// the export's two passes on a generated 5.1 programme.
#include "signal/dsp/LoudnessNormalizer.h"
#include "signal/dsp/NetflixLoudness.h"
#include "signal/dsp/tests/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Morvellan::DSP;
using TestSignals::kPi;
using TestSignals::speechLike;

namespace {

template <typename F>
class NormalizerFamilies : public ::testing::Test
{
};
using Families = ::testing::Types<Family32, Family64>;
TYPED_TEST_SUITE(NormalizerFamilies, Families);

constexpr uint64_t kStereo = Speaker::L | Speaker::R;
constexpr uint64_t k51 = Speaker::L | Speaker::R | Speaker::C | Speaker::Lfe | Speaker::Ls | Speaker::Rs;

template <typename S>
struct Planar
{
	std::vector<std::vector<S>> data;
	std::vector<S*> ptrs;
	Planar(int ch, size_t n) : data(size_t(ch), std::vector<S>(n, S(0)))
	{
		for (auto& d : data)
			ptrs.push_back(d.data());
	}
	S** at(size_t offset)
	{
		view.clear();
		for (auto& d : data)
			view.push_back(d.data() + offset);
		return view.data();
	}
	std::vector<S*> view;
};

// A stereo 1 kHz tone whose integrated loudness is -23 LUFS.
template <typename S>
Planar<S> tone(double rate, double seconds, double dbfs)
{
	const size_t n = size_t(rate * seconds);
	Planar<S> p(2, n);
	const double a = std::pow(10.0, dbfs / 20.0);
	for (size_t i = 0; i < n; ++i)
		p.data[0][i] = p.data[1][i] = S(a * std::sin(2.0 * kPi * 1000.0 * double(i) / rate));
	return p;
}

LoudnessNormalizerSettings settingsFor(uint64_t mask, bool dialogue)
{
	LoudnessNormalizerSettings s;
	s.sampleRate = 48000.0;
	s.channelMask = mask;
	s.maxBlockSize = 512;
	s.limiterEnabled = true;
	s.dialogueMode = dialogue;
	return s;
}

} // namespace

TYPED_TEST(NormalizerFamilies, DetectorIndicesAndSelection)
{
	using F = TypeParam;
	using S = typename F::Sample;
	NetflixLoudnessT<F> m(512, false, 48000.0);
	m.prepare();
	EXPECT_EQ(m.getDialogueRatio(), 0.0);
	EXPECT_FALSE(m.isDialogueDominant());
	m.setSpeakerArrangement(1, 1, 0, Speaker::M);
	EXPECT_EQ(m.getDetectorIndex(0), -1);
	EXPECT_EQ(m.getDetectorIndex(2), 0);
	m.setSpeakerArrangement(6, 6, 0, k51);
	EXPECT_EQ(m.getDetectorIndex(0), 0);
	EXPECT_EQ(m.getDetectorIndex(1), 1);
	EXPECT_EQ(m.getDetectorIndex(2), 2);
	m.setSpeakerArrangement(2, 2, 0, kStereo);
	EXPECT_EQ(m.getDetectorIndex(2), -1);
	m.reset();

	// Speech: dialogue dominates and the gated values are reported.
	const auto speech = speechLike(48000.0, 12.0, 3);
	Planar<S> p(2, speech.size());
	for (size_t i = 0; i < speech.size(); ++i)
		p.data[0][i] = p.data[1][i] = S(speech[i]);
	for (size_t at = 0; at + 512 <= speech.size(); at += 512)
		m.measure(p.at(at), 512);
	EXPECT_GT(m.getDialogueRatio(), 0.15);
	EXPECT_TRUE(m.isDialogueDominant());
	EXPECT_EQ(m.getIntegratedLoudness(), m.getGatedMeter()->getIntegrated());

	// A tone: no dialogue, the plain values one detector latency late.
	m.reset();
	const auto t = tone<S>(48000.0, 8.0, -20.0);
	size_t blocks = 0;
	for (size_t at = 0; at + 512 <= t.data[0].size(); at += 512, ++blocks)
	{
		auto copy = t;
		m.measure(copy.at(at), 512);
		if (blocks == 10)
		{
			EXPECT_EQ(m.getIntegratedLoudness(), S(-80.0f)); // still the primed value
		}
	}
	EXPECT_EQ(m.getDialogueRatio(), 0.0);
	EXPECT_FALSE(m.isDialogueDominant());
	EXPECT_NEAR(double(m.getIntegratedLoudness()), double(m.getPlainMeter()->getIntegrated()), 0.05);
	EXPECT_NE(m.getIntegratedLoudness(), S(-80.0f));

	// Detection off: the plain values themselves.
	m.setDialogueMode(false);
	EXPECT_EQ(m.getIntegratedLoudness(), m.getPlainMeter()->getIntegrated());
	m.release();
}

TYPED_TEST(NormalizerFamilies, GainDecisionLatencyAndSilence)
{
	using F = TypeParam;
	using S = typename F::Sample;
	LoudnessNormalizerT<F> norm(settingsFor(kStereo, false));
	// -23 LUFS: a 1 kHz tone at -23 dBFS in both channels of a stereo pair.
	auto t = tone<S>(48000.0, 6.0, -23.0);
	norm.processChannels(t.ptrs.data(), 2, int32_t(t.data[0].size()));
	LoudnessNormalizerResults r{};
	norm.getResults(&r);
	const double measured = double(r.integrated);
	ASSERT_NEAR(measured, -23.0, 0.1);
	EXPECT_TRUE(norm.setTargetLevel(true, -16.0f, -1.0f));
	EXPECT_NEAR(double(norm.getGain()), std::pow(10.0, (-16.0 - double(float(measured))) / 20.0), 1e-6);
	EXPECT_FALSE(norm.setTargetLevel(true, float(measured) - 0.05f, -1.0f));
	// The same level but a ceiling the true peak exceeds by more than 0.1 dB.
	EXPECT_TRUE(norm.setTargetLevel(true, float(measured) - 0.05f, -30.0f));

	// Mode 2: the latency is the limiter's look-ahead and the first call reports it.
	norm.setMode(2);
	EXPECT_EQ(norm.getLatency(), 48);
	Planar<S> block(2, 512);
	EXPECT_EQ(norm.processChannels(block.ptrs.data(), 2, 512), 48);
	EXPECT_EQ(norm.processChannels(block.ptrs.data(), 2, 512), 0);

	// Silence: -120 dBTP, gain 1, not needed.
	LoudnessNormalizerT<F> quiet(settingsFor(kStereo, false));
	Planar<S> zeros(2, 48000);
	quiet.processChannels(zeros.ptrs.data(), 2, 48000);
	quiet.getResults(&r);
	EXPECT_FLOAT_EQ(r.maxTruePeak, -120.0f);
	EXPECT_FALSE(quiet.setTargetLevel(true, -16.0f, -1.0f));
	EXPECT_EQ(quiet.getGain(), S(1));

	// An empty mask builds nothing and processes nothing.
	LoudnessNormalizerT<F> empty(settingsFor(0, false));
	EXPECT_EQ(empty.getChannelCount(), 0);
	EXPECT_FALSE(empty.setup(settingsFor(0, false)));
	S frame[4] = {S(0.5), S(0.5), S(0.5), S(0.5)};
	EXPECT_EQ(empty.processInterleaved(frame, 2), 0);
	empty.getResults(&r);
	EXPECT_EQ(r.integrated, 0.0f);
}

// Interleaved blocks of any length are processed in pieces of the maximum block size and give
// the same samples and measurements as planar blocks.
TYPED_TEST(NormalizerFamilies, InterleavedLongBlocks)
{
	using F = TypeParam;
	using S = typename F::Sample;
	LoudnessNormalizerT<F> a(settingsFor(kStereo, false)), b(settingsFor(kStereo, false));
	auto t = tone<S>(48000.0, 2.0, -3.0);
	const size_t n = t.data[0].size();
	for (auto* x : {&a, &b})
	{
		x->setTargetLevel(true, -16.0f, -1.0f);
		x->setMode(2);
	}
	std::vector<S> inter(2 * n);
	for (size_t i = 0; i < n; ++i)
	{
		inter[2 * i] = t.data[0][i];
		inter[2 * i + 1] = t.data[1][i];
	}
	size_t at = 0;
	for (int32_t len : {3000, 700, 5000})
		for (; at + size_t(len) <= n; at += size_t(len))
		{
			a.processInterleaved(inter.data() + 2 * at, len);
			b.processChannels(t.at(at), 2, len);
		}
	for (size_t i = 0; i < at; ++i)
	{
		ASSERT_EQ(inter[2 * i], t.data[0][i]) << i;
		ASSERT_EQ(inter[2 * i + 1], t.data[1][i]) << i;
	}
	LoudnessNormalizerResults ra{}, rb{};
	a.getResults(&ra);
	b.getResults(&rb);
	EXPECT_EQ(ra.maxTruePeak, rb.maxTruePeak);
	EXPECT_EQ(ra.maxMomentary, rb.maxMomentary);
}

namespace {

// The export's two passes on a 48 kHz 5.1 programme: tones near -23 LUFS with -12 dBFS peaks,
// 4 Hz-modulated noise in C, one inter-sample burst; dialogue detection on.
template <typename F>
struct TwoPasses
{
	using S = typename F::Sample;
	LoudnessNormalizerResults measured{}, rendered{};
	double worstSample = 0.0;
	bool needed = false;
	int32_t latency = 0;
	double gain = 1.0;
	std::vector<S> output; // the rendered programme, interleaved, latency dropped

	void run(double seconds)
	{
		const double rate = 48000.0;
		const size_t n = size_t(seconds * rate);
		Planar<S> prog(6, n);
		std::mt19937 rng(9);
		std::normal_distribution<double> noise(0.0, 1.0);
		const double freqs[6] = {220.0, 330.0, 0.0, 60.0, 440.0, 550.0};
		const double amps[6] = {0.12, 0.12, 0.0, 0.05, 0.05, 0.05};
		for (size_t i = 0; i < n; ++i)
		{
			const double t = double(i) / rate;
			for (int c = 0; c < 6; ++c)
				if (c != 2)
				{
					// Tones swelling once a second, peaks near -18 dBFS, near -23 LUFS overall.
					const double swell = std::pow(0.5 + 0.5 * std::sin(2.0 * kPi * 1.0 * t), 2.0);
					prog.data[size_t(c)][i] = S(amps[c] * std::sin(2.0 * kPi * freqs[c] * t) * swell);
				}
			const double env = 0.5 + 0.5 * std::sin(2.0 * kPi * 4.0 * t);
			prog.data[2][i] = S(0.02 * env * noise(rng));
		}
		// One inter-sample burst: a quarter-rate sine at 45 degrees, samples at 0.354, true peak 0.5.
		for (size_t i = n / 2; i < n / 2 + 96; ++i)
			prog.data[0][i] = S(0.5 * std::sin(kPi / 2.0 * double(i) + kPi / 4.0));

		LoudnessNormalizerT<F> norm(settingsFor(k51, true));
		norm.setMode(1);
		auto pass = prog;
		for (size_t at = 0; at < n; at += 512)
			norm.processChannels(pass.at(at), 6, int32_t(std::min<size_t>(512, n - at)));
		norm.getResults(&measured);
		needed = norm.setTargetLevel(true, -16.0f, -1.0f);
		norm.setMode(needed ? 2 : 0);
		latency = norm.getLatency();
		gain = double(norm.getGain());
		pass = prog;
		for (size_t at = 0; at < n; at += 512)
			norm.processChannels(pass.at(at), 6, int32_t(std::min<size_t>(512, n - at)));
		norm.getResults(&rendered);
		for (int c = 0; c < 6; ++c)
			for (size_t i = size_t(latency); i < n; ++i)
				worstSample = std::max(worstSample, std::fabs(double(pass.data[size_t(c)][i])));
		for (size_t i = size_t(latency); i < n; ++i)
			for (int c = 0; c < 6; ++c)
				output.push_back(pass.data[size_t(c)][i]);
	}
};

} // namespace

TEST(Normalizer, ExportTwoPassesBothFamilies)
{
	TwoPasses<Family32> f;
	TwoPasses<Family64> d;
	f.run(20.0);
	d.run(20.0);
	EXPECT_TRUE(f.needed);
	EXPECT_EQ(f.latency, 48);
	EXPECT_NEAR(double(f.rendered.selectedIntegrated), -16.0, 0.1);
	EXPECT_LE(f.worstSample, std::pow(10.0, (-1.0 - 0.008) / 20.0));
	// The burst's true peak after the gain is above the ceiling.
	EXPECT_GT(double(f.measured.maxTruePeak) + 20.0 * std::log10(double(f.gain)), -1.0);
	EXPECT_NEAR(double(d.rendered.selectedIntegrated), double(f.rendered.selectedIntegrated), 0.01);
	EXPECT_NEAR(double(d.measured.integrated), double(f.measured.integrated), 0.01);
	EXPECT_LE(d.worstSample, std::pow(10.0, (-1.0 - 0.008) / 20.0));
	EXPECT_NEAR(double(f.measured.integrated), -23.0, 1.5) << f.measured.maxTruePeak;

	// ffmpeg's meter agrees on the rendered programme (latency dropped).
	std::vector<float> out(f.output.begin(), f.output.end());
	double integrated = 0.0, range = 0.0;
	if (!TestSignals::ffmpegLoudness(out, 6, 48000, &integrated, &range))
		GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
	EXPECT_NEAR(double(f.rendered.integrated), integrated, 0.1);
}

// Mode 3: the gain applies inside the recorded dialogue stretches only.
TYPED_TEST(NormalizerFamilies, DialogueOnlyGain)
{
	using F = TypeParam;
	using S = typename F::Sample;
	const double rate = 48000.0;
	const auto speech = speechLike(rate, 8.0, 4);
	const size_t lead = size_t(4.0 * rate);
	const size_t n = lead + speech.size() + lead;
	Planar<S> prog(1, n);
	for (size_t i = 0; i < n; ++i)
		prog.data[0][i] = S(0.01 * std::sin(2.0 * kPi * 300.0 * double(i) / rate));
	for (size_t i = 0; i < speech.size(); ++i)
		prog.data[0][lead + i] = S(speech[i]);
	LoudnessNormalizerT<F> norm(settingsFor(Speaker::M, true));
	norm.setMode(1);
	auto pass = prog;
	for (size_t at = 0; at < n; at += 512)
		norm.processChannels(pass.at(at), 1, int32_t(std::min<size_t>(512, n - at)));
	const auto& segs = norm.getDialogueSegments();
	ASSERT_FALSE(segs.empty());
	const int64_t start = segs.front().start;
	EXPECT_GT(start, int64_t(lead) - int64_t(rate));
	norm.setTargetLevel(true, -10.0f, -1.0f);
	ASSERT_GT(double(norm.getGain()), 1.0);
	norm.setMode(3);
	const int32_t latency = norm.getLatency();
	pass = prog;
	for (size_t at = 0; at < n; at += 512)
		norm.processChannels(pass.at(at), 1, int32_t(std::min<size_t>(512, n - at)));
	// Before the first stretch the output is the input delayed by the limiter.
	for (int64_t i = latency; i < start; ++i)
		ASSERT_EQ(pass.data[0][size_t(i)], prog.data[0][size_t(i - latency)]) << i;
	// Inside it the level is raised.
	double inPeak = 0.0, outPeak = 0.0;
	for (size_t i = size_t(start) + 4800; i < size_t(start) + 48000; ++i)
	{
		inPeak = std::max(inPeak, std::fabs(double(prog.data[0][i - size_t(latency)])));
		outPeak = std::max(outPeak, std::fabs(double(pass.data[0][i])));
	}
	EXPECT_GT(outPeak, inPeak * 1.05);
}
