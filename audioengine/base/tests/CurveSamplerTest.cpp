#include "audioengine/base/CurveSampler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Morvellan::AudioEngine {
namespace {

using Structures::Realtime::ValueArrayList;

constexpr double kRate = 48000.0;

ValueArrayList<VolumeAtTime> points(std::initializer_list<VolumeAtTime> list)
{
	ValueArrayList<VolumeAtTime> result(int64_t(list.size()) + 1);
	for (const VolumeAtTime& point : list)
		result.add(point);
	return result;
}

struct CurveSamplerTest : ::testing::Test
{
	std::vector<float> render(IInterpolationStrategy& strategy, const ValueArrayList<VolumeAtTime>& breakpoints,
	                          CurveSamplerSetup setup = {0, 16}, int32_t n = 64)
	{
		CurveSampler sampler(strategy);
		sampler.prepare(setup, n);
		std::vector<float> output(size_t(n), -1.0f);
		sampler.sample(breakpoints, output, kRate);
		lastPositions.assign(sampler.getPositions().data(), sampler.getPositions().data() + sampler.getPositions().size());
		lastValues.assign(sampler.getValues().data(), sampler.getValues().data() + sampler.getValues().size());
		return output;
	}

	PreciseInterpolation precise;
	NoInterpolation held;
	std::vector<int32_t> lastPositions;
	std::vector<double> lastValues;
};

TEST_F(CurveSamplerTest, NoneOrOneBreakpointGivesAFlatCurve)
{
	EXPECT_EQ(render(precise, points({})), std::vector<float>(64, 0.0f));
	EXPECT_EQ(lastPositions, (std::vector<int32_t>{0, 63}));
	EXPECT_EQ(render(precise, points({{0.5, 0.01}})), std::vector<float>(64, 0.5f));
	EXPECT_EQ(render(held, points({{0.5, 0.01}})), std::vector<float>(64, 0.5f));
}

TEST_F(CurveSamplerTest, ARampIsSampledEverySixteenSamples)
{
	const auto ramp = points({{0.0, 0.0}, {1.0, 63.0 / kRate}});
	const std::vector<float> rising = render(precise, ramp);
	EXPECT_EQ(lastPositions, (std::vector<int32_t>{0, 16, 32, 48, 63}));
	EXPECT_EQ(lastValues, (std::vector<double>{0.0, 16.0 / 63, 32.0 / 63, 48.0 / 63, 1.0}));
	for (int i = 0; i < 64; ++i)
		EXPECT_NEAR(rising[size_t(i)], i / 63.0, 1e-6) << i;
	const std::vector<float> steps = render(held, ramp);
	EXPECT_EQ(steps[15], 0.0f);
	EXPECT_EQ(steps[16], float(16.0 / 63));
	EXPECT_EQ(steps[62], float(48.0 / 63));
	EXPECT_EQ(steps[63], 1.0f);

	// The kernel the machine picks draws the bits of the plain rule.
	std::vector<float> plain;
	for (size_t i = 0; i + 1 < lastPositions.size(); ++i)
	{
		const int32_t k = lastPositions[i + 1] - lastPositions[i];
		for (int32_t j = 0; j < k; ++j)
			plain.push_back(float(lastValues[i] + j * (lastValues[i + 1] - lastValues[i]) / k));
	}
	plain.push_back(float(lastValues.back()));
	ASSERT_EQ(plain.size(), 64u);
	EXPECT_EQ(std::memcmp(plain.data(), rising.data(), sizeof(float) * 64), 0);

	render(precise, ramp, {1, 16});
	EXPECT_EQ(lastPositions, (std::vector<int32_t>{0, 63}));
}

TEST_F(CurveSamplerTest, BreakpointsOnOneSampleAndBeyondTheBlock)
{
	// Sampled at every sample, the converted breakpoints show: the second of two on sample 10 moves to 11,
	// the one beyond the block lands on its last sample.
	render(precise, points({{0.0, 0.0}, {0.25, 10.2 / kRate}, {0.5, 10.4 / kRate}, {1.0, 1.0}}), {0, 1});
	ASSERT_EQ(lastPositions.size(), 64u);
	EXPECT_EQ(lastValues[10], 0.25);
	EXPECT_EQ(lastValues[11], 0.5);
	EXPECT_EQ(lastPositions.back(), 63);
	EXPECT_EQ(lastValues.back(), 1.0);
	// Before the block start counts as its start.
	render(precise, points({{0.2, -1.0}, {0.4, 20.0 / kRate}}), {0, 1});
	EXPECT_EQ(lastPositions.front(), 0);
	EXPECT_EQ(lastPositions.back(), 20);
	// A block longer than prepared is cut to the prepared size.
	CurveSampler sampler(precise);
	sampler.prepare({0, 16}, 32);
	std::vector<float> output(64, -1.0f);
	sampler.sample(points({{0.0, 0.0}, {1.0, 1.0}}), output, kRate);
	EXPECT_EQ(output[31], 1.0f);
	EXPECT_EQ(output[32], -1.0f);
}

} // namespace
} // namespace Morvellan::AudioEngine
