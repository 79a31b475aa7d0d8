// The real FFT of every build against FFTW's real-to-complex transform (planned with
// FFTW_MEASURE), float and double, 2^6 to 2^20 points: plan creation, then the forward transform
// once our spectrum has been checked against FFTW's.
#include "signal/primitives/bench/sigBench.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/sigPrimitives.h"

namespace
{

constexpr int kMinOrder = 6;
constexpr int kMaxOrder = 20;

template <class T>
double goalOf(int order)
{
	if constexpr (sizeof(T) == 8)
		return order <= 12 ? 1.0 : 1.1;
	return order <= 12 ? 1.0 : order <= 15 ? 1.5 : 2.0;
}
constexpr double kBar = 1.2;
// The two-lane build against FFTW's widest kernels.
constexpr double kSse2Goal = 1.5;

// The real FFT routines of one build and precision.
template <class T>
struct OurApi
{
	sigStatus (*getSize)(int, int, int, int*, int*, int*);
	sigStatus (*init)(FftRealSpec<T>**, int, int, int, uint8_t*, uint8_t*);
	sigStatus (*forward)(const T*, T*, const FftRealSpec<T>*, uint8_t*);
};

#define SIG_FFT_API(ns, suffix) {ns::sigFftRealGetSize##suffix, ns::sigFftRealInit##suffix, ns::sigFftRealForward##suffix}
template <class T>
const OurApi<T>& ourApi(int build)
{
	static const OurApi<float> f32[4] = {SIG_FFT_API(sigBuild0, F32), SIG_FFT_API(sigBuild1, F32),
										 SIG_FFT_API(sigBuild2, F32), SIG_FFT_API(sigBuild3, F32)};
	static const OurApi<double> f64[4] = {SIG_FFT_API(sigBuild0, F64), SIG_FFT_API(sigBuild1, F64),
										  SIG_FFT_API(sigBuild2, F64), SIG_FFT_API(sigBuild3, F64)};
	if constexpr (sizeof(T) == 4)
		return f32[build];
	else
		return f64[build];
}
#undef SIG_FFT_API

// FFTW's interface of one precision.
template <class T>
struct Fftw;
template <>
struct Fftw<float>
{
	using Plan = fftwf_plan;
	using Complex = fftwf_complex;
	static constexpr const char* kPlanName = "fftwf_plan_dft_r2c_1d";
	static constexpr const char* kExecuteName = "fftwf_execute r2c";
	static Plan r2c(int n, float* in, Complex* out, unsigned flags) { return fftwf_plan_dft_r2c_1d(n, in, out, flags); }
	static void execute(Plan plan) { fftwf_execute(plan); }
	static void destroy(Plan plan) { fftwf_destroy_plan(plan); }
	static void* allocate(size_t bytes) { return fftwf_malloc(bytes); }
	static void release(void* p) { fftwf_free(p); }
	static char* exportWisdom() { return fftwf_export_wisdom_to_string(); }
	static void importWisdom(const char* wisdom) { fftwf_import_wisdom_from_string(wisdom); }
	static void forgetWisdom() { fftwf_forget_wisdom(); }
};
template <>
struct Fftw<double>
{
	using Plan = fftw_plan;
	using Complex = fftw_complex;
	static constexpr const char* kPlanName = "fftw_plan_dft_r2c_1d";
	static constexpr const char* kExecuteName = "fftw_execute r2c";
	static Plan r2c(int n, double* in, Complex* out, unsigned flags) { return fftw_plan_dft_r2c_1d(n, in, out, flags); }
	static void execute(Plan plan) { fftw_execute(plan); }
	static void destroy(Plan plan) { fftw_destroy_plan(plan); }
	static void* allocate(size_t bytes) { return fftw_malloc(bytes); }
	static void release(void* p) { fftw_free(p); }
	static char* exportWisdom() { return fftw_export_wisdom_to_string(); }
	static void importWisdom(const char* wisdom) { fftw_import_wisdom_from_string(wisdom); }
	static void forgetWisdom() { fftw_forget_wisdom(); }
};

// An array from FFTW's aligned allocator, which both sides' data use.
template <class T, class E>
struct FftwArray
{
	explicit FftwArray(size_t count) : p(static_cast<E*>(Fftw<T>::allocate(count * sizeof(E)))) {}
	~FftwArray() { Fftw<T>::release(p); }
	FftwArray(const FftwArray&) = delete;
	FftwArray& operator=(const FftwArray&) = delete;
	E* p;
};

template <class T>
void fillRandom(T* x, int64_t n, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<double> value(-1.0, 1.0);
	for (int64_t i = 0; i < n; ++i)
		x[i] = T(value(random));
}

// A plan of ours with its memory, unscaled like FFTW's transform.
template <class T>
struct OurPlan
{
	OurPlan(int build, int order) : api(ourApi<T>(build))
	{
		int specSize = 0, specBufferSize = 0, workSize = 0;
		status = api.getSize(order, FftScaleNone, 0, &specSize, &specBufferSize, &workSize);
		planMemory.resize(size_t(specSize));
		specBuffer.resize(size_t(specBufferSize));
		work.resize(size_t(workSize));
		if (status == 0)
			status = init(order);
	}
	sigStatus init(int order)
	{
		return api.init(&plan, order, FftScaleNone, 0, planMemory.data(),
						specBuffer.empty() ? nullptr : specBuffer.data());
	}
	uint8_t* workBuffer() { return work.empty() ? nullptr : work.data(); }

