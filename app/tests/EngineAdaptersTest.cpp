#include "app/EngineAdapters.h"
#include "mixer/device/VSTMixerDevice.h"
#include "ui/widgets/UController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Morvellan {

class VSTChannel
{
public:
	VSTChannel(int32_t id, bool hasUnit) : id(id), hasUnit(hasUnit) {}
	int32_t id;
	bool hasUnit;
};

namespace {

// A mixer device with channels whose process units are the channels themselves.
class MixerDouble final : public VSTMixerDevice
{
public:
	void notifyMixerChanged(bool) override {}
	void sendMessage(const char* message) override { messages.push_back(message); }
	bool hasProgressDialog() const override { return false; }
	void setProgressText(const char16_t*) override {}
	void setProgress(double) override {}
	int32_t addClient(void* client) override
	{
		if (std::find(clients.begin(), clients.end(), client) != clients.end())
			return 1;
		clients.push_back(client);
		return 0;
	}
	int32_t removeClient(void* client) override
	{
		auto found = std::find(clients.begin(), clients.end(), client);
		if (found == clients.end())
			return 1;
		*found = nullptr;
		return 0;
	}
	int32_t exportChannelCount() const override { return int32_t(exports.size()); }
	VSTChannel* createExportChannel(const char16_t*, int32_t id) override
	{
		exports.push_back(std::make_unique<VSTChannel>(id, false));
		return exports.back().get();
	}
	void releaseExportChannels() override { exports.clear(); }
	void addBus(AudioEngine::VstOpBus*) override {}
	void removeBus(AudioEngine::VstOpBus*) override {}
	AudioEngine::VstOpBus* findBusByTag(int32_t) const override { return nullptr; }
	int32_t countBusesOfType(int32_t) const override { return 0; }
	AudioEngine::VstOpBus* busOfType(int32_t, int32_t) const override { return nullptr; }
	int32_t busTag(AudioEngine::VstOpBus*) const override { return 0; }
	int32_t channelCount() const override { return int32_t(channels.size()); }
	VSTChannel* getChannel(int32_t index) const override { return channels[size_t(index)].get(); }
	int32_t getAudioChannelCount() const override { return 0; }
	VSTChannel* getAudioChannel(int32_t) const override { return nullptr; }
	AudioEngine::VstOpBus* channelBus(VSTChannel*) const override { return nullptr; }
	AudioEngine::VstProcessUnit* channelUnit(VSTChannel* channel) const override
	{
		return channel->hasUnit ? reinterpret_cast<AudioEngine::VstProcessUnit*>(channel) : nullptr;
	}
	void reapplyPreRecordTime(VSTChannel*) override {}
	void channelsOfKinds(std::function<void(VSTChannel*)> collect, int32_t) const override
	{
		for (const auto& channel : channels)
			collect(channel.get());
	}
	void secondChannelList(std::function<void(VSTChannel*)>) const override {}

