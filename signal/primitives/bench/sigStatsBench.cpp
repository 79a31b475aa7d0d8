// Sums and extremes against hand-written AVX2 loops with 16 partial results.
#include "signal/primitives/bench/sigBench.h"
#include "signal/primitives/bench/sigStatsBaseline.h"

#include <random>

#include "signal/primitives/sigPrimitives.h"

namespace
{

// The engine's blocks of 64 to 512 frames, then lengths beyond the first cache level.
constexpr int kLengths[] = {64, 128, 256, 512, 4096, 65536};
constexpr double kGoal = 1.2;
// Below 256 elements the call and the merge of the partial results weigh more.
inline double barOf(int n)
{
	return n < 256 ? 1.5 : kGoal;
}

// A 64-byte aligned array of random values with its extremes away from both ends.
template <typename T>
struct Input
{
	explicit Input(int n) : x(static_cast<T*>(sigAlignedMalloc(n * int(sizeof(T)))))
	{
		std::mt19937 random(11);
		std::uniform_real_distribution<double> value(-1.0, 1.0);
		for (int i = 0; i < n; ++i)
			x[i] = T(value(random));
		x[n / 3] = T(5);
		x[2 * n / 3] = T(-5);
	}
	~Input() { sigAlignedFree(x); }
	T* x;
};

template <typename T, typename Op>
sigBenchBody scan(int n, Op op)
{
	return [n, op](benchmark::State& state) {
		Input<T> in(n);
		for (auto _ : state)
		{
			op(in.x, n);
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * n);
	};
}

template <typename T, typename Ours, typename Base>
void pair(const char* kernel, const char* baseline, Ours ours, Base base)
{
	for (int n : kLengths)
		sigBenchPair(kernel, std::to_string(n), baseline, kGoal, [n, ours](int) { return scan<T>(n, ours); },
					 [n, base](int) { return scan<T>(n, base); }, false, barOf(n));
}

template <typename T>
void keep(T value)
{
	benchmark::DoNotOptimize(value);
}

} // namespace

void sigRegisterStatsBenchmarks()
{
	if (!__builtin_cpu_supports("avx2"))
		return; // the baselines need AVX2
	namespace base = sigStatsBaseline;
	pair<float>("sigSumF32 fast", "avx2 16 float sums", [](float* x, int n) { float s; sigSumF32(x, n, &s, 1); keep(s); },
				[](float* x, int n) { keep(base::sumF32(x, n)); });
	pair<float>("sigSumF32 accurate", "avx2 16 double sums", [](float* x, int n) { float s; sigSumF32(x, n, &s, 0); keep(s); },
				[](float* x, int n) { keep(base::sumF32Widened(x, n)); });
	pair<double>("sigSumF64", "avx2 16 double sums", [](double* x, int n) { double s; sigSumF64(x, n, &s); keep(s); },
				 [](double* x, int n) { keep(base::sumF64(x, n)); });
	pair<float>("sigMaxF32", "avx2 16 maxima", [](float* x, int n) { float m; sigMaxF32(x, n, &m); keep(m); },
				[](float* x, int n) { keep(base::maxF32(x, n)); });
	pair<double>("sigMaxF64", "avx2 16 maxima", [](double* x, int n) { double m; sigMaxF64(x, n, &m); keep(m); },
				 [](double* x, int n) { keep(base::maxF64(x, n)); });
	pair<float>("sigMinMaxF32", "avx2 16 minima + 16 maxima", [](float* x, int n) { float a, b; sigMinMaxF32(x, n, &a, &b); keep(a + b); },
				[](float* x, int n) { float a, b; base::minMaxF32(x, n, &a, &b); keep(a + b); });
	pair<double>("sigMinMaxF64", "avx2 16 minima + 16 maxima", [](double* x, int n) { double a, b; sigMinMaxF64(x, n, &a, &b); keep(a + b); },
				 [](double* x, int n) { double a, b; base::minMaxF64(x, n, &a, &b); keep(a + b); });
	pair<double>("sigMaxIndexF64", "avx2 16 maxima with index", [](double* x, int n) { double m; int i; sigMaxIndexF64(x, n, &m, &i); keep(i); },
				 [](double* x, int n) { int i; keep(base::maxIndexF64(x, n, &i)); keep(i); });
	pair<double>("sigMinIndexF64", "avx2 16 minima with index", [](double* x, int n) { double m; int i; sigMinIndexF64(x, n, &m, &i); keep(i); },
				 [](double* x, int n) { int i; keep(base::minIndexF64(x, n, &i)); keep(i); });
	pair<double>("sigMinMaxIndexF64", "avx2 16 with index, 2 passes",
				 [](double* x, int n) { double a, b; int i, j; sigMinMaxIndexF64(x, n, &a, &i, &b, &j); keep(i + j); },
				 [](double* x, int n) { double a, b; int i, j; base::minMaxIndexF64(x, n, &a, &i, &b, &j); keep(i + j); });
}
