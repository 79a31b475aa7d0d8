// The interfaces of the audio-device component: the creator that makes the manager, the manager that
// lists drivers and opens devices, the devices with their channels, and the engine's processing root
// that the component calls on its callback thread.
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <string>

namespace Morvellan {

class CmObject;

namespace Vurod {

// One processing cycle as the component hands it to the engine. Buffers hold frames samples of the
// engine's sample size (4: float, 8: double); they stay fixed while the device runs.
struct ProcessData
{
	int32 inputCount = 0;
	int32 outputCount = 0;
	void* const* inputs = nullptr;
	void* const* outputs = nullptr;
	int32 frames = 0;
	int32 sampleSize = 4;
	double sampleRate = 0;
	int64 hostTimeNs = 0;    // CLOCK_MONOTONIC
	int64 samplePosition = 0; // frames since start
};

// The engine's processing root; called on the component's callback thread.
class IProcessor
{
public:
	virtual ~IProcessor() = default;
	virtual void process(const ProcessData& data) = 0;
};

class IAudioDevicePort : public FUnknown
{
public:
	static constexpr FUID iid{0x124F24C6, 0x9BE547F8, 0x9F8A045F, 0x23587E8B};
	virtual void setActive(bool state) = 0;
	virtual int32 query(int32 what, int64 value) = 0;
	virtual const char8* getName() const = 0;
	virtual const char16* getDisplayName() const = 0;
};

class IAudioDevicePortIndex : public FUnknown
{
public:
	static constexpr FUID iid{0x23CF4EA1, 0x6D2A4CA1, 0x9D5A4C60, 0x89566C60};
	virtual int32 getChannelIndex() const = 0;
};

class IAudioDeviceHandleProvider : public FUnknown
{
public:
	static constexpr FUID iid{0x39EA76CC, 0xC04B4B5A, 0x9D418321, 0xBB841F12};
	// No workgroup on this platform: 0.
	virtual uint64 getHandle() const = 0;
};

class IAudioDevice : public FUnknown
{
public:
	static constexpr FUID iid{0x14662B78, 0x79E04914, 0x9EFD8466, 0x6C59880D};
	enum Direction : int32
	{
		kOutputs = 0,
		kInputs = 1
	};
	virtual int32 countPorts(int32 direction) const = 0;
	virtual IAudioDevicePort* getPort(int32 direction, int32 index) const = 0;
	virtual tresult openControlPanel() = 0;
	virtual tresult getLatencies(int64& input, int64& output) const = 0;
	virtual FUnknown* getSyncSource() const = 0;
	virtual int32 countClockSources() const = 0;
	virtual int32 getClockSource() const = 0;
	virtual tresult setClockSource(int32 index) = 0;
	virtual tresult getExternalClock(bool& external) const = 0;
	virtual bool isDirectMonitoring() const = 0;
	virtual tresult setDirectMonitoring(bool state) = 0;
	virtual double getRateFactor() const = 0;
	virtual bool setRateFactor(double factor) = 0;
	virtual bool supportsRateFactor(double factor) const = 0;
};

class IAudioDeviceManager : public FUnknown
{
public:
	static constexpr FUID iid{0x293DA2ED, 0xD9194CF6, 0x8715E14C, 0x7F006160};
	virtual tresult initialize(FUnknown* hostContext) = 0;
	virtual tresult terminate() = 0;
	virtual tresult start() = 0;
	virtual tresult stop(bool flag) = 0;
	virtual bool isRunning() const = 0;
	virtual void setMonitoringActivation(bool state) = 0;
	virtual int32 countDrivers() const = 0;
	virtual bool getDriverName(int32 index, std::u16string& out) const = 0;
	virtual const char8* getDriverId(int32 index) const = 0;
	// The error text goes to error when given.
	virtual IAudioDevice* openDevice(const char8* id, std::string* error) = 0;
	virtual tresult resetDevice(IAudioDevice* device) = 0;
	virtual tresult closeDevice(IAudioDevice* device) = 0;
	virtual int32 countOpenDevices() const = 0;
	virtual IAudioDevice* getOpenDevice(int32 index) const = 0;
	virtual tresult update() = 0;
	virtual bool canMonitorDirectly(IAudioDevicePort* input, IAudioDevicePort* output) const = 0;
	virtual tresult setDirectMonitoringGain(IAudioDevicePort* input, IAudioDevicePort* output, float gain) = 0;
	virtual tresult getMonitoringTime(int64& nanoseconds) const = 0;
	virtual tresult setProcessor(IProcessor* processor) = 0;
	// Messages go to the receiver's notify on the main thread.
	virtual tresult setMessageReceiver(CmObject* receiver) = 0;
	virtual int32 getResumeValue() const = 0;
	virtual bool isSampleRateSupported(double rate) const = 0;
	virtual double getSampleRate() const = 0;
	virtual tresult setSampleRate(double rate) = 0;
};

struct ManagerCreationRecord
{
	int32 sampleSize = 4; // 4 or 8
	int32 (*callback)() = nullptr;
};

class IAudioDeviceManagerCreator : public FUnknown
{
public:
	static constexpr FUID iid{0xB72C0C04, 0x1D37434C, 0xA73BDD0F, 0x08F6B4A5};
	virtual IAudioDeviceManager* createManager(const ManagerCreationRecord& record) = 0;
};

} // namespace Vurod
} // namespace Morvellan
