// Benchmarks of the loudness, limiter and dialogue objects: the meters against libebur128 on an
// hour of audio, the gating cost of long programmes, and real-time factors of the limiter and
// the dialogue detector. Run by `make bench` only.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#if ORV_HAVE_EBUR128
#include <ebur128.h>
#endif

#include "signal/dsp/BrickwallLimiter.h"
#include "signal/dsp/DolbyDI.h"
#include "signal/dsp/Loudness.h"
#include "signal/dsp/LoudnessCollectors.h"
#include "signal/dsp/TruePeak.h"

using namespace Morvellan::DSP;

int loudnessBenchFailures = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;

double wallSeconds(const std::function<void()>& body)
{
	const auto t0 = std::chrono::steady_clock::now();
	body();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void verdict(const char* name, double value, double goal, double bar, bool higherIsBetter, const char* unit)
{
	const bool meetsGoal = higherIsBetter ? value >= goal : value <= goal;
	const bool meetsBar = higherIsBetter ? value >= bar : value <= bar;
	if (!meetsBar)
		++loudnessBenchFailures;
	std::printf("%-58s %9.2f%s (goal %g, bar %g) %s\n", name, value, unit, goal, bar,
				meetsGoal ? "goal" : (meetsBar ? "bar" : "FAIL"));
}

// A block source: a few tones with a slow level swing and noise, the same for every run.
template <typename S>
struct Programme
{
	int ch;
	std::vector<std::vector<S>> blocks; // a second of audio, cycled
	std::vector<S*> ptrs;
	Programme(int channels, double rate) : ch(channels)
	{
		std::mt19937 rng(1);
		std::normal_distribution<double> noise(0.0, 1.0);
		const size_t n = size_t(rate);
		blocks.assign(size_t(ch), std::vector<S>(n));
		for (int c = 0; c < ch; ++c)
			for (size_t i = 0; i < n; ++i)
				blocks[size_t(c)][i] = S(0.1 * std::sin(2.0 * kPi * (200.0 + 100.0 * c) * double(i) / rate) +
										 0.02 * noise(rng));
		ptrs.resize(size_t(ch));
	}
	// Pointers to the 512 frames at a position (wrapping within the second).
	S** at(int64_t pos)
	{
		const size_t n = blocks[0].size();
		const size_t off = size_t(pos % int64_t(n - n % 512));
		for (int c = 0; c < ch; ++c)
			ptrs[size_t(c)] = blocks[size_t(c)].data() + off;
		return ptrs.data();
	}
};

template <typename F>
double ourMeters(int ch, uint64_t mask, double seconds)
{
	using S = typename F::Sample;
	const double rate = 48000.0;
	Programme<S> prog(ch, rate);
	LoudnessT<F> meter(512, false, false, rate);
	meter.prepare();
	meter.setSpeakerArrangement(ch, ch, 0, mask);
	meter.reset();
	TruePeakT<F> tp(512, ch, rate, 4.0f);
	tp.prepare();
	tp.reset();
	const int64_t total = int64_t(seconds * rate);
	const double t = wallSeconds([&] {
		for (int64_t pos = 0; pos < total; pos += 512)
		{
			S** in = prog.at(pos);
			meter.measure(in, 512);
			tp.measure(in, 512);
		}
	});
	std::printf("  ours (%s, %d ch): I %.2f LUFS, LRA %.2f LU, TP %.2f dBTP\n", F::isFloat ? "float" : "double", ch,
				double(meter.getIntegrated()), double(meter.getLoudnessRange()),
				20.0 * std::log10(double(tp.getTruePeak())));
	meter.release();
	tp.release();
	return t;
}

#if ORV_HAVE_EBUR128
double referenceMeters(int ch, const int* channelMap, double seconds)
{
	const double rate = 48000.0;
	Programme<float> prog(ch, rate);
	ebur128_state* st = ebur128_init(unsigned(ch), 48000, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
	for (int c = 0; c < ch; ++c)
		ebur128_set_channel(st, unsigned(c), channelMap[c]);
	std::vector<float> inter(size_t(512 * ch));
	const int64_t total = int64_t(seconds * rate);
	const double t = wallSeconds([&] {
		for (int64_t pos = 0; pos < total; pos += 512)
		{
			float** in = prog.at(pos);
			for (int i = 0; i < 512; ++i)
				for (int c = 0; c < ch; ++c)
					inter[size_t(i * ch + c)] = in[c][i];
			ebur128_add_frames_float(st, inter.data(), 512);
		}
	});
	double integrated = 0, range = 0, peak = 0, p = 0;
	ebur128_loudness_global(st, &integrated);
	ebur128_loudness_range(st, &range);
	for (int c = 0; c < ch; ++c)
	{
		ebur128_true_peak(st, unsigned(c), &p);
		peak = std::max(peak, p);
	}
	std::printf("  libebur128 (%d ch): I %.2f LUFS, LRA %.2f LU, TP %.2f dBTP\n", ch, integrated, range,
				20.0 * std::log10(peak));
	ebur128_destroy(&st);
	return t;
}
#endif

void metersAgainstReference()
{
	const double seconds = 3600.0;
	struct Layout
	{
		int ch;
		uint64_t mask;
		int map[6];
	};
#if ORV_HAVE_EBUR128
	const Layout layouts[] = {
		{2, Speaker::L | Speaker::R, {EBUR128_LEFT, EBUR128_RIGHT}},
		{6, Speaker::L | Speaker::R | Speaker::C | Speaker::Lfe | Speaker::Ls | Speaker::Rs,
		 {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND}},
	};
	for (const Layout& l : layouts)
	{
		const double ref = referenceMeters(l.ch, l.map, seconds);
		const double f = ourMeters<Family32>(l.ch, l.mask, seconds);
		const double d = ourMeters<Family64>(l.ch, l.mask, seconds);
		char name[96];
		std::snprintf(name, sizeof name, "loudness + true peak, float, 1 h %d ch vs libebur128", l.ch);
		verdict(name, f / ref, 1.0, 2.0, false, "x");
		std::snprintf(name, sizeof name, "loudness + true peak, double, 1 h %d ch vs libebur128", l.ch);
		verdict(name, d / ref, 1.0, 2.0, false, "x");
	}
#else
	(void)seconds;
	std::printf("libebur128 not found: meter comparison skipped (scripts/install-deps.sh installs it)\n");
#endif
}

// Gating passes over the whole history for every frame: the cost grows with the square of the
// programme length.
template <typename F>
struct OpenIntegrated : CollectorIntegratedT<F>
{
	using CollectorIntegratedT<F>::CollectorIntegratedT;
	using CollectorIntegratedT<F>::evaluateFrame;
};

void gatingCost()
{
	for (double hours : {1.0, 4.0})
	{
		OpenIntegrated<Family32> c(512, 1, 19200, 14400, false, 48000.0, false);
		c.prepare();
		c.reset();
		std::mt19937 rng(2);
		std::uniform_real_distribution<float> u(1e-3f, 1e-2f);
		const int frames = int(hours * 36000.0);
		const double t = wallSeconds([&] {
			for (int i = 0; i < frames; ++i)
				c.evaluateFrame(u(rng), 0);
		});
		std::printf("  integrated gating, %.0f h (%d frames): %.2f s\n", hours, frames, t);
		c.release();
	}
}

template <typename F>
void limiterSpeed(int ch)
{
	using S = typename F::Sample;
	const double rate = 48000.0, seconds = 60.0;
	Programme<S> prog(ch, rate);
	for (auto& b : prog.blocks)
		for (auto& v : b)
			v *= S(8); // well above the ceiling
	BrickwallLimiterT<F> lim(512, 350, 6, rate);
	lim.prepare();
	lim.setChannels(ch, ch, 0);
	lim.reset();
	lim.setParameter(9, 0.0);
	lim.setParameter(2, 5.0);
	lim.setParameter(10, 0.0);
	lim.setParameter(16, 1.0);
	lim.setParameter(15, 1.0);
	lim.setParameter(0, -1.0);
	std::vector<std::vector<S>> work(size_t(ch), std::vector<S>(512));
	std::vector<S*> w;
	for (auto& v : work)
		w.push_back(v.data());
	const int64_t total = int64_t(seconds * rate);
	const double t = wallSeconds([&] {
		for (int64_t pos = 0; pos < total; pos += 512)
		{
			S** in = prog.at(pos);
			lim.process(in, w.data(), 512);
		}
	});
	char name[96];
	std::snprintf(name, sizeof name, "limiter, true peak, linked, %s, %d ch (x real time per channel)",
				  F::isFloat ? "float" : "double", ch);
	verdict(name, seconds * ch / t, 200.0, 100.0, true, "x");
	lim.release();
}

void detectorSpeed()
{
	const double rate = 48000.0, seconds = 120.0;
	Programme<float> prog(1, rate);
	DolbyDI::DolbyDI d;
	d.setSampleRate(rate);
	d.setBlockSize(512);
	d.initialize();
	const int64_t total = int64_t(seconds * rate);
	const double t = wallSeconds([&] {
		for (int64_t pos = 0; pos < total; pos += 512)
			d.process(prog.at(pos)[0], 512);
	});
	verdict("dialogue detector, 48 kHz (x real time)", seconds / t, 500.0, 200.0, true, "x");
	d.release();
}

} // namespace

void loudnessBenchmarks()
{
	limiterSpeed<Family32>(2);
	limiterSpeed<Family32>(8);
	limiterSpeed<Family64>(2);
	limiterSpeed<Family64>(8);
	detectorSpeed();
	gatingCost();
	metersAgainstReference();
}
