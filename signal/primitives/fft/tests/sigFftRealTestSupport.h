// Test helpers of the real FFT: the routines of one build side by side for both precisions, and a
// plan built in memory that starts one byte past a 64-byte boundary, as callers may hand it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/fft/sigFftReal.h"
#include "signal/primitives/sigPrimitives.h"

template <class T>
struct FftRealApi
{
	using Spec = FftRealSpec<T>;
	sigStatus (*getSize)(int, int, int, int*, int*, int*);
	sigStatus (*init)(Spec**, int, int, int, uint8_t*, uint8_t*);
	sigStatus (*forward)(const T*, T*, const Spec*, uint8_t*);
	sigStatus (*inverse)(const T*, T*, const Spec*, uint8_t*);
};

#define SIG_FFT_REAL_API(ns, T, P) \
	FftRealApi<T>{ns::sigFftRealGetSize##P, ns::sigFftRealInit##P, ns::sigFftRealForward##P, ns::sigFftRealInverse##P}

template <class T>
const FftRealApi<T>& fftRealApi(int build)
{
	static const std::array<FftRealApi<double>, 4> f64 = {SIG_FFT_REAL_API(sigBuild0, double, F64),
	                                                      SIG_FFT_REAL_API(sigBuild1, double, F64),
	                                                      SIG_FFT_REAL_API(sigBuild2, double, F64),
	                                                      SIG_FFT_REAL_API(sigBuild3, double, F64)};
	static const std::array<FftRealApi<float>, 4> f32 = {SIG_FFT_REAL_API(sigBuild0, float, F32),
	                                                     SIG_FFT_REAL_API(sigBuild1, float, F32),
	                                                     SIG_FFT_REAL_API(sigBuild2, float, F32),
	                                                     SIG_FFT_REAL_API(sigBuild3, float, F32)};
	if constexpr (sizeof(T) == 8)
		return f64[build];
	else
		return f32[build];
}

// Whether this processor runs the build (the build sigInit selects is the highest it can run).
inline bool sigFftTestRunsBuild(int build)
{
	(void)sigInit();
	return build <= sigBuildIndex.load();
}

// Caller memory of one plan: plan, spec buffer and work buffer, each starting 1 byte past a 64-byte
// boundary so that every routine has to find its own alignment.
template <class T>
struct FftRealPlan
{
	FftRealPlan(int build, int order, int flag)
	{
		const FftRealApi<T>& api = fftRealApi<T>(build);
		EXPECT_EQ(api.getSize(order, flag, 0, &specSize, &bufferSize, &workSize), sigOk);
		planStore.assign(size_t(specSize) + 128, 0);
		bufferStore.assign(size_t(bufferSize) + 128, 0);
		workStore.assign(size_t(workSize) + 128, 0);
		status = api.init(&plan, order, flag, 0, misaligned(planStore), bufferSize ? misaligned(bufferStore) : nullptr);
	}
	static uint8_t* misaligned(std::vector<uint8_t>& v)
	{
		return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(v.data()) + 63) / 64 * 64 + 1);
	}
	uint8_t* work() { return workSize ? misaligned(workStore) : nullptr; }

	int specSize = 0, bufferSize = 0, workSize = 0;
	std::vector<uint8_t> planStore, bufferStore, workStore;
	FftRealSpec<T>* plan = nullptr;
	sigStatus status = -1;
};
