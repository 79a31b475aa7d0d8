#include "audioengine/base/AudioSystemSettings.h"
#include "audioengine/base/EngineContext.h"

#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"

#include <gtest/gtest.h>

namespace Morvellan::AudioEngine {
namespace {

struct AudioSystemSettingsTest : ::testing::Test
{
	FDefaults& group() { return *pool.getDefaults("AudioSystemSettings"); }
	FDefaultPool pool;
};

TEST_F(AudioSystemSettingsTest, AnEmptyGroupGivesTheDefaults)
{
	EXPECT_EQ(loadAudioSystemSettings(&pool), AudioSystemSettings{});
}

TEST_F(AudioSystemSettingsTest, StoredValuesReadBackByTheirRules)
{
	struct Case
	{
		const char* key;
		int32 stored;
		int32 AudioSystemSettings::*field;
		int32 expected;
	};
	const Case cases[] = {
	    {"PrefetchLevel", 5, nullptr, 1},
	    {"PrefetchLevel", 2, nullptr, 2},
	    {"ProcessingPrecision", 48, &AudioSystemSettings::sampleBytes, 4},
	    {"ProcessingPrecision", 32, &AudioSystemSettings::sampleBytes, 4},
	    {"ProcessingPrecision", 64, &AudioSystemSettings::sampleBytes, 8},
	    {"VolumeAutomationInterpolationStrategy", 7, &AudioSystemSettings::volumeAutomationInterpolation, 2},
	    {"VolumeAutomationInterpolationStrategy", 0, &AudioSystemSettings::volumeAutomationInterpolation, 1},
	    {"VolumeAutomationPrecision", 12, &AudioSystemSettings::volumeAutomationPrecision, 12},
	};
	for (const Case& c : cases)
	{
		ASSERT_TRUE(group().setInt(c.key, c.stored));
		const AudioSystemSettings settings = loadAudioSystemSettings(&pool);
		const int32 read = c.field ? settings.*c.field : settings.multiprocessing.prefetchLevel;
		EXPECT_EQ(read, c.expected) << c.key << " " << c.stored;
		if (c.field == &AudioSystemSettings::sampleBytes)
		{
			EXPECT_EQ(settings.storedSampleBytes, c.expected);
		}
	}
	group().setInt("MultiProcessing", 0);
	group().setInt("MorvellanPowerScheme", 3);
	const AudioSystemSettings settings = loadAudioSystemSettings(&pool);
	EXPECT_FALSE(settings.multiprocessing.multiProcessing);
	EXPECT_TRUE(settings.multiprocessing.prefetching);
	EXPECT_TRUE(settings.powerScheme);
}

TEST_F(AudioSystemSettingsTest, SavingWritesAllEightKeysAndRoundTrips)
{
	AudioSystemSettings settings;
	settings.powerScheme = true;
	settings.multiprocessing = {false, false, 2, 3};
	settings.sampleBytes = settings.storedSampleBytes = 8;
	settings.volumeAutomationInterpolation = 1;
	settings.volumeAutomationPrecision = 16;
	ASSERT_TRUE(saveAudioSystemSettings(settings, &pool));
	int32 value = 0;
	EXPECT_TRUE(group().getInt("ProcessingPrecision", &value));
	EXPECT_EQ(value, 64);
	EXPECT_TRUE(group().getInt("VolumeAutomationInterpolationStrategy", &value));
	EXPECT_EQ(value, 0);
	EXPECT_EQ(loadAudioSystemSettings(&pool), settings);

	settings.volumeAutomationInterpolation = 7;
	ASSERT_TRUE(saveAudioSystemSettings(settings, &pool));
	EXPECT_TRUE(group().getInt("VolumeAutomationInterpolationStrategy", &value));
	EXPECT_EQ(value, 1);
}

TEST(Engine, SampleRateAndInterpolationKind)
{
	SequencerEngine engine;
	EXPECT_EQ(engine.getSampleRate(), std::make_pair(44100.0, 1.0 / 44100.0));
	EXPECT_EQ(engine.setSampleRate(0.0), std::make_pair(0.0, 0.0));
	EXPECT_EQ(engine.setSampleRate(48000.0), std::make_pair(48000.0, 1.0 / 48000.0));
	EXPECT_EQ(engine.getMultiprocessingState().requested, (MultiprocessingSettings{true, true, 1, 1}));
	EXPECT_EQ(engine.getMultiprocessingState().applied, (MultiprocessingSettings{false, false, 1, 1}));
	EXPECT_EQ(engine.getConfig().mode, 3);
	try
	{
		engine.setVolumeAutomationInterpolation(3);
		ADD_FAILURE() << "kind 3 was accepted";
	}
	catch (const char* text)
	{
		EXPECT_STREQ(text, "Illegal configuration: no implementation for chosen InterpolationStrategy");
	}
	EXPECT_EQ(engine.getConfig().settings.volumeAutomationInterpolation, 3);
}

} // namespace
} // namespace Morvellan::AudioEngine
