// Dialogue detection chain: the integer-ratio resampler, the 16 kHz front end and features,
// the classifier and the detector's timing.
#include "signal/dsp/DialogueDetector.h"
#include "signal/dsp/DialogueFeatures.h"
#include "signal/dsp/DolbyDI.h"
#include "signal/dsp/Resample.h"
#include "signal/dsp/tests/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <random>
#include <vector>

using namespace Morvellan::DSP;
namespace DI = Morvellan::DSP::DolbyDI;
using Detector = DI::DolbyDI;
using TestSignals::speechLike;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Ratio
{
	double rate;
	uint32_t up, down;
};

void prepareFor(Detector& d, double rate, unsigned block)
{
	d.setSampleRate(rate);
	d.setBlockSize(block);
	ASSERT_FALSE(d.initialize());
}

// Runs a whole signal through a detector in blocks; returns the state after each block.
std::vector<int> run(Detector& d, const std::vector<float>& x, unsigned block)
{
	std::vector<int> states;
	for (size_t at = 0; at < x.size(); at += block)
	{
		const unsigned n = unsigned(std::min<size_t>(block, x.size() - at));
		d.process(x.data() + at, n);
		states.push_back(d.getDialogueState());
	}
	return states;
}

} // namespace

TEST(Resample, FactorsAndCountsCarryTheDecimationPhase)
{
	const Ratio cases[] = {{96000, 1, 2}, {88200, 80, 147}, {22050, 320, 147}};
	for (const Ratio& c : cases)
	{
		Detector d;
		prepareFor(d, c.rate, 1024);
		EXPECT_EQ(d.getResampler().upFactor, c.up) << c.rate;
		EXPECT_EQ(d.getResampler().downFactor, c.down) << c.rate;
		EXPECT_EQ(d.getWorkRate(), 48000.0);
	}

	// 88.2 kHz: 1024 frames give 557 at first; over many blocks nothing is dropped.
	Tool::Math::Resample<float, 16> r;
	r.blockSize = 1024;
	r.upFactor = 80;
	r.downFactor = 147;
	ASSERT_FALSE(r.initialize());
	std::vector<float> x(1024, 0.25f), y(r.maxOutput());
	EXPECT_EQ(r.maxOutput(), 559u);
	uint64_t total = r.process(x.data(), 1024, y.data());
	EXPECT_EQ(total, 557u);
	for (int b = 1; b < 147; ++b)
		total += r.process(x.data(), 1024, y.data());
	EXPECT_EQ(total, 147u * 1024u * 80u / 147u);
	// Settled DC passes at unit gain.
	EXPECT_NEAR(y[100], 0.25f, 1e-3f);

	// 22.05 kHz: 2229 outputs from the first 1024.
	Tool::Math::Resample<float, 16> r2;
	r2.blockSize = 1024;
	r2.upFactor = 320;
	r2.downFactor = 147;
	ASSERT_FALSE(r2.initialize());
	std::vector<float> y2(r2.maxOutput());
	EXPECT_EQ(r2.process(x.data(), 1024, y2.data()), 2229u);
}

TEST(Resample, BlockSplitsGiveTheSameStreamAndResetRestarts)
{
	auto make = [](Tool::Math::Resample<float, 16>& r) {
		r.blockSize = 1024;
		r.upFactor = 80;
		r.downFactor = 147;
		return r.initialize();
	};
	Tool::Math::Resample<float, 16> a, b;
	ASSERT_FALSE(make(a));
	ASSERT_FALSE(make(b));
	std::vector<float> x(8192);
	for (size_t i = 0; i < x.size(); ++i)
		x[i] = float(0.5 * std::sin(2.0 * kPi * 1000.0 * double(i) / 88200.0));
	std::vector<float> ya, yb, tmp(a.maxOutput());
	for (size_t at = 0; at < x.size(); at += 1024)
		ya.insert(ya.end(), tmp.begin(), tmp.begin() + a.process(x.data() + at, 1024, tmp.data()));
	const unsigned sizes[] = {1000, 77, 1024, 513};
	size_t at = 0;
	for (int k = 0; at < x.size(); ++k)
	{
		const unsigned n = unsigned(std::min<size_t>(sizes[k % 4], x.size() - at));
		yb.insert(yb.end(), tmp.begin(), tmp.begin() + b.process(x.data() + at, n, tmp.data()));
		at += n;
	}
	ASSERT_EQ(ya.size(), yb.size());
	for (size_t i = 0; i < ya.size(); ++i)
		ASSERT_NEAR(ya[i], yb[i], 1e-4f) << i;

	a.reset();
	std::vector<float> first(a.maxOutput());
	const uint32_t n = a.process(x.data(), 1024, first.data());
	ASSERT_GT(n, 0u);
	for (uint32_t i = 0; i < n; ++i)
		ASSERT_EQ(first[i], ya[i]);
}