	std::vector<void*> clients;
	std::vector<std::string> messages;
	std::vector<std::unique_ptr<VSTChannel>> exports;
	std::vector<std::unique_ptr<VSTChannel>> channels;
};

TEST(EngineAdapters, WithoutApplicationObjectsEveryOperationAnswersNothing)
{
	AudioEngine::MixerDevice::Context mixer;
	int visits = 0;
	auto visitor = [&visits](const Core::AnyRef&) { return ++visits, true; };
	EXPECT_FALSE(mixer.hasMixerDevice());
	EXPECT_EQ(mixer.addClient(&visits), 1);
	EXPECT_EQ(mixer.removeClient(&visits), 1);
	EXPECT_EQ(mixer.createExportChannel(u"Mix").pointer, nullptr);
	EXPECT_EQ(mixer.audioChannelCount(), 0);
	EXPECT_FALSE(mixer.visitAllChannels(visitor));
	EXPECT_FALSE(mixer.visitChannelsOfKinds(visitor));
	EXPECT_EQ(visits, 0);

	AudioEngine::HostController::Context host;
	EXPECT_FALSE(host.hasHostController());
	EXPECT_FALSE(host.idle(1));
	AudioEngine::VSTPreferences::Context preferences;
	bool flag = false;
	EXPECT_FALSE(preferences.addSuspendWhenSilence(&flag));
	AudioEngine::Transport::Context transport;
	EXPECT_FALSE(transport.hasTransport());
	EXPECT_FALSE(transport.isRunning());
	EXPECT_EQ(transport.frameRate(), 0.0);
}

TEST(EngineAdapters, TheMixerAdapterForwardsToTheDevice)
{
	MixerDouble device;
	device.channels.push_back(std::make_unique<VSTChannel>(1, true));
	device.channels.push_back(std::make_unique<VSTChannel>(2, false));
	device.channels.push_back(std::make_unique<VSTChannel>(3, true));
	VSTMixerDevice::setInstance(&device);
	AudioEngine::MixerDevice::Context mixer;

	EXPECT_TRUE(mixer.hasMixerDevice());
	int client = 0;
	EXPECT_EQ(mixer.addClient(&client), 0);
	EXPECT_EQ(mixer.addClient(&client), 1);
	EXPECT_EQ(mixer.removeClient(&client), 0);
	EXPECT_EQ(mixer.removeClient(&device), 1);

	const Core::AnyRef first = mixer.createExportChannel(u"Mix A");
	const Core::AnyRef second = mixer.createExportChannel(u"Mix B");
	EXPECT_STREQ(first.name, "VSTChannel");
	EXPECT_EQ(static_cast<VSTChannel*>(first.pointer)->id, 55555);
	EXPECT_EQ(static_cast<VSTChannel*>(second.pointer)->id, 55556);
	mixer.removeExportChannels();
	EXPECT_TRUE(device.exports.empty());

	mixer.setDeferredUpdate(true);
	EXPECT_EQ(device.flags, 4);
	mixer.setDeferredUpdate(false);
	EXPECT_EQ(device.flags, 0);
	mixer.requestGraphUpdate();
	EXPECT_EQ(device.updateRequests, 1);
	device.cpuOverloadHold = 20;
	device.overloadIndicator = 1;
	EXPECT_TRUE(mixer.isCpuOverloadShown());
	mixer.resetCpuOverload();
	EXPECT_FALSE(mixer.isCpuOverloadShown());
	EXPECT_EQ(device.overloadIndicator, 0);
	mixer.removeExternalDevices(true);
	mixer.removeExternalDevices(false);
	EXPECT_EQ(device.messages, (std::vector<std::string>{"Remove ExternalSynth", "Remove ExternalFX"}));

	// Channels without a process unit are skipped; a false answer ends the walk.
	std::vector<int32_t> seen;
	EXPECT_TRUE(mixer.visitAllChannels([&seen](const Core::AnyRef& unit) {
		EXPECT_STREQ(unit.name, "AudioEngine::VstProcessUnit");
		seen.push_back(static_cast<VSTChannel*>(unit.pointer)->id);
		return true;
	}));
	EXPECT_EQ(seen, (std::vector<int32_t>{1, 3}));
	int calls = 0;
	EXPECT_FALSE(mixer.visitAllChannels([&calls](const Core::AnyRef&) { return ++calls, false; }));
	EXPECT_EQ(calls, 1);
	VSTMixerDevice::setInstance(nullptr);
}

TEST(EngineAdapters, TheHostAdapterForwardsToTheController)
{
	struct Controller final : UController
	{
		bool doIdle(int32_t mode) override { return mode == 2; }
		bool pollMouseButtons() override { return ++polls, true; }
		int polls = 0;
	} controller;
	UController::setInstance(&controller);
	AudioEngine::HostController::Context host;
	EXPECT_TRUE(host.hasHostController());
	EXPECT_TRUE(host.idle(2));
	EXPECT_FALSE(host.idle(1));
	EXPECT_TRUE(host.pollMouseButtons(7));
	EXPECT_EQ(controller.polls, 1);
	UController::setInstance(nullptr);
}

} // namespace
} // namespace Morvellan
