#include "audioengine/core/threads/ProcessContext.h"

#include "audioengine/base/EngineContext.h"
#include "audioengine/base/tests/RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Morvellan::AudioEngine {
namespace {

BufferConfiguration configuration(int32_t realtimeFrames, int32_t prefetchFrames, int32_t cycles = 4)
{
	return {realtimeFrames, prefetchFrames, 0, 2, cycles};
}

struct ProcessContextTest : ::testing::Test
{
	void SetUp() override { engine.setSampleRate(48000.0); }
	SequencerEngine engine;
};

TEST_F(ProcessContextTest, ConstructionHasNoTimerAndStoppedThreads)
{
	AudioThreadsContext contexts(&engine);
	EXPECT_TRUE(contexts.areThreadsStopped());
	EXPECT_EQ(contexts.realtime.processTimer, nullptr);
	EXPECT_EQ(contexts.prefetch.getProcessTimer(), nullptr);
	EXPECT_EQ(contexts.prefetchToRealtimeRatio, 1);
	EXPECT_EQ(contexts.realtimeThreads.capacity(), 16u);
	EXPECT_EQ(contexts.catchUp.resultState.load(), 1);
	EXPECT_FALSE(contexts.realtime.isPrefetch());
	EXPECT_TRUE(contexts.catchUp.isPrefetch());
	contexts.prefetch.lifecyclePhase = 6;
	EXPECT_TRUE(contexts.areThreadsStopped());
	contexts.catchUp.lifecyclePhase = 3;
	EXPECT_FALSE(contexts.areThreadsStopped());
}

TEST_F(ProcessContextTest, BufferConfigurationMasksAndRatio)
{
	struct Case
	{
		BufferConfiguration applied;
		int32_t mask;
		int32_t ratio;
	};
	AudioThreadsContext contexts(&engine);
	const Case cases[] = {
	    {configuration(256, 1024), 0x10101, 4},
	    {configuration(256, 1024), 0, 4},
	    {configuration(512, 256), 0x10100, 0},
	    {configuration(0, 256), 0x10000, 1},
	    {configuration(0, 256, 8), 1, 1},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(contexts.updateBufferConfiguration(c.applied), c.mask);
		EXPECT_EQ(contexts.prefetchToRealtimeRatio, c.ratio);
	}
	EXPECT_EQ(contexts.prefetch.getPrefetchBufferSize(), 8 * 256);
	EXPECT_EQ(contexts.prefetch.pacingSignalsPerCycle, 2);
	EXPECT_EQ(contexts.prefetch.underrunMaxSamples, static_cast<int32_t>(0.03f * 48000.0));
	EXPECT_EQ(contexts.realtime.framesReciprocal, 0.0);
	EXPECT_EQ(contexts.prefetch.framesReciprocal, 1.0 / 256);
	EXPECT_EQ(contexts.catchUp.framesPerCycle, 0);
}

TEST_F(ProcessContextTest, UnchangedConfigurationStillLogsTheSevenLines)
{
	AudioThreadsContext contexts(&engine);
	contexts.updateBufferConfiguration(configuration(128, 512));
	Testing::RecordedLog log;
	EXPECT_EQ(contexts.updateBufferConfiguration(configuration(128, 512)), 0);
	const auto lines = log.at(3);
	ASSERT_EQ(lines.size(), 7u);
	EXPECT_EQ(lines[0].category, "Morvellan::AudioEngine");
	EXPECT_EQ(lines[0].message, "#### BUFFER CONFIGURATION UPDATE ####");
	EXPECT_EQ(lines[3].message, "prefetch buffer size: 2048");
	EXPECT_EQ(lines[4].message, "prefetch to realtime ration: 4");
	EXPECT_EQ(lines[6].message, "sample rate: 48000");
}

TEST_F(ProcessContextTest, PrefetchOffsetUsesLow32BitsAndClearsWithoutBuffer)
{
	AudioThreadsContext contexts(&engine);
	contexts.prefetchOffset = 77;
	contexts.updatePrefetchOffset();
	EXPECT_EQ(contexts.prefetchOffset, 0);
	contexts.updateBufferConfiguration(configuration(128, 512, 4));
	contexts.prefetch.lastProcessedTimestamp = (int64_t{1} << 32) + 5000;
	contexts.realtime.timestamp = 1000;
	contexts.updatePrefetchOffset();
	EXPECT_EQ(contexts.prefetchOffset, 5000 - (2048 + 1000));
}

TEST_F(ProcessContextTest, OfflineEngineFeedsTheFrameCounterToTheCache)
{
	struct OfflineEngine final : SequencerEngine
	{
		OfflineEngine()
		{
			status[0] = 1;
			const int64_t frames = 4410;
			std::memcpy(status.data() + 8, &frames, sizeof(frames));
		}
	} offline;
	RealtimeContext context(&offline);
	context.updateTimeConversion();
	EXPECT_TRUE(context.timeConversion.isSynced());
	EXPECT_EQ(context.timeConversion.getPosition(), 4410);
	EXPECT_EQ(context.timeConversion.getCurrentPosition(), 4410);
	EXPECT_DOUBLE_EQ(context.timeConversion.getPositionSeconds(), 0.1);
	context.resetTimestamp();
	EXPECT_EQ(context.timestamp, 0);
}

} // namespace
} // namespace Morvellan::AudioEngine
