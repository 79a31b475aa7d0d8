// Test helpers that run one check in each of the four processor builds the CPU can execute.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

// The four builds of one routine, indexed by build number.
#define SIG_ALL_BUILDS(fn) std::array{&sigBuild0::fn, &sigBuild1::fn, &sigBuild2::fn, &sigBuild3::fn}

inline bool sigTestCpuRunsBuild(int build)
{
	__builtin_cpu_init();
	switch (build)
	{
	case 0:
		return true;
	case 1:
		return __builtin_cpu_supports("avx");
	case 2:
		return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2");
	default:
		return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
			__builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
			__builtin_cpu_supports("avx512cd");
	}
}

// Value-parameterised over the build number; builds the CPU cannot run are skipped.
class SigEveryBuild : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		if (!sigTestCpuRunsBuild(GetParam()))
			GTEST_SKIP() << "CPU cannot run build " << GetParam();
	}
	int build() const { return GetParam(); }
};

#define SIG_INSTANTIATE_EVERY_BUILD(suite)                                                            \
	INSTANTIATE_TEST_SUITE_P(Builds, suite, ::testing::Values(0, 1, 2, 3),                           \
		[](const ::testing::TestParamInfo<int>& info) { return "Build" + std::to_string(info.param); })
