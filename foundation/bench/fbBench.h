// Shared frame of the foundation benchmarks: each row pairs one of our routines with the library
// a new user would reach for, both run side by side in one process, and the main program prints
// the time ratios with the spread between the two halves of the repetitions as noise.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>

using fbBody = std::function<void(benchmark::State&)>;

struct fbRowSpec
{
	std::string what;   // our routine
	std::string size;   // the input, as text
	std::string anchor; // the library it is measured against
	double goal = NAN;  // largest acceptable ratio ours / anchor
	double bar = NAN;   // largest ratio that is still accepted with a reason
	// Rows that run several threads are not pinned to one core.
	bool threaded = false;
};

// Registers one row: ours, then the anchor, interleaved by repetition order.
void fbRow(const fbRowSpec& spec, fbBody ours, fbBody anchor);

// Pins the calling thread to the benchmark core, or lets it run on every core.
void fbPinToOneCore();
void fbUnpin();

void fbRegisterStringBenchmarks();
void fbRegisterTextEncodingBenchmarks();
void fbRegisterContainerBenchmarks();
void fbRegisterDispatcherBenchmarks();
void fbRegisterLockFreeBenchmarks();
void fbRegisterUpdateBenchmarks();
void fbRegisterArchiveBenchmarks();
void fbRegisterAttributeArchiveBenchmarks();
void fbRegisterXmlBenchmarks();
void fbRegisterCompressionBenchmarks();
