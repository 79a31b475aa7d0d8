// Runs the signal-primitives benchmarks under every build this processor can execute and
// prints one table of time ratios (ours / baseline, or speed-ups) with the goal beside each; a
// result that disagrees with its reference fails the run.
//   --sig-builds=0,3   restrict the builds      --sig-details   show every run as it ends
//   --sig-cpu=N        pin to processor N (default: the one the program starts on; none: no pinning)
// Google Benchmark's own flags pass through (defaults here: 8 repetitions of at least 0.02 s, each
// after 0.01 s of warm-up). The table uses the fastest repetition, which is the least disturbed on
// a shared machine, and shows as noise how far the two halves of the repetitions disagree.
#include "signal/primitives/bench/sigBench.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigCpuReplay.h"
#include "signal/primitives/sigPrimitives.h"

namespace
{

struct Row
{
	sigBenchRowSpec spec;
	std::string ours[4], base[4];
};

std::vector<Row>& rows()
{
	static std::vector<Row> all;
	return all;
}

std::vector<int>& builds()
{
	static std::vector<int> chosen;
	return chosen;
}

const char* const buildNames[4] = {"SSE2", "AVX", "AVX2", "AVX-512"};

// Keeps the times per iteration of every benchmark over its repetitions, in the order they ran.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	explicit RatioReporter(bool details) : details(details) {}

	bool ReportContext(const Context& context) override
	{
		return details ? ConsoleReporter::ReportContext(context) : true;
	}