// A ratio of 640 (11.025 kHz): the cascade keeps its level and stays finite even with
// denormals flushed.
TEST(Resample, NarrowCutOffStaysFiniteAndAtUnitGain)
{
	sigSetThreadDenormalsFlushToZero(1);
	Tool::Math::Resample<float, 16> r;
	r.blockSize = 1024;
	r.upFactor = 640;
	r.downFactor = 147;
	ASSERT_FALSE(r.initialize());
	std::vector<float> x(1024), y(r.maxOutput());
	double peak = 0.0;
	size_t in = 0;
	for (int b = 0; b < 20; ++b)
	{
		for (auto& v : x)
			v = float(0.5 * std::sin(2.0 * kPi * 500.0 * double(in++) / 11025.0));
		const uint32_t n = r.process(x.data(), 1024, y.data());
		for (uint32_t i = 0; i < n; ++i)
		{
			ASSERT_TRUE(std::isfinite(y[i]));
			if (b >= 10)
				peak = std::max(peak, double(std::fabs(y[i])));
		}
	}
	EXPECT_NEAR(peak, 0.5, 0.01);
}

TEST(DialogueFeatures, FftAndWindows)
{
	float re[3] = {1, 2, 3}, im[3] = {0, 0, 0};
	EXPECT_EQ(DI::complexFft(re, im, 3), -1);
	EXPECT_EQ(re[0], 1.0f);
	std::vector<float> big(2048), bigIm(2048);
	EXPECT_EQ(DI::complexFft(big.data(), bigIm.data(), 2048), -1);
	float two[2] = {3, 5}, twoIm[2] = {0, 0};
	ASSERT_EQ(DI::complexFft(two, twoIm, 2), 0);
	EXPECT_EQ(two[0], 8.0f);
	EXPECT_EQ(two[1], -2.0f);

	std::mt19937 rng(3);
	std::uniform_real_distribution<float> u(-1.0f, 1.0f);
	std::vector<float> xr(1024), xi(1024);
	for (auto& v : xr)
		v = u(rng);
	for (auto& v : xi)
		v = u(rng);
	std::vector<float> r = xr, i = xi;
	ASSERT_EQ(DI::complexFft(r.data(), i.data(), 1024), 0);
	for (int k : {0, 1, 17, 511, 512, 1023})
	{
		std::complex<double> ref = 0.0;
		for (int n = 0; n < 1024; ++n)
			ref += std::complex<double>(xr[size_t(n)], xi[size_t(n)]) * std::polar(1.0, -2.0 * kPi * n * k / 1024.0);
		EXPECT_NEAR(r[size_t(k)], ref.real(), 2e-3) << k;
		EXPECT_NEAR(i[size_t(k)], ref.imag(), 2e-3) << k;
	}
	EXPECT_NEAR(DI::analysisWindow512()[0], 0.08000866f, 1e-7f);
	EXPECT_NEAR(DI::analysisWindow1024()[1023], 0.08000217f, 1e-7f);
}

// The three prototypes: length, symmetry, DC gain 0.99 per phase and the band edges.
TEST(DialogueFeatures, ResamplingPrototypes)
{
	struct Case
	{
		int rate;
		unsigned length;
		double passEdge, stopFrom;
	};
	const Case cases[] = {{32000, 129, 6676, 7850}, {48000, 193, 6952, 8150}, {44100, 28225, 6903, 8100}};
	for (const Case& c : cases)
	{
		unsigned len = 0, up = 0, down = 0;
		const float* h = DI::downsampler16kPrototype(c.rate, &len, &up, &down);
		ASSERT_NE(h, nullptr);
		EXPECT_EQ(len, c.length);
		double sum = 0.0;
		for (unsigned n = 0; n < len; ++n)
		{
			sum += h[n];
			ASSERT_EQ(h[n], h[len - 1 - n]);
		}
		EXPECT_NEAR(sum, 0.99 * up, 1e-4 * up);
		const double fs = double(c.rate) * up;
		auto response = [&](double f) {
			std::complex<double> acc = 0.0;
			for (unsigned n = 0; n < len; ++n)
				acc += double(h[n]) * std::polar(1.0, -2.0 * kPi * f / fs * n);
			return 20.0 * std::log10(std::abs(acc) / sum);
		};
		EXPECT_GT(response(c.passEdge), -0.15) << c.rate;
		EXPECT_LT(response(c.stopFrom + 50.0), -78.0) << c.rate;
		EXPECT_LT(response(c.stopFrom + 400.0), -78.0) << c.rate;
	}
	unsigned perBlock = 0;
	EXPECT_GT(DI::downsampler16kGetSize(44100, 16000, 1024, &perBlock), 0u);
	EXPECT_EQ(perBlock, 2823u);
	perBlock = 7;
	EXPECT_EQ(DI::downsampler16kGetSize(22050, 16000, 1024, &perBlock), 0u);
	EXPECT_EQ(perBlock, 7u);
}

