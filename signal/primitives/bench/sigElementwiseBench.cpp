// Element-wise arithmetic and conversion against the compiler's auto-vectorised loop built for
// the same instruction set as the build under test.
#include "signal/primitives/bench/sigBench.h"
#include "signal/primitives/bench/sigElementwiseBaseline.h"

#include <random>
#include <vector>

#include "signal/primitives/sigPrimitives.h"

namespace
{

// The engine's blocks of 64 to 512 frames, then lengths beyond the first cache level.
constexpr int kLengths[] = {64, 128, 256, 512, 4096, 65536};
constexpr double kGoal = 1.1;

// Three 64-byte aligned arrays of n elements (two sources, one destination) of random values.
template <typename S, typename D = S>
struct Arrays
{
	explicit Arrays(int n)
		: a(static_cast<S*>(sigAlignedMalloc(n * int(sizeof(S))))), b(static_cast<S*>(sigAlignedMalloc(n * int(sizeof(S))))),
		  d(static_cast<D*>(sigAlignedMalloc(n * int(sizeof(D)))))
	{
		std::mt19937 random(7);
		std::uniform_real_distribution<double> value(-2.0, 2.0);
		for (int i = 0; i < n; ++i)
			a[i] = S(value(random)), b[i] = S(value(random)), d[i] = D(0);
	}
	~Arrays()
	{
		sigAlignedFree(a);
		sigAlignedFree(b);
		sigAlignedFree(d);
	}
	S* a;
	S* b;
	D* d;
};

template <typename S, typename D, typename Op>
sigBenchBody loop(int n, Op op)
{
	return [n, op](benchmark::State& state) {
		Arrays<S, D> x(n);
		for (auto _ : state)
		{
			op(x.a, x.b, x.d, n);
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * n);
	};
}

// The baseline table of one instruction set.
struct Baselines
{
	void (*absF32)(const float*, float*, int);
	void (*absF64)(const double*, double*, int);
	void (*addF32)(const float*, const float*, float*, int);
	void (*addF64)(const double*, const double*, double*, int);
	void (*mulF32)(const float*, const float*, float*, int);
	void (*mulF64)(const double*, const double*, double*, int);
	void (*mulConstF32)(const float*, float*, int, float);
	void (*mulConstF64)(const double*, double*, int, double);
	void (*sqrF32)(const float*, float*, int);
	void (*sqrF64)(const double*, double*, int);
	void (*maxEveryF32)(const float*, const float*, float*, int);
	void (*maxEveryF64)(const double*, const double*, double*, int);
	void (*convertF32ToF64)(const float*, double*, int);
	void (*convertF64ToF32)(const double*, float*, int);
};

#define SIG_BASELINES(ns) \
	{ns::absF32, ns::absF64, ns::addF32, ns::addF64, ns::mulF32, ns::mulF64, ns::mulConstF32, ns::mulConstF64, \
	 ns::sqrF32, ns::sqrF64, ns::maxEveryF32, ns::maxEveryF64, ns::convertF32ToF64, ns::convertF64ToF32}
const Baselines kBaselines[4] = {SIG_BASELINES(sigBaseline0), SIG_BASELINES(sigBaseline1), SIG_BASELINES(sigBaseline2),
								 SIG_BASELINES(sigBaseline3)};

// One table row per length: the library routine through its stub against the baseline's loop.
template <typename S, typename D = S, typename Ours, typename Base>
void pair(const char* kernel, Ours ours, Base base)
{
	for (int n : kLengths)
		sigBenchPair(kernel, std::to_string(n), "g++ -O3 loop, same ISA", kGoal,
					 [n, ours](int) { return loop<S, D>(n, ours); },
					 [n, base](int build) { return loop<S, D>(n, [build, base](S* a, S* b, D* d, int len) { base(kBaselines[build], a, b, d, len); }); },
					 true);
}

} // namespace

void sigRegisterElementwiseBenchmarks()
{
	using B = const Baselines&;
	pair<float>("sigAbsF32", [](float* a, float*, float* d, int n) { sigAbsF32(a, d, n); },
				[](B t, float* a, float*, float* d, int n) { t.absF32(a, d, n); });
	pair<double>("sigAbsF64", [](double* a, double*, double* d, int n) { sigAbsF64(a, d, n); },
				 [](B t, double* a, double*, double* d, int n) { t.absF64(a, d, n); });
	pair<float>("sigAddF32", [](float* a, float* b, float* d, int n) { sigAddF32(a, b, d, n); },
				[](B t, float* a, float* b, float* d, int n) { t.addF32(a, b, d, n); });
	pair<double>("sigAddF64", [](double* a, double* b, double* d, int n) { sigAddF64(a, b, d, n); },
				 [](B t, double* a, double* b, double* d, int n) { t.addF64(a, b, d, n); });
	pair<float>("sigMulF32", [](float* a, float* b, float* d, int n) { sigMulF32(a, b, d, n); },
				[](B t, float* a, float* b, float* d, int n) { t.mulF32(a, b, d, n); });
	pair<double>("sigMulF64", [](double* a, double* b, double* d, int n) { sigMulF64(a, b, d, n); },
				 [](B t, double* a, double* b, double* d, int n) { t.mulF64(a, b, d, n); });
	pair<float>("sigMulConstF32", [](float* a, float*, float* d, int n) { sigMulConstF32(a, d, n, 0.75f); },
				[](B t, float* a, float*, float* d, int n) { t.mulConstF32(a, d, n, 0.75f); });
	pair<double>("sigMulConstF64", [](double* a, double*, double* d, int n) { sigMulConstF64(a, d, n, 0.75); },
				 [](B t, double* a, double*, double* d, int n) { t.mulConstF64(a, d, n, 0.75); });
	pair<float>("sigSqrF32", [](float* a, float*, float* d, int n) { sigSqrF32(a, d, n); },
				[](B t, float* a, float*, float* d, int n) { t.sqrF32(a, d, n); });
	pair<double>("sigSqrF64", [](double* a, double*, double* d, int n) { sigSqrF64(a, d, n); },
				 [](B t, double* a, double*, double* d, int n) { t.sqrF64(a, d, n); });
	pair<float>("sigMaxEveryF32", [](float* a, float* b, float* d, int n) { sigMaxEveryF32(a, b, d, n); },
				[](B t, float* a, float* b, float* d, int n) { t.maxEveryF32(a, b, d, n); });
	pair<double>("sigMaxEveryF64", [](double* a, double* b, double* d, int n) { sigMaxEveryF64(a, b, d, n); },
				 [](B t, double* a, double* b, double* d, int n) { t.maxEveryF64(a, b, d, n); });
	pair<float, double>("sigConvertF32ToF64", [](float* a, float*, double* d, int n) { sigConvertF32ToF64(a, d, n); },
						[](B t, float* a, float*, double* d, int n) { t.convertF32ToF64(a, d, n); });
	pair<double, float>("sigConvertF64ToF32", [](double* a, double*, float* d, int n) { sigConvertF64ToF32(a, d, n); },
						[](B t, double* a, double*, float* d, int n) { t.convertF64ToF32(a, d, n); });
}
