#include "devices/audio/PVurodManager.h"
#include "devices/audio/VurodComponent.h"
#include "devices/audio/linux/AlsaDriver.h"

#include "foundation/messaging/FMessenger.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

using namespace Morvellan;
using namespace Morvellan::Vurod;

namespace {

std::string testHome;

// ALSA reads its configuration once, at the first call: the test HOME with its .asoundrc must be in
// place before any test runs.
class AlsaHome : public ::testing::Environment
{
public:
	void SetUp() override
	{
		char pattern[] = "/tmp/alsa-home-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		testHome = pattern;
		setenv("HOME", pattern, 1);
		setenv("XDG_CONFIG_HOME", (testHome + "/config").c_str(), 1);
		// Two stereo float frames per sample block: a ramp that the capture must reproduce.
		std::ofstream in(testHome + "/in.raw", std::ios::binary);
		for (int32 i = 0; i < 2 * 256 * 8; ++i)
		{
			float value = static_cast<float>(i) / 8192.0f;
			in.write(reinterpret_cast<const char*>(&value), sizeof(value));
		}
		in.close();
		std::ofstream rc(testHome + "/.asoundrc");
		rc << "pcm.orvcapfile { type file slave.pcm \"null\" file \"/dev/null\" infile \""
		   << testHome << "/in.raw\" format \"raw\" }\n"
		   << "pcm.orvcap { type asym capture.pcm \"orvcapfile\" playback.pcm \"null\" "
		      "hint { show on description \"Orv Capture\" } }\n"
		   << "pcm.orvplayfile { type file slave.pcm \"null\" file \""
		   << testHome << "/out.raw\" format \"raw\" }\n"
		   << "pcm.orvplay { type asym playback.pcm \"orvplayfile\" capture.pcm \"null\" "
		      "hint { show on description \"Orv Playback\" } }\n";
	}
	void TearDown() override { std::filesystem::remove_all(testHome); }
};

const auto* alsaHome = ::testing::AddGlobalTestEnvironment(new AlsaHome);

class CaptureProcessor : public IProcessor
{
public:
	void process(const ProcessData& data) override
	{
		std::lock_guard<std::mutex> guard(lock);
		for (int32 i = 0; i < data.frames && data.inputCount >= 2; ++i)
			for (int32 c = 0; c < 2; ++c)
				captured.push_back(static_cast<const float*>(data.inputs[c])[i]);
		for (int32 c = 0; c < data.outputCount; ++c)
			for (int32 i = 0; i < data.frames; ++i)
				static_cast<float*>(data.outputs[c])[i] = static_cast<float>(c + 1) / 4.0f;
		if (++cycles >= 4)
			done.notify_all();
	}
	void wait()
	{
		std::unique_lock<std::mutex> guard(lock);
		done.wait(guard, [this] { return cycles >= 4; });
	}
	std::vector<float> captured;
	int cycles = 0;
	std::mutex lock;
	std::condition_variable done;
};

bool listed(VurodComponent& component, const std::string& id)
{
	for (int32 i = 0; i < component.countDrivers(); ++i)
		if (component.getDriverId(i) == id)
			return true;
	return false;
}

} // namespace

TEST(AlsaDriverTest, CaptureReadsTheFixtureFile)
{
	CaptureProcessor processor;
	auto* manager = new PVurodManager(4);
	auto* component = static_cast<VurodComponent*>(manager->getComponent());
	ASSERT_TRUE(listed(*component, "alsa:orvcap"));
	manager->setProcessor(&processor);
	ASSERT_NE(manager->selectDriver("alsa:orvcap", true, nullptr), nullptr);
	EXPECT_EQ(manager->getCurrentDevice()->countInputs(), 2);
	manager->open();
	processor.wait();
	manager->close();
	ASSERT_GE(processor.captured.size(), 2u * 256u);
	for (size_t i = 0; i < 2 * 256; ++i)
		ASSERT_EQ(processor.captured[i], static_cast<float>(i) / 8192.0f) << i;
	manager->release();
	FMessenger::instance()->dispatchPostedMessages();
}

TEST(AlsaDriverTest, PlaybackLandsInTheOutputFile)
{
	CaptureProcessor processor;
	auto* manager = new PVurodManager(4);
	manager->setProcessor(&processor);
	ASSERT_NE(manager->selectDriver("alsa:orvplay", true, nullptr), nullptr);
	EXPECT_EQ(manager->getCurrentDevice()->countOutputs(), 2);
	manager->open();
	processor.wait();
	manager->close();
	manager->release();
	std::ifstream out(testHome + "/out.raw", std::ios::binary);
	std::vector<float> samples;
	float value = 0;
	while (out.read(reinterpret_cast<char*>(&value), sizeof(value)))
		samples.push_back(value);
	ASSERT_GE(samples.size(), 2u * 256u);
	for (size_t i = 0; i < 2 * 256; ++i)
		ASSERT_EQ(samples[i], (i % 2 == 0) ? 0.25f : 0.5f) << i;
	FMessenger::instance()->dispatchPostedMessages();
}
