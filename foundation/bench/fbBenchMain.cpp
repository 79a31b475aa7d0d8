// Runs the foundation benchmarks and prints one table of time ratios (ours / anchor) with the
// goal and the bar beside each and a noise column: how far the ratios from the first and the
// second half of the repetitions lie apart, relative to the ratio of all of them.
//   --fb-details   show every run as it ends
// Google Benchmark's flags pass through (defaults here: 10 repetitions of at least 0.05 s; the
// table uses the fastest repetition, which is the least disturbed on a shared machine).
#include "foundation/bench/fbBench.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Row
{
	fbRowSpec spec;
	std::string ours, anchor;
};

std::vector<Row>& rows()
{
	static std::vector<Row> all;
	return all;
}

// Benchmarks that run several threads are timed by the clock on the wall; the others by the CPU
// time of their thread, which other processes on the core do not inflate.
std::set<std::string>& wallClockRuns()
{
	static std::set<std::string> names;
	return names;
}

cpu_set_t& fullMask()
{
	static cpu_set_t mask = [] {
		cpu_set_t m;
		CPU_ZERO(&m);
		sched_getaffinity(0, sizeof m, &m);
		return m;
	}();
	return mask;
}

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
			if (run.error_occurred)
			{
				if (failures.emplace(run.run_name.function_name, run.error_message).second)
					std::fprintf(stderr, "\nFAILED %s: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
				continue;
			}
			if (run.run_type != Run::RT_Iteration)
				continue;
			const std::string& name = run.run_name.function_name;
			times[name].push_back(wallClockRuns().count(name) ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime());
		}
		if (details)
			ConsoleReporter::ReportRuns(runs);
		else if (!runs.empty() && runs.front().run_type == Run::RT_Iteration)
		{
			std::fprintf(stderr, "\r%-70.70s", runs.front().run_name.str().c_str());
			std::fflush(stderr);
		}
	}

	// Fastest time of the repetitions in [from, to) of the whole list (by fraction).
	double fastest(const std::string& name, int half) const
	{
		const auto it = times.find(name);
		if (it == times.end() || it->second.empty())
			return -1.0;
		const std::vector<double>& t = it->second;
		std::size_t from = 0, to = t.size();
		if (half == 1 && t.size() > 1)
			to = t.size() / 2;
		else if (half == 2 && t.size() > 1)
			from = t.size() / 2;
		return *std::min_element(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to));
	}

	bool failed(const std::string& name) const { return failures.count(name) != 0; }
	const std::map<std::string, std::string>& failed() const { return failures; }

private:
	bool details;
	std::map<std::string, std::vector<double>> times;
	std::map<std::string, std::string> failures;
};

std::string limitText(double v)
{
	if (std::isnan(v))
		return "-";
	char text[16];
	std::snprintf(text, sizeof text, "<=%.2f", v);
	return text;
}

void printTable(const RatioReporter& reporter)
{
	std::printf("\n\nTime ratios, ours / anchor (below 1: ours faster), fastest repetition of each (CPU time of\n"
				"the pinned thread; wall-clock time for rows with several threads); noise is the difference\n"
				"of the ratios of the first and the second half of the repetitions, relative to the ratio.\n"
				"'!' marks a ratio above its goal, '!!' above its bar too.\n\n");
	std::printf("%-34s %-16s %-28s %7s %7s %8s %7s\n", "routine", "size", "anchor", "goal", "bar", "ratio", "noise");
	int misses = 0, overBar = 0, measured = 0;
	for (const Row& row : rows())
	{
		const fbRowSpec& s = row.spec;
		if (reporter.fastest(row.ours, 0) < 0 && !reporter.failed(row.ours) && !reporter.failed(row.anchor))
			continue; // filtered out
		std::printf("%-34s %-16s %-28s %7s %7s", s.what.c_str(), s.size.c_str(), s.anchor.c_str(),
					limitText(s.goal).c_str(), limitText(s.bar).c_str());
		if (reporter.failed(row.ours) || reporter.failed(row.anchor))
		{
			std::printf(" %8s\n", "FAIL");
			continue;
		}
		const double ours = reporter.fastest(row.ours, 0), anchor = reporter.fastest(row.anchor, 0);
		if (ours <= 0 || anchor <= 0)
		{
			std::printf(" %8s\n", "-");
			continue;
		}
		const double ratio = ours / anchor;
		const double r1 = reporter.fastest(row.ours, 1) / reporter.fastest(row.anchor, 1);
		const double r2 = reporter.fastest(row.ours, 2) / reporter.fastest(row.anchor, 2);
		const double noise = std::fabs(r1 - r2) / ratio * 100.0;
		const bool miss = !std::isnan(s.goal) && ratio > s.goal;
		const bool pastBar = miss && !std::isnan(s.bar) && ratio > s.bar;
		measured += !std::isnan(s.goal);
		misses += miss;
		overBar += pastBar;
		std::printf(" %8.2f %6.1f%% %s\n", ratio, noise, pastBar ? "!!" : (miss ? "!" : ""));
	}
	std::printf("\n%d of %d rows miss their goal, %d of them their bar too.\n", misses, measured, overBar);
	if (!reporter.failed().empty())
	{
		std::printf("\n%zu benchmarks FAILED their agreement check:\n", reporter.failed().size());
		for (const auto& [name, message] : reporter.failed())
			std::printf("  %s: %s\n", name.c_str(), message.c_str());
	}
}

} // namespace

