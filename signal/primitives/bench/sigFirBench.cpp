// FIR filtering of float blocks of 4096 samples with a chained delay line: the direct form
// against the plain scalar loop (as a speed-up), the FFT form against overlap-save on FFTW. Each
// side's output is first checked against a double-precision convolution over two blocks.
#include "signal/primitives/bench/sigBench.h"
#include "signal/primitives/bench/sigFftwOverlapSave.h"
#include "signal/primitives/bench/sigFirScalarBaseline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "signal/primitives/fir/sigFirSpec.h"
#include "signal/primitives/sigPrimitives.h"

namespace
{

constexpr int kBlock = 4096;

std::vector<float> randomValues(int count, double range, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<double> value(-range, range);
	std::vector<float> x(static_cast<size_t>(count));
	for (float& v : x)
		v = float(value(random));
	return x;
}

std::vector<float> tapsOf(int n)
{
	return randomValues(n, 1.0 / std::sqrt(double(n)), 17u + unsigned(n));
}

// A filter that keeps its own history between calls.
using Filter = std::function<void(const float* src, float* dst, int len)>;

// Two consecutive blocks through the filter against y[k] = sum of h[i] * x[k-i] in double with a
// zero history: catches a wrong block and a wrong carry of the history alike. Empty when they agree.
std::string disagreement(const std::vector<float>& taps, const Filter& filter)
{
	const int n = int(taps.size());
	const std::vector<float> x = randomValues(2 * kBlock, 1.0, 23);
	std::vector<float> y(x.size());
	filter(x.data(), y.data(), kBlock);
	filter(x.data() + kBlock, y.data() + kBlock, kBlock);
	double worst = 0, bound = 0;
	for (float h : taps)
		bound += std::abs(double(h));
	for (int k = 0; k < 2 * kBlock; ++k)
	{
		double expected = 0;
		for (int i = 0; i < n && i <= k; ++i)
			expected += double(taps[size_t(i)]) * double(x[size_t(k - i)]);
		worst = std::max(worst, std::abs(double(y[size_t(k)]) - expected));
	}
	// Float rounding of a sum of n terms stays far below this; a misplaced sample does not.
	const double tolerance = 1e-5 * bound;
	if (worst <= tolerance)
		return {};
	char text[128];
	std::snprintf(text, sizeof text, "output of %d taps disagrees with the convolution: max error %.3g, allowed %.3g", n,
				  worst, tolerance);
	return text;
}

// A library filter spec with its work buffer and delay line, used as the FIR objects use it:
// one delay-line array as both input and output.
struct OurFir
{
	OurFir(const std::vector<float>& taps, int algorithm) : delay(taps.size() - 1, 0.0f)
	{
		int specSize = 0, bufSize = 0;
		sigFirGetBufferSizes(int(taps.size()), SigDataF32, &specSize, &bufSize);
		spec.resize(size_t(specSize));
		buf.resize(size_t(bufSize));
		sigFirInitF32(taps.data(), int(taps.size()), algorithm, spec.data());
	}
	void filter(const float* src, float* dst, int len)
	{
		sigFirFilterF32(src, dst, len, spec.data(), delay.data(), delay.data(), buf.data());
	}
	std::vector<uint8_t> spec, buf;
	std::vector<float> delay;
};

// The plain loop with its window of history and block, moved on after every block.
struct ScalarFir
{
	explicit ScalarFir(const std::vector<float>& taps) : taps(taps), window(taps.size() - 1 + kBlock, 0.0f) {}
	void filter(const float* src, float* dst, int len)
	{
		const size_t old = taps.size() - 1;
		std::copy(src, src + len, window.begin() + ptrdiff_t(old));
		sigFirScalarBaseline::filter(taps.data(), int(taps.size()), window.data(), dst, len);
		std::copy(window.begin() + len, window.begin() + len + ptrdiff_t(old), window.begin());
	}
	std::vector<float> taps, window;
};

// Checked once per build and filter, before the first timing; key (build, taps, algorithm).
template <class Make>
const std::string& checked(int build, int n, int algorithm, Make make)
{
	static std::map<std::tuple<int, int, int>, std::string> results;
	const auto key = std::make_tuple(build, n, algorithm);
	auto it = results.find(key);
	if (it == results.end())
	{
		auto filter = make();
		it = results.emplace(key, disagreement(tapsOf(n), [&](const float* s, float* d, int len) { filter->filter(s, d, len); })).first;
	}
	return it->second;
}

// A body timing blocks of kBlock samples through the filter that make builds (-1: the baseline).
template <class Make>
sigBenchBody timed(int build, int n, int algorithm, Make make)
{
	return [build, n, algorithm, make](benchmark::State& state) {
		if (const std::string& failure = checked(build, n, algorithm, make); !failure.empty())
		{
			state.SkipWithError(failure.c_str());
			return;
		}
		auto filter = make();
		const std::vector<float> x = randomValues(kBlock, 1.0, 29);
		std::vector<float> y(kBlock);
		for (auto _ : state)
		{
			filter->filter(x.data(), y.data(), kBlock);
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * kBlock);
	};
}

constexpr int kBaseline = -1;

sigBenchBody ours(int build, int n, int algorithm)
{
	return timed(build, n, algorithm, [n, algorithm] { return std::make_unique<OurFir>(tapsOf(n), algorithm); });
}

void directRow(int n, double speedUp)
{
	sigBenchRowSpec row;
	row.kernel = "sigFirFilterF32 direct";
	row.size = std::to_string(n) + " taps";
	row.baseline = "scalar loop, 4096";
	row.goal = speedUp;
	row.speedUp = true;
	sigBenchRow(row, [n](int build) { return ours(build, n, FirAlgDirect); },
				[n](int) { return timed(kBaseline, n, FirAlgDirect, [n] { return std::make_unique<ScalarFir>(tapsOf(n)); }); });
}

void fftRow(int n)
{
	sigBenchRowSpec row;
	row.kernel = "sigFirFilterF32 FFT";
	row.size = std::to_string(n) + " taps";
	row.baseline = "FFTW overlap-save, 4096";
	sigBenchRow(row, [n](int build) { return ours(build, n, FirAlgFft); },
				[n](int) {
					return timed(kBaseline, n, FirAlgFft, [n] {
						const std::vector<float> taps = tapsOf(n);
						return std::make_unique<sigFftwOverlapSave>(taps.data(), n);
					});
				});
}

} // namespace

void sigRegisterFirBenchmarks()
{
	directRow(81, 6.0);
	directRow(512, 8.0);
	fftRow(512);
	fftRow(4096);
}
