// Our audio-device component: the manager object that lists the drivers of every kind, opens their
// devices, runs their callback threads into the engine's processing root and posts device
// notifications to the main queue.
#pragma once

#include "devices/audio/AudioDeviceInterfaces.h"
#include "foundation/base/objects/CmObject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Morvellan::Vurod {

class ComponentDevice;
class VurodComponent;

// One channel of a component device.
class ComponentPort : public FObject, public IAudioDevicePort, public IAudioDevicePortIndex
{
public:
	ComponentPort(const std::string& name, const std::u16string& displayName, int32 index);

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	void setActive(bool state) override { active.store(state); }
	bool isActive() const { return active.load(); }
	int32 query(int32, int64) override { return 0; }
	const char8* getName() const override { return name.c_str(); }
	const char16* getDisplayName() const override { return displayName.c_str(); }
	int32 getChannelIndex() const override { return index; }
	void setChannelIndex(int32 value) { index = value; }

private:
	std::string name;
	std::u16string displayName;
	int32 index;
	std::atomic<bool> active{false};
};

// What a driver kind does with a device: its channel lists, and the callback thread that moves the
// hardware's data into and out of the device's buffers.
class DriverBackend
{
public:
	virtual ~DriverBackend() = default;
	// Starts the callback thread; each cycle calls ComponentDevice::runCycle.
	virtual bool start(ComponentDevice& device, std::string* error) = 0;
	// Joins the callback thread; nothing of the device is touched afterwards.
	virtual void stop() = 0;
	virtual bool isRunning() const = 0;
	virtual double getSampleRate() const = 0;
	virtual bool setSampleRate(double rate) = 0;
	virtual bool isSampleRateSupported(double rate) const = 0;
	virtual int32 getBlockSize() const = 0;
	virtual int64 getInputLatency() const { return 0; }
	virtual int64 getOutputLatency() const { return 0; }
};

// A driver as the component lists it.
class Driver
{
public:
	virtual ~Driver() = default;
	virtual const std::string& getId() const = 0;
	virtual const std::u16string& getName() const = 0;
	// Channel names per direction and a backend for a new device; false with an error text.
	virtual bool openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
	                         std::unique_ptr<DriverBackend>& backend, std::string* error) = 0;
};

class ComponentDevice : public FObject, public IAudioDevice, public IAudioDeviceHandleProvider
{
public:
	ComponentDevice(VurodComponent& component, Driver& driver, std::unique_ptr<DriverBackend> backend,
	                const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);
	~ComponentDevice() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	int32 countPorts(int32 direction) const override;
	IAudioDevicePort* getPort(int32 direction, int32 index) const override;
	tresult openControlPanel() override { return resultFalse; }
	tresult getLatencies(int64& input, int64& output) const override;
	FUnknown* getSyncSource() const override { return nullptr; }
	int32 countClockSources() const override { return 1; }
	int32 getClockSource() const override { return clockSource; }
	tresult setClockSource(int32 index) override;
	tresult getExternalClock(bool& external) const override
	{
		external = false;
		return resultOk;
	}
	bool isDirectMonitoring() const override { return directMonitoring; }
	tresult setDirectMonitoring(bool) override { return resultFalse; }
	double getRateFactor() const override { return rateFactor; }
	bool setRateFactor(double factor) override;
	bool supportsRateFactor(double factor) const override { return factor == 1.0; }
	uint64 getHandle() const override { return 0; }

	Driver& getDriver() const { return driver; }
	VurodComponent& getComponent() const { return component; }
	DriverBackend& getBackend() const { return *backend; }
	// Replaces a direction's channel list (a driver reconfiguration); only while stopped.
	void setChannels(int32 direction, const std::vector<std::string>& names);

	// ---- used by the component and the backends
	bool start(IProcessor* processor, int32 sampleSize, std::string* error);
	void stop();
	bool isRunning() const { return running; }
	// Buffers of one cycle, fixed between start and stop.
	void* inputBuffer(int32 channel) const { return inputPointers[static_cast<size_t>(channel)]; }
	void* outputBuffer(int32 channel) const { return outputPointers[static_cast<size_t>(channel)]; }
	int32 getSampleSize() const { return sampleSize; }
	int32 getFrames() const { return frames; }
	// On the callback thread, after the backend filled the inputs: clears the outputs and calls the
	// processor. Takes no lock and allocates nothing.
	void runCycle(int64 hostTimeNs);
	int64 getSamplePosition() const { return position.load(std::memory_order_relaxed); }
	int64 getCycleCount() const { return cycles.load(std::memory_order_relaxed); }

private:
	VurodComponent& component;
	Driver& driver;
	std::unique_ptr<DriverBackend> backend;
	std::vector<ComponentPort*> ports[2]; // counted; [kOutputs], [kInputs]
	std::vector<uint8> memory;
	std::vector<void*> inputPointers;
	std::vector<void*> outputPointers;
	IProcessor* processor = nullptr;
	int32 sampleSize = 4;
	int32 frames = 0;
	bool running = false;
	int32 clockSource = 0;
	bool directMonitoring = false;
	double rateFactor = 1.0;
	std::atomic<int64> position{0};
	std::atomic<int64> cycles{0};
};