	void ReportRuns(const std::vector<Run>& runs) override
	{
		// Keyed by the registered name: a fixed iteration count adds a suffix to the full name.
		for (const Run& run : runs)
		{
			if (run.error_occurred)
			{
				if (failures.emplace(run.run_name.function_name, run.error_message).second)
					std::fprintf(stderr, "\nFAILED %s: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
				continue;
			}
			if (run.run_type != Run::RT_Iteration)
				continue;
			times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
		}
		if (details)
			ConsoleReporter::ReportRuns(runs);
		else if (!runs.empty() && runs.front().run_type == Run::RT_Iteration)
		{
			std::fprintf(stderr, "\r%-60.60s", runs.front().run_name.str().c_str());
			std::fflush(stderr);
		}
	}

	// The fastest repetition (the least disturbed on a shared machine); half 1 and 2 restrict it
	// to the first or the second half of the repetitions. -1 when the benchmark did not run.
	double time(const std::string& name, int half = 0) const
	{
		const auto it = times.find(name);
		if (it == times.end() || it->second.empty())
			return -1.0;
		const std::vector<double>& t = it->second;
		const size_t mid = t.size() / 2;
		if (half != 0 && mid == 0)
			return t.front();
		const auto begin = half == 2 ? t.begin() + long(mid) : t.begin();
		const auto end = half == 1 ? t.begin() + long(mid) : t.end();
		return *std::min_element(begin, end);
	}

	bool failed(const std::string& name) const { return failures.count(name) != 0; }
	const std::map<std::string, std::string>& failed() const { return failures; }

private:
	bool details;
	std::map<std::string, std::vector<double>> times;
	std::map<std::string, std::string> failures;
};

std::string goalText(double goal, bool speedUp)
{
	char text[16];
	if (std::isnan(goal))
		return "-";
	if (speedUp)
		std::snprintf(text, sizeof text, ">=%.0fx", goal);
	else
		std::snprintf(text, sizeof text, "<=%.2f", goal);
	return text;
}

// The rows without a goal are read for their size, not a pass or a miss: their times as well
// (the reporter holds nanoseconds per iteration).
void printUngoaledTimes(const RatioReporter& reporter)
{
	bool header = false;
	for (const Row& row : rows())
	{
		if (!std::isnan(row.spec.goal))
			continue;
		bool any = false;
		for (int b : builds())
			any |= reporter.time(row.ours[b]) > 0;
		if (!any)
			continue;
		if (!header)
		{
			std::printf("\nTimes of the rows without a goal, microseconds per call (CPU time):\n\n");
			std::printf("%-24s %-9s %12s", "kernel", "size", "baseline");
			for (int b : builds())
				std::printf("  %9s", (std::to_string(b) + " " + buildNames[b]).c_str());
			std::printf("\n");
			header = true;
		}
		const double base = reporter.time(row.base[builds().front()]);
		std::printf("%-24s %-9s %12.4g", row.spec.kernel.c_str(), row.spec.size.c_str(), base > 0 ? base * 1e-3 : NAN);
		for (int b : builds())
		{
			const double ours = reporter.time(row.ours[b]);
			std::printf("  %9.4g", ours > 0 ? ours * 1e-3 : NAN);
		}
		std::printf("\n");
	}
}

// The ratio of a row in one build from the fastest repetitions of the given half (0: all).
double ratioOf(const RatioReporter& reporter, const Row& row, int build, int half)
{
	const double ours = reporter.time(row.ours[build], half);
	const double base = reporter.time(row.base[build], half);
	if (ours <= 0 || base <= 0)
		return NAN;
	return row.spec.speedUp ? base / ours : ours / base;
}

// True when value meets limit in the row's direction.
bool meets(const sigBenchRowSpec& spec, double value, double limit)
{
	return spec.speedUp ? value >= limit : value <= limit;
}

void printTable(const RatioReporter& reporter, int selected, int cpu)
{
	std::printf("\n\nTime ratios, ours / baseline (below 1: ours faster); rows whose goal reads '>=' give the\n"
				"speed-up instead, baseline / ours. FAIL marks a result that disagreed with its reference.\n"
				"Marks: '~' misses the goal by less than the row's noise, '+' misses the goal but keeps its bar\n"
				"(in brackets), '!' misses both. The noise column is the largest relative difference, over the\n"
				"row's builds, between the ratio measured in the first and in the second half of the repetitions.\n"
				"A goal followed by a value with '*' has that value as the SSE2 build's goal and bar.\n");
	std::printf("Build selected on this processor: %d (%s); %s; fastest of the repetitions.\n\n", selected,
				selected >= 0 ? buildNames[selected] : "-",
				cpu >= 0 ? ("pinned to CPU " + std::to_string(cpu)).c_str() : "not pinned");
	std::printf("%-24s %-9s %-30s %13s", "kernel", "size", "baseline", "goal [bar]");
	for (int b : builds())
		std::printf("  %9s", (std::to_string(b) + " " + buildNames[b]).c_str());
	std::printf("  %6s\n", "noise");
	int misses = 0, barMisses = 0, noisy = 0, measured = 0;
	std::string lastKernel;
	for (const Row& row : rows())
	{
		const sigBenchRowSpec& spec = row.spec;
		bool any = false;
		for (int b : builds())
			any |= reporter.time(row.ours[b]) > 0 || reporter.failed(row.ours[b]) || reporter.failed(row.base[b]);
		if (!any)
			continue; // filtered out
		if (spec.kernel != lastKernel && !lastKernel.empty())
			std::printf("\n");
		lastKernel = spec.kernel;
		char goal[48];
		std::snprintf(goal, sizeof goal, "%s", goalText(spec.goal, spec.speedUp).c_str());
		if (!std::isnan(spec.bar) && spec.bar != spec.goal)
			std::snprintf(goal + std::strlen(goal), sizeof goal - std::strlen(goal), " [%.2f]", spec.bar);
		if (!std::isnan(spec.sse2Goal))
			std::snprintf(goal + std::strlen(goal), sizeof goal - std::strlen(goal), " %.1f*", spec.sse2Goal);
		std::printf("%-24s %-9s %-30s %13s", spec.kernel.c_str(), spec.size.c_str(), spec.baseline.c_str(), goal);
		double noise = 0;
		for (int b : builds())
		{
			if (reporter.failed(row.ours[b]) || reporter.failed(row.base[b]))
			{
				std::printf("  %9s", "FAIL");
				continue;
			}
			const double value = ratioOf(reporter, row, b, 0);
			if (std::isnan(value))
			{
				std::printf("  %9s", "-");
				continue;
			}
			const double first = ratioOf(reporter, row, b, 1), second = ratioOf(reporter, row, b, 2);
			const double spread = std::abs(first - second) / std::min(first, second);
			noise = std::max(noise, spread);
			char mark = ' ';
			const double g = (b == 0 && !std::isnan(spec.sse2Goal)) ? spec.sse2Goal : spec.goal;
			const double bar = (b == 0 && !std::isnan(spec.sse2Goal)) || std::isnan(spec.bar) ? g : spec.bar;
			if (!std::isnan(g))
			{
				++measured;
				const double slack = spec.speedUp ? g / (1 + spread) : g * (1 + spread);
				if (meets(spec, value, g))
					mark = ' ';
				else if (meets(spec, value, slack))
					mark = '~', ++noisy;
				else if (meets(spec, value, bar))
					mark = '+', ++misses;
				else
					mark = '!', ++misses, ++barMisses;
			}
			if (spec.speedUp)
				std::printf("  %7.2fx%c", value, mark);
			else if (value < 0.01) // plan creation against a measuring planner
				std::printf("  %8.1e%c", value, mark);
			else
				std::printf("  %8.2f%c", value, mark);
		}
		std::printf("  %5.0f%%\n", 100 * noise);
	}
	std::printf("\n%d values with a goal: %d meet it, %d miss it within the noise, %d miss it (%d of them their bar too).\n",
				measured, measured - misses - noisy, noisy, misses, barMisses);
	printUngoaledTimes(reporter);
	if (!reporter.failed().empty())
	{
		std::printf("\n%zu benchmarks FAILED their agreement check:\n", reporter.failed().size());
		for (const auto& [name, message] : reporter.failed())
			std::printf("  %s: %s\n", name.c_str(), message.c_str());
	}
}

// Pins the process to one processor, so no run migrates between cores (and caches) halfway:
// the one asked for, else the one it runs on now.
int pinToOneCpu(int wanted)
{
	const int cpu = wanted >= 0 ? wanted : sched_getcpu();
	if (cpu < 0)
		return -1;
	cpu_set_t set;
	CPU_ZERO(&set);
	CPU_SET(cpu, &set);
	if (sched_setaffinity(0, sizeof set, &set) != 0)
	{
		std::fprintf(stderr, "could not pin to CPU %d; running unpinned\n", cpu);
		return -1;
	}
	return cpu;
}

} // namespace

