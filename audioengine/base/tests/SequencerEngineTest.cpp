#include "audioengine/base/EngineContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Morvellan::AudioEngine {
namespace {

struct CountingPowerScheme final : IPowerScheme
{
	int32_t apply(int32_t scheme, bool enable) override
	{
		++calls;
		lastScheme = scheme;
		lastEnable = enable;
		return answer;
	}
	bool isActive() const override { return lastEnable; }
	int32_t calls = 0;
	int32_t lastScheme = 0;
	bool lastEnable = false;
	int32_t answer = 0;
};

struct Listener final : Core::ITChangeListener<AudioEngineEvent>
{
	uint32_t addRef() override { return 1; }
	uint32_t release() override { return 1; }
	void changed(const AudioEngineEvent& event) override
	{
		++calls;
		last = event.value;
	}
	int32_t calls = 0;
	int32_t last = 0;
};

Config makeSetup(int32_t mode, int32_t logical, int32_t physical)
{
	Config setup;
	setup.mode = mode;
	setup.properties.cpuInfo.logicalProcessors[-1] = logical;
	setup.properties.cpuInfo.physicalProcessors[-1] = physical;
	setup.settings.multiprocessing.multiProcessing = true;
	setup.settings.sampleBytes = 4;
	setup.settings.volumeAutomationInterpolation = 1;
	return setup;
}

TEST(SequencerEngineTest, OneProcessorClearsMultiprocessingAndASecondSetupIsRefused)
{
	CountingPowerScheme scheme;
	SequencerEngine engine(&scheme);
	ASSERT_TRUE(engine.setup(makeSetup(2, 1, 1)));
	EXPECT_EQ(engine.getConfig().mode, 2);
	EXPECT_FALSE(engine.getConfig().settings.multiprocessing.multiProcessing);
	EXPECT_EQ(engine.getConfig().settings.sampleBytes, 4);
	EXPECT_EQ(engine.getConfig().settings.volumeAutomationInterpolation, 1);
	EXPECT_EQ(scheme.calls, 0);
	EXPECT_FALSE(engine.setup(makeSetup(1, 8, 4)));
	EXPECT_EQ(engine.getConfig().mode, 2);
}

TEST(SequencerEngineTest, SetupChecksTheProcessorTables)
{
	SequencerEngine many;
	ASSERT_TRUE(many.setup(makeSetup(1, 8, 4)));
	EXPECT_TRUE(many.getConfig().settings.multiprocessing.multiProcessing);
	EXPECT_EQ(many.getConfig().settings.sampleBytes, 8);

	SequencerEngine none;
	EXPECT_FALSE(none.setup(makeSetup(2, 0, 4)));
	EXPECT_FALSE(none.setup(makeSetup(2, 4, 0)));
	EXPECT_EQ(none.getConfig().mode, 3);

	Config missing = makeSetup(2, 4, 4);
	missing.properties.cpuInfo.physicalProcessors.clear();
	EXPECT_THROW(none.setup(missing), std::out_of_range);
}

TEST(SequencerEngineTest, PowerRequestAsksTheSchemeOnlyOnChange)
{
	CountingPowerScheme scheme;
	SequencerEngine engine(&scheme);
	Config setup = makeSetup(2, 4, 2);
	setup.settings.powerScheme = true;
	ASSERT_TRUE(engine.setup(setup));
	EXPECT_EQ(scheme.calls, 1);
	EXPECT_EQ(scheme.lastScheme, 3);
	EXPECT_TRUE(engine.getConfig().settings.powerScheme);

	EXPECT_TRUE(engine.setPowerRequest(true));
	EXPECT_EQ(scheme.calls, 1);
	engine.releasePowerRequest();
	EXPECT_EQ(scheme.calls, 2);
	EXPECT_FALSE(scheme.lastEnable);
	engine.releasePowerRequest();
	EXPECT_EQ(scheme.calls, 2);

	// A refusing scheme leaves the request where it was.
	scheme.answer = 1;
	EXPECT_FALSE(engine.setPowerRequest(true));
	EXPECT_FALSE(engine.setPowerRequest(true));
	EXPECT_EQ(scheme.calls, 4);
}

TEST(SequencerEngineTest, SampleRateListenersAndEmergencyStop)
{
	SequencerEngine engine;
	EXPECT_EQ(engine.setSampleRate(0.0), (std::pair<double, double>{0.0, 0.0}));
	EXPECT_EQ(engine.setSampleRate(48000.0).second, 1.0 / 48000.0);

	Listener listener;
	EXPECT_TRUE(engine.addListener(&listener));
	engine.notifyListeners(MultiprocessingSettings{});
	EXPECT_EQ(listener.calls, 1);
	EXPECT_EQ(listener.last, 1);
	EXPECT_TRUE(engine.removeListener(&listener));
	engine.notifyListeners(MultiprocessingSettings{});
	EXPECT_EQ(listener.calls, 1);

	EXPECT_FALSE(engine.isEmergencyStopped());
	engine.setEmergencyStop();
	EXPECT_TRUE(engine.isEmergencyStopped());
	engine.clearEmergencyStop();
	EXPECT_FALSE(engine.isEmergencyStopped());
}

} // namespace
} // namespace Morvellan::AudioEngine
