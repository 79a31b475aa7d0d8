#include "audioengine/base/Meter.h"

#include <gtest/gtest.h>

namespace Morvellan::AudioEngine {
namespace {

constexpr int64_t kMs = 1000000;

TEST(Meter, SetupSizesFromFormatWindowAndAggregation)
{
	Meter meter;
	meter.setup({48000, 256, 26, 50, 4});
	EXPECT_EQ(meter.getCapacity(), 5);
	EXPECT_EQ(meter.getHistoryCapacity(), 10);
	EXPECT_NEAR(meter.getPeriodNs(), 5333333.333, 1e-3);
	// A window or aggregation of nothing still leaves one slot to write.
	meter.setup({48000, 256, -5, -5, 4});
	EXPECT_EQ(meter.getCapacity(), 1);
	EXPECT_EQ(meter.getHistoryCapacity(), 0);
	meter.begin(1);
	meter.end(2, 0.0);
	meter.end(3, 0.0);
	meter.update();
	EXPECT_EQ(meter.getResult().averageLoad, 0.0);
}

// Finished cycles reach the reader at the swap after a collection: fill the write buffer, collect the
// other (empty) one, and let one more end hand the full buffer over.
void handOver(Meter& meter, int64_t at)
{
	meter.update();
	meter.end(at, 0.0);
}

TEST(Meter, AverageAndPeakOverTheWholeHistory)
{
	Meter meter;
	// 4 ms period, 5 buffer slots, 10 history slots.
	meter.setup({1000, 4, 20, 40, 4});
	ASSERT_EQ(meter.getCapacity(), 5);
	ASSERT_EQ(meter.getHistoryCapacity(), 10);
	for (int i = 0; i < 5; ++i)
	{
		meter.begin(10 * kMs * (i + 1));
		meter.end(10 * kMs * (i + 1) + 2 * kMs, double(i));
	}
	handOver(meter, 90 * kMs);
	meter.update();
	MeterResult result = meter.getResult();
	EXPECT_DOUBLE_EQ(result.averageLoad, 0.25);
	EXPECT_DOUBLE_EQ(result.peakLoad, 0.5);
	EXPECT_FALSE(result.overload);
	EXPECT_EQ(result.value, 4.0);

	// A cycle of a whole period.
	meter.begin(100 * kMs);
	meter.end(104 * kMs, 9.0);
	for (int i = 0; i < 4; ++i)
		meter.end(110 * kMs, 0.0);
	// The overload is told at the next collection, before the cycle's figures arrive.
	meter.update();
	EXPECT_TRUE(meter.getResult().overload);
	meter.end(120 * kMs, 0.0);
	meter.update();
	result = meter.getResult();
	EXPECT_DOUBLE_EQ(result.peakLoad, 1.0);
	EXPECT_DOUBLE_EQ(result.averageLoad, (5 * 2.0 + 4.0) / 10 / 4);
	EXPECT_FALSE(result.overload);
	EXPECT_EQ(result.value, 9.0);

	// Nothing new: the figures stay.
	meter.update();
	EXPECT_DOUBLE_EQ(meter.getResult().peakLoad, 1.0);
}

TEST(Meter, OverloadAtTheFullPeriodAndAnomalies)
{
	Meter meter;
	meter.setup({1000, 4, 20, 40, 4});
	ASSERT_EQ(meter.getCapacity(), 5);
	meter.begin(kMs);
	meter.end(kMs + 3999999, 0.0);
	meter.update();
	EXPECT_FALSE(meter.getResult().overload);
	meter.begin(10 * kMs);
	meter.end(14 * kMs, 0.0);
	meter.update();
	EXPECT_TRUE(meter.getResult().overload);

	// An end without begin is counted and skipped, and sets no overload.
	meter.reset();
	meter.end(100 * kMs, 0.0);
	meter.update();
	EXPECT_EQ(meter.getResult().anomalyCount, 1);
	EXPECT_FALSE(meter.getResult().overload);
	EXPECT_EQ(meter.getResult().peakLoad, 0.0);

	// Six ends without a collection: the sixth swaps onto a buffer nobody read.
	meter.reset();
	for (int i = 0; i < 6; ++i)
	{
		meter.begin(kMs * (i + 1));
		meter.end(kMs * (i + 1) + 1000, 0.0);
	}
	EXPECT_EQ(meter.getAnomalyCount(), 1);

	Meter same;
	same.setup({1000, 4, 20, 40, 4});
	Meter fresh;
	fresh.setup({1000, 4, 20, 40, 4});
	EXPECT_TRUE(same == fresh);
	same.begin(kMs);
	EXPECT_FALSE(same == fresh);
}

} // namespace
} // namespace Morvellan::AudioEngine
