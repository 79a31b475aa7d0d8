// The engine's view of the application: host controller, mixer device, control-room device, plug-in
// preferences, transport and process timers. The application implements the first five with adapters over
// its own objects; whatever it cannot provide is replaced by a null service that answers harmlessly.
#pragma once

#include "audioengine/core/IProcessTimers.h"
#include "foundation/core/AnyData.h"

#include <cstdint>
#include <functional>

namespace Morvellan::AudioEngine {

// A walk over process units; false stops it.
using ChannelVisitor = std::function<bool(const Core::AnyRef& unit)>;

class IHostController
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IHostController";
	virtual bool hasHostController() = 0;
	virtual bool idle(int32_t mode) = 0;
	virtual bool pollMouseButtons(int32_t unused) = 0;
	virtual ~IHostController() = default;
};

class IMixerDevice
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IMixerDevice";
	virtual bool hasMixerDevice() = 0;
	virtual bool isCpuOverloadShown() = 0;
	virtual void resetCpuOverload() = 0;
	virtual void requestGraphUpdate() = 0;
	virtual void reapplyPreRecordTimes() = 0;
	virtual void notifyMixerChanged(bool changed) = 0;
	virtual void setDeferredUpdate(bool deferred) = 0;
	virtual void setProgressText(const char16_t* text) = 0;
	virtual void resetProgress() = 0;
	virtual void removeExternalDevices(bool instruments) = 0;
	// 0 added, 1 already present or no device.
	virtual int32_t addClient(void* client) = 0;
	// 0 found, 1 not found or no device.
	virtual int32_t removeClient(void* client) = 0;
	// A "VSTChannel" with id 55555 plus the number of export channels before it.
	virtual Core::AnyRef createExportChannel(const char16_t* name) = 0;
	virtual void removeExportChannels() = 0;
	virtual void addBus(void* bus) = 0;
	virtual void removeBus(void* bus) = 0;
	virtual Core::AnyRef findBusByTag(int32_t tag) = 0;
	virtual int32_t countBusesOfType11() = 0;
	virtual Core::AnyRef busOfType11(int32_t index) = 0;
	virtual int32_t countBusesOfType10() = 0;
	virtual Core::AnyRef busOfType10(int32_t index) = 0;
	virtual int32_t audioChannelCount() = 0;
	virtual Core::AnyRef audioChannelBus(int32_t index) = 0;
	virtual Core::AnyRef audioChannelUnit(int32_t index) = 0;
	virtual bool visitAllChannels(const ChannelVisitor& visitor) = 0;
	virtual bool visitChannelsOfKinds(const ChannelVisitor& visitor) = 0;
	virtual bool visitSecondChannelList(const ChannelVisitor& visitor) = 0;
	virtual ~IMixerDevice() = default;
};

class IControlRoomDevice
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IControlRoomDevice";
	virtual bool hasControlRoomDevice() = 0;
	virtual int32_t channelCount() = 0;
	virtual void reset() = 0;
	virtual void notifyChanged() = 0;
	virtual Core::AnyRef findChannel(int32_t index) = 0;
	virtual bool visitChannels(const ChannelVisitor& visitor) = 0;
	virtual bool visitMonitors(const ChannelVisitor& visitor) = 0;
	virtual ~IControlRoomDevice() = default;
};

class IVSTPreferences
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IVSTPreferences";
	virtual bool hasPreferences() = 0;
	virtual bool addSuspendWhenSilence(bool* flag) = 0;
	virtual int32_t reserved() = 0;
	virtual ~IVSTPreferences() = default;
};

// A transport position as the engine reads it.
struct TransportPosition
{
	double seconds = 0.0;
	int64_t samples = 0;
};

class ITransport
{
public:
	static constexpr const char* kComponentName = "AudioEngine::ITransport";
	virtual bool hasTransport() = 0;
	virtual bool updateLookahead() = 0;
	virtual int32_t getTransportFlag() = 0;
	virtual void setTransportFlag(int32_t value) = 0;
	virtual void waitForCommands() = 0;
	virtual double cycleStart() = 0;
	virtual bool isCycleActive() = 0;
	virtual double cycleEnd() = 0;
	virtual double frameRate() = 0;
	virtual bool isChangeBlocked() = 0;
	virtual const TransportPosition* positionRecordB() = 0;
	virtual const TransportPosition* positionRecordA() = 0;
	virtual bool isRunning() = 0;
	virtual void advanceTo(double seconds) = 0;
	virtual bool resyncPosition() = 0;
	virtual void setCycleActive(bool active) = 0;
	virtual bool start() = 0;
	virtual bool stop() = 0;
	virtual ~ITransport() = default;
};

class IEnvironment
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IEnvironment";
	// The engine registry owns its environment.
	static constexpr bool kOwnedByRegistry = true;
	virtual IHostController& hostController() = 0;
	virtual IMixerDevice& mixerDevice() = 0;
	virtual IControlRoomDevice& controlRoomDevice() = 0;
	virtual IVSTPreferences& vstPreferences() = 0;
	virtual ITransport& transport() = 0;
	virtual Time::IProcessTimers& processTimers() = 0;
	virtual bool hasProcessTimers() = 0;
	virtual ~IEnvironment() = default;
};

// The parameter records under which the application's factories make the services.
struct EnvironmentParam
{
	static constexpr const char* kComponentName = "AudioEngine::EnvironmentParam";
};
struct HostControllerParam
{
	static constexpr const char* kComponentName = "AudioEngine::HostControllerParam";
};
struct MixerDeviceParam
{
	static constexpr const char* kComponentName = "AudioEngine::MixerDeviceParam";
};
struct ControlRoomDeviceParam
{
	static constexpr const char* kComponentName = "AudioEngine::ControlRoomDeviceParam";
};
struct VSTPreferencesParam
{
	static constexpr const char* kComponentName = "AudioEngine::VSTPreferencesParam";
};
struct TransportParam
{
	static constexpr const char* kComponentName = "AudioEngine::TransportParam";
};

} // namespace Morvellan::AudioEngine
