// Test fixture that runs a test once under each build of the library that this processor
// can execute, with the build forced through the dispatch index.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/core/sigCpuReplay.h"
#include "signal/primitives/sigPrimitives.h"

class sigEachBuildTest : public ::testing::TestWithParam<int32_t>
{
protected:
	void SetUp() override
	{
		sigReplayCpuForTesting(nullptr);
		(void)sigInit();
		if (GetParam() > sigBuildIndex.load())
			GTEST_SKIP() << "this processor cannot run build " << GetParam();
		sigForceBuildForTesting(GetParam());
	}

	void TearDown() override
	{
		sigReplayCpuForTesting(nullptr);
		(void)sigInit();
	}

	int32_t build() const { return GetParam(); }
};

// Instantiates the tests of a sigEachBuildTest-derived suite for builds 0 to 3.
#define SIG_INSTANTIATE_EACH_BUILD(Suite) \
	INSTANTIATE_TEST_SUITE_P(EachBuild, Suite, ::testing::Values(0, 1, 2, 3), \
							 [](const ::testing::TestParamInfo<int32_t>& info) { \
								 return "Build" + std::to_string(info.param); \
							 })
