// Runs the signal-primitives benchmarks under every build this processor can execute and
// prints one table of time ratios (ours / baseline, or speed-ups) with the goal beside each; a
// result that disagrees with its reference fails the run.
//   --sig-builds=0,3   restrict the builds      --sig-details   show every run as it ends
// Google Benchmark's own flags pass through (defaults here: 5 repetitions of at least 0.03 s;
// the table uses the fastest repetition, which is the least disturbed on a shared machine).
#include "signal/primitives/bench/sigBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Keeps the fastest time per iteration of every benchmark over its repetitions.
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
			const double t = run.GetAdjustedCPUTime();
			auto [it, fresh] = times.emplace(run.run_name.function_name, t);
			if (!fresh)
				it->second = std::min(it->second, t);
		}
		if (details)
			ConsoleReporter::ReportRuns(runs);
		else if (!runs.empty() && runs.front().run_type == Run::RT_Iteration)
		{
			std::fprintf(stderr, "\r%-60.60s", runs.front().run_name.str().c_str());
			std::fflush(stderr);
		}
	}

	double time(const std::string& name) const
	{
		const auto it = times.find(name);
		return it == times.end() ? -1.0 : it->second;
	}

	bool failed(const std::string& name) const { return failures.count(name) != 0; }
	const std::map<std::string, std::string>& failed() const { return failures; }

private:
	bool details;
	std::map<std::string, double> times;
	std::map<std::string, std::string> failures;
};

std::string goalText(const sigBenchRowSpec& spec)
{
	char text[16];
	if (std::isnan(spec.goal))
		return "-";
	if (spec.speedUp)
		std::snprintf(text, sizeof text, ">=%.0fx", spec.goal);
	else
		std::snprintf(text, sizeof text, "<=%.2f", spec.goal);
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

void printTable(const RatioReporter& reporter, int selected)
{
	std::printf("\n\nTime ratios, ours / baseline (below 1: ours faster); rows whose goal reads '>=' give the\n"
				"speed-up instead, baseline / ours. '!' marks a value that misses its goal, FAIL a result that\n"
				"disagreed with its reference.\n");
	std::printf("Build selected on this processor: %d (%s); fastest of the repetitions.\n\n", selected,
				selected >= 0 ? buildNames[selected] : "-");
	std::printf("%-24s %-9s %-30s %7s", "kernel", "size", "baseline", "goal");
	for (int b : builds())
		std::printf("  %9s", (std::to_string(b) + " " + buildNames[b]).c_str());
	std::printf("\n");
	int misses = 0, measured = 0;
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
		std::printf("%-24s %-9s %-30s %7s", spec.kernel.c_str(), spec.size.c_str(), spec.baseline.c_str(),
					goalText(spec).c_str());
		for (int b : builds())
		{
			if (reporter.failed(row.ours[b]) || reporter.failed(row.base[b]))
			{
				std::printf("  %9s", "FAIL");
				continue;
			}
			const double ours = reporter.time(row.ours[b]);
			const double base = reporter.time(row.base[b]);
			if (ours <= 0 || base <= 0)
			{
				std::printf("  %9s", "-");
				continue;
			}
			const double value = spec.speedUp ? base / ours : ours / base;
			const bool miss = !std::isnan(spec.goal) && (spec.speedUp ? value < spec.goal : value > spec.goal);
			misses += miss;
			measured += !std::isnan(spec.goal);
			if (spec.speedUp)
				std::printf("  %7.2fx%c", value, miss ? '!' : ' ');
			else if (value < 0.01) // plan creation against a measuring planner
				std::printf("  %8.1e%c", value, miss ? '!' : ' ');
			else
				std::printf("  %8.2f%c", value, miss ? '!' : ' ');
		}
		std::printf("\n");
	}
	std::printf("\n%d of %d values with a goal miss it.\n", misses, measured);
	printUngoaledTimes(reporter);
	if (!reporter.failed().empty())
	{
		std::printf("\n%zu benchmarks FAILED their agreement check:\n", reporter.failed().size());
		for (const auto& [name, message] : reporter.failed())
			std::printf("  %s: %s\n", name.c_str(), message.c_str());
	}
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
				  const sigBenchMaker& ours, const sigBenchMaker& base, bool baselinePerBuild)
{
	sigBenchRowSpec row;
	row.kernel = kernel;
	row.size = size;
	row.baseline = baseline;
	row.goal = goal;
	row.baselinePerBuild = baselinePerBuild;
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
	std::string minTime = "--benchmark_min_time=0.03", repetitions = "--benchmark_repetitions=5";
	bool details = false, haveMinTime = false, haveRepetitions = false;
	std::string buildList;
	for (auto it = args.begin() + 1; it != args.end();)
	{
		const std::string a = *it;
		if (a.rfind("--sig-builds=", 0) == 0)
			buildList = a.substr(13), it = args.erase(it);
		else if (a == "--sig-details")
			details = true, it = args.erase(it);
		else
		{
			haveMinTime |= a.rfind("--benchmark_min_time", 0) == 0;
			haveRepetitions |= a.rfind("--benchmark_repetitions", 0) == 0;
			++it;
		}
	}
	if (!haveMinTime)
		args.push_back(minTime.data());
	if (!haveRepetitions)
		args.push_back(repetitions.data());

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
	printTable(reporter, selected);
	benchmark::Shutdown();
	return reporter.failed().empty() ? 0 : 1;
}
