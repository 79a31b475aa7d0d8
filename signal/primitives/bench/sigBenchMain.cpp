// Runs the signal-primitives benchmarks under every build this processor can execute and
// prints one table of time ratios (ours / baseline) with the goal beside each.
//   --sig-builds=0,3   restrict the builds      --sig-details   show every run as it ends
// Google Benchmark's own flags pass through (defaults here: 5 repetitions of at least 0.03 s;
// the table uses the fastest repetition, which is the least disturbed on a shared machine).
#include "signal/primitives/bench/sigBench.h"

#include <algorithm>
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
	std::string kernel, size, baseline;
	double goal;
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
		for (const Run& run : runs)
		{
			if (run.run_type != Run::RT_Iteration || run.error_occurred)
				continue;
			const double t = run.GetAdjustedCPUTime();
			auto [it, fresh] = times.emplace(run.run_name.str(), t);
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

private:
	bool details;
	std::map<std::string, double> times;
};

void printTable(const RatioReporter& reporter, int selected)
{
	std::printf("\n\nTime ratios, ours / baseline (below 1: ours faster). '!' marks a ratio above its goal.\n");
	std::printf("Build selected on this processor: %d (%s); fastest of the repetitions.\n\n", selected,
				selected >= 0 ? buildNames[selected] : "-");
	std::printf("%-20s %-9s %-30s %6s", "kernel", "size", "baseline", "goal");
	for (int b : builds())
		std::printf("  %9s", (std::to_string(b) + " " + buildNames[b]).c_str());
	std::printf("\n");
	int misses = 0, measured = 0;
	std::string lastKernel;
	for (const Row& row : rows())
	{
		if (row.kernel != lastKernel && !lastKernel.empty() && reporter.time(row.ours[builds().front()]) > 0)
			std::printf("\n");
		bool any = false;
		for (int b : builds())
			any |= reporter.time(row.ours[b]) > 0;
		if (!any)
			continue; // filtered out
		lastKernel = row.kernel;
		std::printf("%-20s %-9s %-30s %6.2f", row.kernel.c_str(), row.size.c_str(), row.baseline.c_str(), row.goal);
		for (int b : builds())
		{
			const double ours = reporter.time(row.ours[b]);
			const double base = reporter.time(row.base[b]);
			if (ours <= 0 || base <= 0)
			{
				std::printf("  %9s", "-");
				continue;
			}
			const double ratio = ours / base;
			const bool miss = ratio > row.goal;
			misses += miss;
			++measured;
			std::printf("  %8.2f%c", ratio, miss ? '!' : ' ');
		}
		std::printf("\n");
	}
	std::printf("\n%d of %d ratios above their goal.\n", misses, measured);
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
	Row row{kernel, size, baseline, goal, {}, {}};
	auto add = [](const std::string& name, int build, sigBenchBody body) {
		benchmark::RegisterBenchmark(name.c_str(), [build, body](benchmark::State& state) {
			sigForceBuildForTesting(build);
			body(state);
		});
	};
	// Named after the kernel too, so a filter on the kernel's name keeps its baseline.
	const std::string shared = kernel + " ~ " + baseline + " | " + size;
	if (!baselinePerBuild)
	{
		add(shared, builds().empty() ? 0 : builds().back(), base(builds().empty() ? 0 : builds().back()));
		for (std::string& name : row.base)
			name = shared;
	}
	for (int b : builds())
	{
		row.ours[b] = kernel + " | " + size + " | build " + std::to_string(b);
		if (baselinePerBuild)
		{
			row.base[b] = shared + " | build " + std::to_string(b);
			add(row.base[b], b, base(b));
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

	RatioReporter reporter(details);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	std::fprintf(stderr, "\r%-60s\r", "");
	sigForceBuildForTesting(selected);
	printTable(reporter, selected);
	benchmark::Shutdown();
	return 0;
}