TEST(DialogueFeatures, QuarterAndSortCases)
{
	DI::ZeroCrossMedianFeature zc;
	DI::zeroCrossMedianInit(&zc);
	std::vector<float> q(256, 0.0f);
	zc.sign = 1;
	DI::zeroCrossMedianPush(&zc, q.data(), 256);
	EXPECT_EQ(zc.ring[0], 0.0f);
	EXPECT_EQ(zc.sign, 1);
	for (float& v : zc.ring)
		v = 5.0f;
	EXPECT_FLOAT_EQ(DI::zeroCrossMedianEvaluate(&zc), 1.0f);

	DI::TiltSkewFeature tilt;
	DI::tiltSkewInit(&tilt);
	std::vector<float> quiet(512, 9.0f);
	DI::tiltSkewPush(&tilt, quiet.data(), 512);
	EXPECT_EQ(tilt.ring[0], 0.0f);
	EXPECT_EQ(tilt.peakIndex, 0);

	// Energy dips: slot 0 is never compared with slot 127.
	DI::EnergyDipFeature dip;
	DI::energyDipInit(&dip);
	for (float& v : dip.ring)
		v = 1.0f;
	dip.ring[0] = 0.0f;
	EXPECT_EQ(DI::energyDipEvaluate(&dip), 0.0f);
	dip.ring[5] = 0.0f;
	EXPECT_EQ(DI::energyDipEvaluate(&dip), 1.0f);
}

TEST(DialogueDetector, SilenceScoresNoDialogue)
{
	const float zeros[7] = {};
	EXPECT_NEAR(DI::dialogueScore(zeros), -0.8785f, 1e-4f);
	Detector d;
	prepareFor(d, 48000.0, 1024);
	std::vector<float> silence(48000 * 3, 0.0f);
	const auto states = run(d, silence, 1024);
	EXPECT_EQ(states.back(), Detector::NoDialogue);
}

// 48 kHz in 1024-frame blocks: undecided for 95 blocks, the first decision in block 96, and
// later changes only on evaluation boundaries (every 24,576 samples).
TEST(DialogueDetector, WarmUpTimingAndLatency)
{
	Detector d;
	prepareFor(d, 48000.0, 1024);
	EXPECT_EQ(d.getLatencySamples(), 98304);
	const auto x = speechLike(48000.0, 12.0, 1);
	std::vector<int> states = run(d, x, 1024);
	for (int b = 0; b < 95; ++b)
		ASSERT_EQ(states[size_t(b)], Detector::Undecided) << b;
	EXPECT_NE(states[95], Detector::Undecided);
	for (size_t b = 96; b < states.size(); ++b)
		if (states[b] != states[b - 1])
		{
			// The block ending at sample (b + 1) * 1024 holds a multiple of 24,576 after 98,304.
			const int64_t end = int64_t(b + 1) * 1024;
			const int64_t start = int64_t(b) * 1024;
			const int64_t k = (end - 98304) / 24576;
			EXPECT_GT(98304 + k * 24576, start) << b;
		}
	EXPECT_EQ(d.getBlockCount(), states.size());

	Detector d44;
	prepareFor(d44, 44100.0, 1024);
	EXPECT_EQ(d44.getLatencySamples(), 90317);

	d.reset();
	d.process(x.data(), 1024);
	EXPECT_EQ(d.getDialogueState(), Detector::Undecided);
	EXPECT_EQ(d.getBlockCount(), 1u);
}

// A speech-like signal is reported as dialogue, a steady tone is not; also at a resampled rate.
TEST(DialogueDetector, TellsSpeechFromTone)
{
	for (double rate : {48000.0, 44100.0, 96000.0})
	{
		Detector d;
		prepareFor(d, rate, 1024);
		const auto speech = speechLike(rate, 10.0, 7);
		const auto states = run(d, speech, 1024);
		EXPECT_EQ(states.back(), Detector::Dialogue) << rate;
		EXPECT_GT(d.getDialogueFraction(), 0.3) << rate;

		d.reset();
		std::vector<float> tone(size_t(rate * 8.0));
		for (size_t i = 0; i < tone.size(); ++i)
			tone[i] = float(0.3 * std::sin(2.0 * kPi * 440.0 * double(i) / rate));
		EXPECT_EQ(run(d, tone, 1024).back(), Detector::NoDialogue) << rate;
	}
}

TEST(DialogueDetector, RefusesLongBlocksAndStaysUndecidedUnprepared)
{
	Detector unprepared;
	std::vector<float> x(4096, 0.1f);
	unprepared.process(x.data(), 1024);
	EXPECT_EQ(unprepared.getDialogueState(), Detector::Undecided);
	EXPECT_EQ(unprepared.getBlockCount(), 0u);

	Detector d;
	prepareFor(d, 48000.0, 1024);
	d.process(x.data(), 4096);
	EXPECT_EQ(d.getBlockCount(), 0u);

	Detector bad;
	bad.setSampleRate(0.0);
	EXPECT_TRUE(bad.initialize());
	bad.process(x.data(), 512);
	EXPECT_EQ(bad.getDialogueState(), Detector::Undecided);

	// The double entry narrows and runs the same path.
	std::vector<double> xd(1024, 0.0);
	d.processDouble(xd.data(), 1024);
	EXPECT_EQ(d.getBlockCount(), 1u);
}
