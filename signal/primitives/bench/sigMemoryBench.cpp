// Copy, zero and set of the selected build against the C library's memcpy and memset, per
// size class; prints the time ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "signal/primitives/sigPrimitives.h"

namespace
{

constexpr int64_t sizes[] = {256, 4096, 32768, 262144, 2097152, 16777216};

struct Buffers
{
	explicit Buffers(int64_t bytes)
		: src(sigMallocBytes(static_cast<int>(bytes))), dst(sigMallocBytes(static_cast<int>(bytes)))
	{
		std::memset(src, 1, bytes);
		std::memset(dst, 2, bytes);
	}
	~Buffers()
	{
		sigFree(src);
		sigFree(dst);
	}
	uint8_t* src;
	uint8_t* dst;
};

void setBytes(benchmark::State& state, int64_t bytes)
{
	state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_sigCopyF32(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		sigCopyF32(reinterpret_cast<float*>(b.src), reinterpret_cast<float*>(b.dst), static_cast<int>(bytes / 4));
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void BM_memcpy(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		std::memcpy(b.dst, b.src, bytes);
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void BM_sigZeroF32(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		sigZeroF32(reinterpret_cast<float*>(b.dst), static_cast<int>(bytes / 4));
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void BM_memsetZero(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		std::memset(b.dst, 0, bytes);
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void BM_sigSetF32(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		sigSetF32(reinterpret_cast<float*>(b.dst), static_cast<int>(bytes / 4), 0.25f);
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void BM_sigSetF64(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		sigSetF64(reinterpret_cast<double*>(b.dst), static_cast<int>(bytes / 8), 0.25);
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void BM_memsetValue(benchmark::State& state)
{
	const int64_t bytes = state.range(0);
	Buffers b(bytes);
	for (auto _ : state)
	{
		std::memset(b.dst, 0x3e, bytes);
		benchmark::ClobberMemory();
	}
	setBytes(state, bytes);
}

void sizesOf(benchmark::internal::Benchmark* b)
{
	for (int64_t s : sizes)
		b->Arg(s);
}

BENCHMARK(BM_sigCopyF32)->Apply(sizesOf);
BENCHMARK(BM_memcpy)->Apply(sizesOf);
BENCHMARK(BM_sigZeroF32)->Apply(sizesOf);
BENCHMARK(BM_memsetZero)->Apply(sizesOf);
BENCHMARK(BM_sigSetF32)->Apply(sizesOf);
BENCHMARK(BM_sigSetF64)->Apply(sizesOf);
BENCHMARK(BM_memsetValue)->Apply(sizesOf);

// Collects the time per iteration of every run so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		for (const Run& run : runs)
			times[run.benchmark_name()] = run.GetAdjustedRealTime();
		ConsoleReporter::ReportRuns(runs);
	}

	void printRatios() const
	{
		const std::pair<const char*, const char*> pairs[] = {{"BM_sigCopyF32", "BM_memcpy"},
															 {"BM_sigZeroF32", "BM_memsetZero"},
															 {"BM_sigSetF32", "BM_memsetValue"},
															 {"BM_sigSetF64", "BM_memsetValue"}};
		std::printf("\n%-16s %-16s", "kernel", "reference");
		for (int64_t s : sizes)
			std::printf(" %10lld", static_cast<long long>(s));
		std::printf("\n");
		for (const auto& [kernel, reference] : pairs)
		{
			std::printf("%-16s %-16s", kernel, reference);
			for (int64_t s : sizes)
			{
				const auto k = times.find(std::string(kernel) + "/" + std::to_string(s));
				const auto r = times.find(std::string(reference) + "/" + std::to_string(s));
				if (k != times.end() && r != times.end() && r->second > 0)
					std::printf(" %9.2fx", k->second / r->second);
				else
					std::printf(" %10s", "-");
			}
			std::printf("\n");
		}
	}

private:
	std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
	sigInit();
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.printRatios();
	benchmark::Shutdown();
	return 0;
}
