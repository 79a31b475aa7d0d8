// Biquad cascades on blocks of 1024 samples, and of 256 as the engine passes them, against the
// scalar transposed direct form II loop.
#include "signal/primitives/bench/sigBench.h"
#include "signal/primitives/bench/sigBiquadBaseline.h"

#include <random>
#include <vector>

#include "signal/primitives/sigPrimitives.h"

namespace
{

constexpr int kBlock = 1024;
// Our time at most half the scalar loop's, and never above 0.65 of it.
constexpr double kGoal = 0.5;
constexpr double kBar = 0.65;

// A stable low-pass section (b0, b1, b2, a0, a1, a2), slightly different per section.
template <typename T>
std::vector<T> tapsOf(int sections)
{
	std::vector<T> taps;
	for (int b = 0; b < sections; ++b)
	{
		const double g = 0.02 + 0.001 * b;
		taps.insert(taps.end(), {T(g), T(2 * g), T(g), T(1), T(-1.6 + 0.01 * b), T(0.68 - 0.005 * b)});
	}
	return taps;
}

template <typename T>
std::vector<T> signal()
{
	std::mt19937 random(3);
	std::uniform_real_distribution<double> value(-1.0, 1.0);
	std::vector<T> x(kBlock); // the longest block; shorter ones use its start
	for (T& v : x)
		v = T(value(random));
	return x;
}

template <typename T>
sigBenchBody ours(int sections, int block)
{
	return [sections, block](benchmark::State& state) {
		const std::vector<T> taps = tapsOf<T>(sections);
		int size = 0;
		if constexpr (sizeof(T) == 4)
			sigIirBiquadGetStateSizeF32(sections, &size);
		else
			sigIirBiquadGetStateSizeF64(sections, &size);
		std::vector<uint8_t> memory(size);
		sigIirState* filterState = nullptr;
		if constexpr (sizeof(T) == 4)
			sigIirBiquadInitF32(&filterState, taps.data(), sections, nullptr, memory.data());
		else
			sigIirBiquadInitF64(&filterState, taps.data(), sections, nullptr, memory.data());
		const std::vector<T> x = signal<T>();
		std::vector<T> y(kBlock);
		for (auto _ : state)
		{
			if constexpr (sizeof(T) == 4)
				sigIirFilterF32(x.data(), y.data(), block, filterState);
			else
				sigIirFilterF64(x.data(), y.data(), block, filterState);
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * block);
	};
}

template <typename T, int Sections>
sigBenchBody scalar(int block)
{
	return [block](benchmark::State& state) {
		std::vector<T> taps;
		for (int b = 0; b < Sections; ++b)
		{
			const std::vector<T> t = tapsOf<T>(Sections);
			taps.insert(taps.end(), {t[6 * b], t[6 * b + 1], t[6 * b + 2], t[6 * b + 4], t[6 * b + 5]});
		}
		std::vector<T> delay(2 * Sections, T(0));
		const std::vector<T> x = signal<T>();
		std::vector<T> y(kBlock);
		for (auto _ : state)
		{
			sigBiquadBaseline::filter<T, Sections>(x.data(), y.data(), block, taps.data(), delay.data());
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * block);
	};
}

template <typename T, int Sections>
void pair(const char* kernel, int block = kBlock)
{
	// Size: sections x samples per call.
	sigBenchPair(kernel, std::to_string(Sections) + " x " + std::to_string(block), "scalar TDF-II loop", kGoal,
				 [block](int) { return ours<T>(Sections, block); },
				 [block](int) { return scalar<T, Sections>(block); }, false, kBar);
}

} // namespace

void sigRegisterBiquadBenchmarks()
{
	pair<float, 1>("sigIirFilterF32");
	pair<float, 8>("sigIirFilterF32");
	pair<double, 1>("sigIirFilterF64");
	pair<double, 8>("sigIirFilterF64");
	pair<float, 8>("sigIirFilterF32", 256);
	pair<double, 8>("sigIirFilterF64", 256);
}