void fbPinToOneCore()
{
	// The last core of the allowed set: the first ones take the system's own interrupts more often.
	cpu_set_t& all = fullMask();
	int core = -1;
	for (int c = 0; c < CPU_SETSIZE; ++c)
		if (CPU_ISSET(c, &all))
			core = c;
	if (core < 0)
		return;
	cpu_set_t one;
	CPU_ZERO(&one);
	CPU_SET(core, &one);
	sched_setaffinity(0, sizeof one, &one);
}

void fbUnpin()
{
	sched_setaffinity(0, sizeof(cpu_set_t), &fullMask());
}

void fbRow(const fbRowSpec& spec, fbBody ours, fbBody anchor)
{
	Row row{spec, spec.what + " | " + spec.size, spec.what + " ~ " + spec.anchor + " | " + spec.size};
	const bool threaded = spec.threaded;
	auto wrap = [threaded](fbBody body) {
		return [threaded, body](benchmark::State& state) {
			if (threaded)
				fbUnpin();
			else
				fbPinToOneCore();
			body(state);
		};
	};
	// Warmed up before the timed part: caches, the allocator's free lists and lazily made pools.
	auto* a = benchmark::RegisterBenchmark(row.ours.c_str(), wrap(ours))->MinWarmUpTime(0.02);
	auto* b = benchmark::RegisterBenchmark(row.anchor.c_str(), wrap(anchor))->MinWarmUpTime(0.02);
	if (threaded)
	{
		a->UseRealTime();
		b->UseRealTime();
		wallClockRuns().insert(row.ours);
		wallClockRuns().insert(row.anchor);
	}
	rows().push_back(row);
}

int main(int argc, char** argv)
{
	(void)fullMask();
	std::vector<char*> args(argv, argv + argc);
	std::string minTime = "--benchmark_min_time=0.05", repetitions = "--benchmark_repetitions=10";
	bool details = false, haveMinTime = false, haveRepetitions = false;
	for (auto it = args.begin() + 1; it != args.end();)
	{
		const std::string a = *it;
		if (a == "--fb-details")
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
	int count = static_cast<int>(args.size());
	args.push_back(nullptr);
	benchmark::Initialize(&count, args.data());
	if (benchmark::ReportUnrecognizedArguments(count, args.data()))
		return 1;

	fbRegisterStringBenchmarks();
	fbRegisterTextEncodingBenchmarks();
	fbRegisterContainerBenchmarks();
	fbRegisterDispatcherBenchmarks();
	fbRegisterLockFreeBenchmarks();
	fbRegisterUpdateBenchmarks();
	fbRegisterArchiveBenchmarks();
	fbRegisterAttributeArchiveBenchmarks();
	fbRegisterXmlBenchmarks();
	fbRegisterCompressionBenchmarks();

	RatioReporter reporter(details);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	std::fprintf(stderr, "\r%-70s\r", "");
	printTable(reporter);
	benchmark::Shutdown();
	return reporter.failed().empty() ? 0 : 1;
}