const std::vector<int>& sigBenchBuilds()
{
	return builds();
}

std::string sigBenchBytes(int64_t bytes)
{
	if (bytes >= 1048576 && bytes % 1048576 == 0)
		return std::to_string(bytes / 1048576) + " MiB";
	if (bytes >= 1024 && bytes % 1024 == 0)
		return std::to_string(bytes / 1024) + " KiB";
	return std::to_string(bytes) + " B";
}

void sigBenchPair(const std::string& kernel, const std::string& size, const std::string& baseline, double goal,
				  const sigBenchMaker& ours, const sigBenchMaker& base, bool baselinePerBuild, double bar)
{
	sigBenchRowSpec row;
	row.kernel = kernel;
	row.size = size;
	row.baseline = baseline;
	row.goal = goal;
	row.baselinePerBuild = baselinePerBuild;
	row.bar = bar;
	sigBenchRow(row, ours, base);
}

void sigBenchRow(const sigBenchRowSpec& spec, const sigBenchMaker& ours, const sigBenchMaker& base)
{
	Row row{spec, {}, {}};
	auto add = [](const std::string& name, int build, sigBenchBody body) {
		return benchmark::RegisterBenchmark(name.c_str(), [build, body](benchmark::State& state) {
			sigForceBuildForTesting(build);
			body(state);
		});
	};
	auto addBase = [&](const std::string& name, int build) {
		benchmark::internal::Benchmark* registered = add(name, build, base(build));
		if (spec.tuneBaseline)
			spec.tuneBaseline(registered);
	};
	// Named after the kernel too, so a filter on the kernel's name keeps its baseline.
	const std::string shared = spec.kernel + " ~ " + spec.baseline + " | " + spec.size;
	if (!spec.baselinePerBuild)
	{
		addBase(shared, builds().empty() ? 0 : builds().back());
		for (std::string& name : row.base)
			name = shared;
	}
	for (int b : builds())
	{
		row.ours[b] = spec.kernel + " | " + spec.size + " | build " + std::to_string(b);
		if (spec.baselinePerBuild)
		{
			row.base[b] = shared + " | build " + std::to_string(b);
			addBase(row.base[b], b);
		}
		add(row.ours[b], b, ours(b));
	}
	rows().push_back(row);
}

int main(int argc, char** argv)
{
	(void)sigInit();
	const int selected = sigBuildIndex.load();

	std::vector<char*> args(argv, argv + argc);
	std::string minTime = "--benchmark_min_time=0.02", repetitions = "--benchmark_repetitions=8",
				warmUp = "--benchmark_min_warmup_time=0.01";
	bool details = false, haveMinTime = false, haveRepetitions = false, haveWarmUp = false, pin = true;
	int cpu = -1;
	std::string buildList;
	for (auto it = args.begin() + 1; it != args.end();)
	{
		const std::string a = *it;
		if (a.rfind("--sig-builds=", 0) == 0)
			buildList = a.substr(13), it = args.erase(it);
		else if (a == "--sig-details")
			details = true, it = args.erase(it);
		else if (a.rfind("--sig-cpu=", 0) == 0)
		{
			const std::string value = a.substr(10);
			pin = value != "none";
			cpu = pin ? std::atoi(value.c_str()) : -1;
			it = args.erase(it);
		}
		else
		{
			haveMinTime |= a.rfind("--benchmark_min_time", 0) == 0;
			haveRepetitions |= a.rfind("--benchmark_repetitions", 0) == 0;
			haveWarmUp |= a.rfind("--benchmark_min_warmup_time", 0) == 0;
			++it;
		}
	}
	if (!haveMinTime)
		args.push_back(minTime.data());
	if (!haveRepetitions)
		args.push_back(repetitions.data());
	if (!haveWarmUp)
		args.push_back(warmUp.data());
	const int pinnedCpu = pin ? pinToOneCpu(cpu) : -1;

	for (int b = 0; b <= selected; ++b)
		if (buildList.empty() || buildList.find(char('0' + b)) != std::string::npos)
			builds().push_back(b);

	int count = static_cast<int>(args.size());
	args.push_back(nullptr);
	benchmark::Initialize(&count, args.data());
	if (benchmark::ReportUnrecognizedArguments(count, args.data()))
		return 1;

	sigRegisterMemoryBenchmarks();
	sigRegisterElementwiseBenchmarks();
	sigRegisterStatsBenchmarks();
	sigRegisterBiquadBenchmarks();
	sigRegisterFftBenchmarks();
	sigRegisterFirBenchmarks();

	RatioReporter reporter(details);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	std::fprintf(stderr, "\r%-60s\r", "");
	sigForceBuildForTesting(selected);
	printTable(reporter, selected, pinnedCpu);
	benchmark::Shutdown();
	return reporter.failed().empty() ? 0 : 1;
}
