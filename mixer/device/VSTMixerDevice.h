// The application's mixer device as the engine adapters use it; the device itself comes with the mixer.
#pragma once

#include <cstdint>
#include <functional>

namespace Morvellan {

class VSTChannel;

namespace AudioEngine {
class VstOpBus;
class VstProcessUnit;
} // namespace AudioEngine

class VSTMixerDevice
{
public:
	// Kind flags of channelsOfKinds; 8 adds the instrument slots.
	static constexpr int32_t kInstrumentSlots = 8;

	int32_t cpuOverloadHold = 0;
	int32_t overloadIndicator = 0;
	int32_t updateRequests = 0;
	// The value 4 requests a deferred update.
	int32_t flags = 0;

	virtual void notifyMixerChanged(bool changed) = 0;
	virtual void sendMessage(const char* message) = 0;
	// The progress dialog's text and position, when one is open.
	virtual bool hasProgressDialog() const = 0;
	virtual void setProgressText(const char16_t* text) = 0;
	virtual void setProgress(double value) = 0;

	// 1 when already present, else 0.
	virtual int32_t addClient(void* client) = 0;
	// 0 when found, else 1.
	virtual int32_t removeClient(void* client) = 0;

	virtual int32_t exportChannelCount() const = 0;
	virtual VSTChannel* createExportChannel(const char16_t* name, int32_t id) = 0;
	virtual void releaseExportChannels() = 0;

	virtual void addBus(AudioEngine::VstOpBus* bus) = 0;
	virtual void removeBus(AudioEngine::VstOpBus* bus) = 0;
	// Buses and their sub-buses.
	virtual AudioEngine::VstOpBus* findBusByTag(int32_t tag) const = 0;
	virtual int32_t countBusesOfType(int32_t typeMask) const = 0;
	virtual AudioEngine::VstOpBus* busOfType(int32_t typeMask, int32_t index) const = 0;
	virtual int32_t busTag(AudioEngine::VstOpBus* bus) const = 0;

	// Input, audio, instrument, group and effect channels, in that order.
	virtual int32_t channelCount() const = 0;
	virtual VSTChannel* getChannel(int32_t index) const = 0;
	virtual int32_t getAudioChannelCount() const = 0;
	virtual VSTChannel* getAudioChannel(int32_t index) const = 0;
	virtual AudioEngine::VstOpBus* channelBus(VSTChannel* channel) const = 0;
	virtual AudioEngine::VstProcessUnit* channelUnit(VSTChannel* channel) const = 0;
	// Sizes the channel's pre-record buffer for its stored time at the current rate, recorder paused.
	virtual void reapplyPreRecordTime(VSTChannel* channel) = 0;
	virtual void channelsOfKinds(std::function<void(VSTChannel*)> collect, int32_t flags) const = 0;
	// The main channel, then the second list (with its closing channel when active).
	virtual void secondChannelList(std::function<void(VSTChannel*)> collect) const = 0;

	// The process-wide device; null when there is none.
	static VSTMixerDevice* instance() { return current; }
	static void setInstance(VSTMixerDevice* device) { current = device; }

protected:
	virtual ~VSTMixerDevice() = default;

private:
	static inline VSTMixerDevice* current = nullptr;
};

} // namespace Morvellan