class VurodComponent : public CmObject, public IAudioDeviceManager
{
public:
	explicit VurodComponent(int32 sampleSize);
	~VurodComponent() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	MORV_TYPE_TEST(VurodComponent, CmObject)
	CmObject* clone() const override { return nullptr; }
	// The component's own posts from driver threads, handled on the main thread.
	bool notify(FMessage* message) override;
	// Any thread: asks the main thread to drop the device whose hardware went away.
	void postHardwareRemoved(ComponentDevice* device);

	tresult initialize(FUnknown* hostContext) override;
	tresult terminate() override;
	tresult start() override;
	tresult stop(bool flag) override;
	bool isRunning() const override { return running; }
	void setMonitoringActivation(bool state) override { monitoringActive = state; }
	int32 countDrivers() const override { return static_cast<int32>(drivers.size()); }
	bool getDriverName(int32 index, std::u16string& out) const override;
	const char8* getDriverId(int32 index) const override;
	IAudioDevice* openDevice(const char8* id, std::string* error) override;
	tresult resetDevice(IAudioDevice* device) override;
	tresult closeDevice(IAudioDevice* device) override;
	int32 countOpenDevices() const override { return static_cast<int32>(openDevices.size()); }
	IAudioDevice* getOpenDevice(int32 index) const override;
	tresult update() override { return resultOk; }
	bool canMonitorDirectly(IAudioDevicePort*, IAudioDevicePort*) const override { return false; }
	tresult setDirectMonitoringGain(IAudioDevicePort*, IAudioDevicePort*, float) override { return resultFalse; }
	tresult getMonitoringTime(int64& nanoseconds) const override;
	tresult setProcessor(IProcessor* root) override;
	tresult setMessageReceiver(CmObject* receiver) override;
	int32 getResumeValue() const override { return 0; }
	bool isSampleRateSupported(double rate) const override;
	double getSampleRate() const override;
	tresult setSampleRate(double rate) override;

	// Drivers are listed anew by every initialize; tests add their own before.
	void addDriver(std::unique_ptr<Driver> driver);
	// Forgets the listed drivers; refused while a device is open.
	bool clearDrivers();
	Driver* findDriver(const char8* id) const;
	ComponentDevice* findOpenDevice(const IAudioDevice* device) const;
	// The hardware of an open device went away: it is dropped and "deviceWasRemoved" is posted.
	void hardwareRemoved(ComponentDevice* device);
	// The hardware changed its channels: "deviceWasReset" is posted with the device's index.
	void hardwareReset(ComponentDevice* device, const std::vector<std::string>& outputs,
	                   const std::vector<std::string>& inputs);
	// Posts a message with an optional device pointer or index to the receiver on the main queue.
	void postMessage(const char8* id, ComponentDevice* device = nullptr, int32 index = -1);

private:
	int32 sampleSize;
	std::vector<std::unique_ptr<Driver>> drivers;
	std::vector<ComponentDevice*> openDevices; // counted
	IProcessor* processor = nullptr;
	CmObject* messageReceiver = nullptr;
	bool running = false;
	bool monitoringActive = false;
	bool initialized = false;
};

// The component's factory as the class registry makes it (category "Vurod", name "Device Manager
// Factory"): it answers the creator interface.
class VurodComponentFactory : public CmObject, public IAudioDeviceManagerCreator
{
public:
	static constexpr FUID classId{0x6A1D3C52, 0x8E4F4B07, 0xB3C2915A, 0x0D7E46F1};

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	MORV_TYPE_TEST(VurodComponentFactory, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmObject* clone() const override { return new VurodComponentFactory; }

	IAudioDeviceManager* createManager(const ManagerCreationRecord& record) override;

	// Enters the factory in the process's component registry once; true when it is there.
	static bool registerComponent();

	// Drivers listed by every new component: the virtual interfaces, then the platform's kinds.
	using DriverLister = void (*)(VurodComponent& component);
	static void addDriverLister(DriverLister lister);
	static void listDrivers(VurodComponent& component);
};

} // namespace Morvellan::Vurod