	const OurApi<T>& api;
	sigStatus status = 0;
	FftRealSpec<T>* plan = nullptr;
	std::vector<uint8_t> planMemory, specBuffer, work;
};

// Our packed spectrum of a random signal against FFTW's double-precision spectrum repacked to
// the same layout [X0, X(N/2), Re X1, Im X1, ...]. The error is measured against the spectrum's
// rms, which for random input grows like the values themselves. Empty when they agree.
template <class T>
std::string disagreement(int build, int order)
{
	const int64_t n = int64_t(1) << order;
	OurPlan<T> ours(build, order);
	if (ours.status != 0)
		return "plan initialisation returned " + std::to_string(ours.status);
	FftwArray<T, T> x(static_cast<size_t>(n)), packed(static_cast<size_t>(n));
	fillRandom(x.p, n, 5u + unsigned(order));
	const sigStatus status = ours.api.forward(x.p, packed.p, ours.plan, ours.workBuffer());
	if (status != 0)
		return "forward transform returned " + std::to_string(status);

	FftwArray<double, double> in(static_cast<size_t>(n));
	FftwArray<double, fftw_complex> out(static_cast<size_t>(n / 2 + 1));
	fftw_plan reference = fftw_plan_dft_r2c_1d(int(n), in.p, out.p, FFTW_ESTIMATE);
	std::copy(x.p, x.p + n, in.p);
	fftw_execute(reference);
	fftw_destroy_plan(reference);
	std::vector<double> expected(static_cast<size_t>(n));
	expected[0] = out.p[0][0];
	expected[1] = out.p[n / 2][0];
	for (int64_t k = 1; k < n / 2; ++k)
		expected[size_t(2 * k)] = out.p[k][0], expected[size_t(2 * k + 1)] = out.p[k][1];

	double worst = 0, energy = 0;
	for (int64_t i = 0; i < n; ++i)
	{
		worst = std::max(worst, std::abs(double(packed.p[i]) - expected[size_t(i)]));
		energy += expected[size_t(i)] * expected[size_t(i)];
	}
	const double rms = std::sqrt(energy / double(n));
	// A few units of rounding per butterfly level, far below the error of any wrong value.
	const double tolerance = (sizeof(T) == 4 ? 2e-6 : 4e-15) * order * rms;
	if (worst <= tolerance)
		return {};
	char text[160];
	std::snprintf(text, sizeof text, "spectrum of 2^%d points disagrees with FFTW's: max error %.3g, allowed %.3g", order,
				  worst, tolerance);
	return text;
}

// Each build's spectrum is checked once per size and precision, before its first timing.
template <class T>
const std::string& checked(int build, int order)
{
	static std::map<std::pair<int, int>, std::string> results;
	const auto key = std::make_pair(build, order);
	auto it = results.find(key);
	if (it == results.end())
		it = results.emplace(key, disagreement<T>(build, order)).first;
	return it->second;
}

template <class T>
sigBenchBody ourForward(int build, int order)
{
	return [build, order](benchmark::State& state) {
		if (const std::string& failure = checked<T>(build, order); !failure.empty())
		{
			state.SkipWithError(failure.c_str());
			return;
		}
		const int64_t n = int64_t(1) << order;
		OurPlan<T> ours(build, order);
		FftwArray<T, T> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
		fillRandom(x.p, n, 9);
		for (auto _ : state)
		{
			ours.api.forward(x.p, y.p, ours.plan, ours.workBuffer());
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * n);
	};
}

template <class T>
sigBenchBody fftwForward(int order)
{
	return [order](benchmark::State& state) {
		const int64_t n = int64_t(1) << order;
		FftwArray<T, T> x(static_cast<size_t>(n));
		FftwArray<T, typename Fftw<T>::Complex> y(static_cast<size_t>(n / 2 + 1));
		// Measuring overwrites the arrays, so the input is written afterwards.
		const typename Fftw<T>::Plan plan = Fftw<T>::r2c(int(n), x.p, y.p, FFTW_MEASURE);
		fillRandom(x.p, n, 9);
		for (auto _ : state)
		{
			Fftw<T>::execute(plan);
			benchmark::ClobberMemory();
		}
		Fftw<T>::destroy(plan);
		state.SetItemsProcessed(state.iterations() * n);
	};
}

template <class T>
sigBenchBody ourInit(int build, int order)
{
	return [build, order](benchmark::State& state) {
		OurPlan<T> ours(build, order);
		for (auto _ : state)
		{
			benchmark::DoNotOptimize(ours.init(order));
			benchmark::ClobberMemory();
		}
	};
}

// Planning from no wisdom, as a fresh program would. The wisdom gathered so far is put back
// afterwards (with this plan's added), so the transform benchmarks plan each size only once.
template <class T>
sigBenchBody fftwPlanCreation(int order)
{
	return [order](benchmark::State& state) {
		const int64_t n = int64_t(1) << order;
		FftwArray<T, T> x(static_cast<size_t>(n));
		FftwArray<T, typename Fftw<T>::Complex> y(static_cast<size_t>(n / 2 + 1));
		for (auto _ : state)
		{
			state.PauseTiming();
			char* wisdom = Fftw<T>::exportWisdom();
			Fftw<T>::forgetWisdom();
			state.ResumeTiming();
			const typename Fftw<T>::Plan plan = Fftw<T>::r2c(int(n), x.p, y.p, FFTW_MEASURE);
			state.PauseTiming();
			Fftw<T>::destroy(plan);
			Fftw<T>::importWisdom(wisdom);
			std::free(wisdom);
			state.ResumeTiming();
		}
	};
}

std::string sizeText(int order)
{
	return "2^" + std::to_string(order);
}

template <class T>
void registerPrecision(const char* initName, const char* forwardName)
{
	for (int order = kMinOrder; order <= kMaxOrder; ++order)
	{
		sigBenchRowSpec row;
		row.kernel = initName;
		row.size = sizeText(order);
		row.baseline = std::string(Fftw<T>::kPlanName) + " MEASURE";
		// Measured planning of the large sizes takes seconds to a minute: planned once.
		row.tuneBaseline = [](benchmark::internal::Benchmark* b) { b->Iterations(1)->Repetitions(1); };
		sigBenchRow(row, [order](int build) { return ourInit<T>(build, order); },
					[order](int) { return fftwPlanCreation<T>(order); });
	}
	for (int order = kMinOrder; order <= kMaxOrder; ++order)
	{
		sigBenchRowSpec row;
		row.kernel = forwardName;
		row.size = sizeText(order);
		row.baseline = Fftw<T>::kExecuteName;
		row.goal = goalOf<T>(order);
		if (sizeof(T) == 8)
			row.bar = kBar, row.sse2Goal = kSse2Goal;
		sigBenchRow(row, [order](int build) { return ourForward<T>(build, order); },
					[order](int) { return fftwForward<T>(order); });
	}
}

} // namespace

void sigRegisterFftBenchmarks()
{
	registerPrecision<float>("sigFftRealInitF32", "sigFftRealForwardF32");
	registerPrecision<double>("sigFftRealInitF64", "sigFftRealForwardF64");
}
