// The engine-side adapters over the application's mixer device, platform controller, preferences and
// transport engine. They hold nothing: each call reaches the application object it needs at that moment.
#pragma once

#include "audioengine/base/EngineEnvironment.h"

namespace Morvellan::AudioEngine {

namespace MixerDevice {
class Context final : public IMixerDevice
{
public:
	bool hasMixerDevice() override;
	bool isCpuOverloadShown() override;
	void resetCpuOverload() override;
	void requestGraphUpdate() override;
	void reapplyPreRecordTimes() override;
	void notifyMixerChanged(bool changed) override;
	void setDeferredUpdate(bool deferred) override;
	void setProgressText(const char16_t* text) override;
	void resetProgress() override;
	void removeExternalDevices(bool instruments) override;
	int32_t addClient(void* client) override;
	int32_t removeClient(void* client) override;
	Core::AnyRef createExportChannel(const char16_t* name) override;
	void removeExportChannels() override;
	void addBus(void* bus) override;
	void removeBus(void* bus) override;
	Core::AnyRef findBusByTag(int32_t tag) override;
	int32_t countBusesOfType11() override;
	Core::AnyRef busOfType11(int32_t index) override;
	int32_t countBusesOfType10() override;
	Core::AnyRef busOfType10(int32_t index) override;
	int32_t audioChannelCount() override;
	Core::AnyRef audioChannelBus(int32_t index) override;
	Core::AnyRef audioChannelUnit(int32_t index) override;
	bool visitAllChannels(const ChannelVisitor& visitor) override;
	bool visitChannelsOfKinds(const ChannelVisitor& visitor) override;
	bool visitSecondChannelList(const ChannelVisitor& visitor) override;
};
} // namespace MixerDevice

namespace HostController {
class Context final : public IHostController
{
public:
	bool hasHostController() override;
	bool idle(int32_t mode) override;
	bool pollMouseButtons(int32_t unused) override;
};
} // namespace HostController

namespace VSTPreferences {
class Context final : public IVSTPreferences
{
public:
	bool hasPreferences() override;
	bool addSuspendWhenSilence(bool* flag) override;
	int32_t reserved() override { return 0; }
};
} // namespace VSTPreferences

namespace Transport {
class Context final : public ITransport
{
public:
	bool hasTransport() override;
	bool updateLookahead() override;
	int32_t getTransportFlag() override;
	void setTransportFlag(int32_t value) override;
	void waitForCommands() override;
	double cycleStart() override;
	bool isCycleActive() override;
	double cycleEnd() override;
	double frameRate() override;
	bool isChangeBlocked() override;
	const TransportPosition* positionRecordB() override;
	const TransportPosition* positionRecordA() override;
	bool isRunning() override;
	void advanceTo(double seconds) override;
	bool resyncPosition() override;
	void setCycleActive(bool active) override;
	bool start() override;
	bool stop() override;
};
} // namespace Transport

} // namespace Morvellan::AudioEngine
