// The null services of the engine environment: each does nothing and answers 0, false or an empty value
// (the mixer device's client calls answer 1, its walks true), so engine code never tests for absence.
#pragma once

#include "audioengine/base/EngineEnvironment.h"

namespace Morvellan::AudioEngine::Environment {

class NoHostController final : public IHostController
{
public:
	bool hasHostController() override { return false; }
	bool idle(int32_t) override { return false; }
	bool pollMouseButtons(int32_t) override { return false; }
};

class NoMixerDevice final : public IMixerDevice
{
public:
	bool hasMixerDevice() override { return false; }
	bool isCpuOverloadShown() override { return false; }
	void resetCpuOverload() override {}
	void requestGraphUpdate() override {}
	void reapplyPreRecordTimes() override {}
	void notifyMixerChanged(bool) override {}
	void setDeferredUpdate(bool) override {}
	void setProgressText(const char16_t*) override {}
	void resetProgress() override {}
	void removeExternalDevices(bool) override {}
	int32_t addClient(void*) override { return 1; }
	int32_t removeClient(void*) override { return 1; }
	Core::AnyRef createExportChannel(const char16_t*) override { return {}; }
	void removeExportChannels() override {}
	void addBus(void*) override {}
	void removeBus(void*) override {}
	Core::AnyRef findBusByTag(int32_t) override { return {}; }
	int32_t countBusesOfType11() override { return 0; }
	Core::AnyRef busOfType11(int32_t) override { return {}; }
	int32_t countBusesOfType10() override { return 0; }
	Core::AnyRef busOfType10(int32_t) override { return {}; }
	int32_t audioChannelCount() override { return 0; }
	Core::AnyRef audioChannelBus(int32_t) override { return {}; }
	Core::AnyRef audioChannelUnit(int32_t) override { return {}; }
	bool visitAllChannels(const ChannelVisitor&) override { return true; }
	bool visitChannelsOfKinds(const ChannelVisitor&) override { return true; }
	bool visitSecondChannelList(const ChannelVisitor&) override { return true; }
};

class NoControlRoomDevice final : public IControlRoomDevice
{
public:
	bool hasControlRoomDevice() override { return false; }
	int32_t channelCount() override { return 0; }
	void reset() override {}
	void notifyChanged() override {}
	Core::AnyRef findChannel(int32_t) override { return {}; }
	bool visitChannels(const ChannelVisitor&) override { return true; }
	bool visitMonitors(const ChannelVisitor&) override { return true; }
};

class NoVSTPreferences final : public IVSTPreferences
{
public:
	bool hasPreferences() override { return false; }
	bool addSuspendWhenSilence(bool*) override { return false; }
	int32_t reserved() override { return 0; }
};

class NoTransport : public ITransport
{
public:
	bool hasTransport() override { return false; }
	bool updateLookahead() override { return false; }
	int32_t getTransportFlag() override { return 0; }
	void setTransportFlag(int32_t) override {}
	void waitForCommands() override {}
	double cycleStart() override { return 0.0; }
	bool isCycleActive() override { return false; }
	double cycleEnd() override { return 0.0; }
	double frameRate() override { return 0.0; }
	bool isChangeBlocked() override { return false; }
	const TransportPosition* positionRecordB() override { return nullptr; }
	const TransportPosition* positionRecordA() override { return nullptr; }
	bool isRunning() override { return false; }
	void advanceTo(double) override {}
	bool resyncPosition() override { return false; }
	void setCycleActive(bool) override {}
	bool start() override { return false; }
	bool stop() override { return false; }
};

// One static instance serves every environment.
class NoProcessTimers final : public Time::IProcessTimers
{
public:
	class NoRealtimeProcessTimer final : public Time::IRealtimeProcessTimer
	{
	public:
		Time::IRefClock* getRefClock() override { return nullptr; }
	};
	class NoCatchupProcessTimer final : public Time::ICatchUpProcessTimer
	{
	};
	class NoPrefetchProcessTimer final : public Time::IPrefetchProcessTimer
	{
	};

	Time::IRealtimeProcessTimer* realtimeTimer() override { return &realtime; }
	Time::ICatchUpProcessTimer* catchUpTimer() override { return &catchUp; }
	Time::IPrefetchProcessTimer* prefetchTimer() override { return &prefetch; }

	static NoProcessTimers& shared();

private:
	NoRealtimeProcessTimer realtime;
	NoCatchupProcessTimer catchUp;
	NoPrefetchProcessTimer prefetch;
};

} // namespace Morvellan::AudioEngine::Environment
