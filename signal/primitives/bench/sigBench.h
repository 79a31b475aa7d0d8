// Shared frame of the signal-primitives benchmarks: each kernel runs under every build this
// processor can execute, next to a baseline, and the main program prints the time ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The body of one benchmark for one build (the build is already forced when it runs). A body
// whose results disagree with the reference calls SkipWithError: the table then shows FAIL for
// the row and the program ends with status 1.
using sigBenchBody = std::function<void(benchmark::State&)>;
using sigBenchMaker = std::function<sigBenchBody(int build)>;

// The builds the benchmarks run under, chosen by the main program before registration.
const std::vector<int>& sigBenchBuilds();

// Registers one row of the ratio table: our kernel against its baseline at one size class.
// A baseline that depends on the instruction set (perBuild) runs once per build beside the
// kernel; any other runs once. goal is the largest acceptable ratio of our time to its time.
void sigBenchPair(const std::string& kernel, const std::string& size, const std::string& baseline, double goal,
				  const sigBenchMaker& ours, const sigBenchMaker& base, bool baselinePerBuild, double bar = NAN);

// One row of the ratio table, for rows that read other than sigBenchPair's.
struct sigBenchRowSpec
{
	std::string kernel, size, baseline;
	// Without speedUp the largest acceptable ratio of our time to the baseline's; with speedUp
	// the row shows the baseline's time over ours and goal is the smallest acceptable value.
	// NaN: the row is reported without a goal.
	double goal = NAN;
	// The value a row may not pass even when it misses its goal (NaN: the goal itself), and the
	// goal of the SSE2 build where it has one of its own (NaN: the row's goal and bar).
	double bar = NAN;
	double sse2Goal = NAN;
	bool speedUp = false;
	bool baselinePerBuild = false;
	// Applied to the baseline's registration, for baselines too slow for the usual repetitions.
	std::function<void(benchmark::internal::Benchmark*)> tuneBaseline;
};
void sigBenchRow(const sigBenchRowSpec& row, const sigBenchMaker& ours, const sigBenchMaker& base);

// Text of a size class: "256 B", "32 KiB", "4096".
std::string sigBenchBytes(int64_t bytes);

// Groups of benchmarks, registered by the main program in this order.
void sigRegisterMemoryBenchmarks();
void sigRegisterElementwiseBenchmarks();
void sigRegisterStatsBenchmarks();
void sigRegisterBiquadBenchmarks();
void sigRegisterFftBenchmarks();
void sigRegisterFirBenchmarks();
