#include "devices/audio/VurodComponent.h"

#include "devices/audio/VirtualInterface.h"
#include "devices/audio/linux/AlsaDriver.h"
#include "devices/audio/linux/JackDriver.h"

#include "foundation/components/FComponentDescription.h"
#include "foundation/components/FComponentRegistry.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <algorithm>
#include <cstring>
#include <time.h>

namespace Morvellan::Vurod {

namespace {

std::vector<VurodComponentFactory::DriverLister>& driverListers()
{
	static std::vector<VurodComponentFactory::DriverLister> listers;
	return listers;
}

FUnknown* createFactory()
{
	return static_cast<CmObject*>(new VurodComponentFactory);
}

FUnknown* createRegisteredFactory(FUnknown*, FComponentDescription*)
{
	return createFactory();
}

constexpr const char8* kCategory = "Vurod";
constexpr const char8* kFactoryName = "Device Manager Factory";

std::u16string widen(const std::string& text)
{
	return std::u16string(text.begin(), text.end());
}

} // namespace

// Reached through the class registry by its class id; the component is compiled in, never loaded.
MetaClass VurodComponentFactory::metaClassRecord("Device Manager Factory", &createFactory,
                                                 reinterpret_cast<const char8*>(VurodComponentFactory::classId.toTUID()),
                                                 &CmObject::metaClassRecord, 0);

// ---- ports

ComponentPort::ComponentPort(const std::string& n, const std::u16string& display, int32 i)
: name(n), displayName(display), index(i)
{
}

tresult ComponentPort::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDevicePort::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAudioDevicePort*>(this);
		return resultOk;
	}
	if (iidEqual(id, IAudioDevicePortIndex::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAudioDevicePortIndex*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

// ---- devices

ComponentDevice::ComponentDevice(VurodComponent& owner, Driver& d, std::unique_ptr<DriverBackend> b,
                                 const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
: component(owner), driver(d), backend(std::move(b))
{
	setChannels(kOutputs, outputs);
	setChannels(kInputs, inputs);
}

ComponentDevice::~ComponentDevice()
{
	stop();
	for (auto& list : ports)
		for (ComponentPort* port : list)
			port->release();
}

tresult ComponentDevice::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDevice::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAudioDevice*>(this);
		return resultOk;
	}
	if (iidEqual(id, IAudioDeviceHandleProvider::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAudioDeviceHandleProvider*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

void ComponentDevice::setChannels(int32 direction, const std::vector<std::string>& names)
{
	std::vector<ComponentPort*>& list = ports[direction == kInputs ? 1 : 0];
	std::vector<ComponentPort*> next;
	for (size_t i = 0; i < names.size(); ++i)
	{
		// A channel that keeps its name stays the same object.
		auto it = std::find_if(list.begin(), list.end(), [&](ComponentPort* p) { return p && names[i] == p->getName(); });
		if (it != list.end())
		{
			(*it)->setChannelIndex(static_cast<int32>(i));
			next.push_back(*it);
			*it = nullptr;
		}
		else
			next.push_back(new ComponentPort(names[i], widen(names[i]), static_cast<int32>(i)));
	}
	for (ComponentPort* gone : list)
		if (gone)
			gone->release();
	list.swap(next);
}

int32 ComponentDevice::countPorts(int32 direction) const
{
	if (direction != kInputs && direction != kOutputs)
		return 0;
	return static_cast<int32>(ports[direction == kInputs ? 1 : 0].size());
}

IAudioDevicePort* ComponentDevice::getPort(int32 direction, int32 index) const
{
	if (index < 0 || index >= countPorts(direction))
		return nullptr;
	return ports[direction == kInputs ? 1 : 0][static_cast<size_t>(index)];
}

tresult ComponentDevice::getLatencies(int64& input, int64& output) const
{
	input = backend->getInputLatency();
	output = backend->getOutputLatency();
	return resultOk;
}

tresult ComponentDevice::setClockSource(int32 index)
{
	if (index != 0)
		return resultFalse;
	clockSource = index;
	return resultOk;
}

bool ComponentDevice::setRateFactor(double factor)
{
	if (!supportsRateFactor(factor))
		return false;
	rateFactor = factor;
	return true;
}

bool ComponentDevice::start(IProcessor* root, int32 size, std::string* error)
{
	if (running)
		return true;
	processor = root;
	sampleSize = size;
	frames = backend->getBlockSize();
	size_t inputs = ports[1].size();
	size_t outputs = ports[0].size();
	size_t bytesPerChannel = (static_cast<size_t>(frames) * static_cast<size_t>(sampleSize) + 63) & ~size_t(63);
	memory.assign((inputs + outputs) * bytesPerChannel + 64, 0);
	uint8* base = memory.data();
	base += (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64;
	inputPointers.resize(inputs);
	outputPointers.resize(outputs);
	for (size_t i = 0; i < inputs; ++i)
		inputPointers[i] = base + i * bytesPerChannel;
	for (size_t i = 0; i < outputs; ++i)
		outputPointers[i] = base + (inputs + i) * bytesPerChannel;
	position.store(0);
	cycles.store(0);
	if (!backend->start(*this, error))
		return false;
	running = true;
	return true;
}

void ComponentDevice::stop()
{
	if (!running)
		return;
	// The callback thread is joined before the buffers may go.
	backend->stop();
	running = false;
}

void ComponentDevice::runCycle(int64 hostTimeNs)
{
	size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(sampleSize);
	for (void* buffer : outputPointers)
		std::memset(buffer, 0, bytes);
	if (processor)
	{
		ProcessData data;
		data.inputCount = static_cast<int32>(inputPointers.size());
		data.outputCount = static_cast<int32>(outputPointers.size());
		data.inputs = inputPointers.data();
		data.outputs = outputPointers.data();
		data.frames = frames;
		data.sampleSize = sampleSize;
		data.sampleRate = backend->getSampleRate();
		data.hostTimeNs = hostTimeNs;
		data.samplePosition = position.load(std::memory_order_relaxed);
		processor->process(data);
	}
	position.fetch_add(frames, std::memory_order_relaxed);
	cycles.fetch_add(1, std::memory_order_relaxed);
}

// ---- component

VurodComponent::VurodComponent(int32 size) : sampleSize(size == 8 ? 8 : 4) {}

VurodComponent::~VurodComponent()
{
	terminate();
}

tresult VurodComponent::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDeviceManager::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAudioDeviceManager*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

void VurodComponent::postHardwareRemoved(ComponentDevice* device)
{
	FMessenger* messenger = FMessenger::instance();
	if (!messenger || !device)
		return;
	auto* message = new FMessage("Vurod.HardwareRemoved");
	message->setInterface("devicePointer", static_cast<IAudioDevice*>(device));
	messenger->postMessage(static_cast<CmObject*>(this), message, false, 0);
}

bool VurodComponent::notify(FMessage* message)
{
	if (!message || !message->isMessage("Vurod.HardwareRemoved"))
		return false;
	FUnknown* pointer = message->getInterface("devicePointer");
	for (ComponentDevice* open : openDevices)
		if (static_cast<FUnknown*>(static_cast<IAudioDevice*>(open)) == pointer)
		{
			hardwareRemoved(open);
			break;
		}
	return true;
}

void VurodComponent::addDriver(std::unique_ptr<Driver> driver)
{
	if (driver)
		drivers.push_back(std::move(driver));
}

bool VurodComponent::clearDrivers()
{
	if (!openDevices.empty())
		return false;
	drivers.clear();
	return true;
}

tresult VurodComponent::initialize(FUnknown*)
{
	if (!initialized)
	{
		VurodComponentFactory::listDrivers(*this);
		initialized = true;
	}
	return resultOk;
}

tresult VurodComponent::terminate()
{
	stop(true);
	while (!openDevices.empty())
		closeDevice(openDevices.back());
	if (FMessenger* messenger = FMessenger::instance())
	{
		messenger->cancelPostedMessages(static_cast<CmObject*>(this), nullptr);
		if (messageReceiver)
			messenger->cancelPostedMessages(static_cast<FUnknown*>(static_cast<FObject*>(messageReceiver)), nullptr);
	}
	messageReceiver = nullptr;
	return resultOk;
}

tresult VurodComponent::start()
{
	if (running)
		return resultOk;
	for (ComponentDevice* device : openDevices)
		if (!device->start(processor, sampleSize, nullptr))
		{
			for (ComponentDevice* started : openDevices)
				started->stop();
			return resultFalse;
		}
	running = true;
	return resultOk;
}

tresult VurodComponent::stop(bool)
{
	if (!running)
		return resultFalse;
	for (ComponentDevice* device : openDevices)
		device->stop();
	running = false;
	return resultOk;
}

bool VurodComponent::getDriverName(int32 index, std::u16string& out) const
{
	if (index < 0 || index >= countDrivers())
		return false;
	out = drivers[static_cast<size_t>(index)]->getName();
	return true;
}

const char8* VurodComponent::getDriverId(int32 index) const
{
	if (index < 0 || index >= countDrivers())
		return nullptr;
	return drivers[static_cast<size_t>(index)]->getId().c_str();
}

Driver* VurodComponent::findDriver(const char8* id) const
{
	if (!id)
		return nullptr;
	for (const auto& driver : drivers)
		if (driver->getId() == id)
			return driver.get();
	return nullptr;
}

ComponentDevice* VurodComponent::findOpenDevice(const IAudioDevice* device) const
{
	for (ComponentDevice* open : openDevices)
		if (static_cast<const IAudioDevice*>(open) == device)
			return open;
	return nullptr;
}

IAudioDevice* VurodComponent::openDevice(const char8* id, std::string* error)
{
	Driver* driver = findDriver(id);
	if (!driver)
	{
		if (error)
			*error = "No such audio driver.";
		return nullptr;
	}
	for (ComponentDevice* open : openDevices)
		if (&open->getDriver() == driver)
			return open;
	std::vector<std::string> outputs, inputs;
	std::unique_ptr<DriverBackend> backend;
	if (!driver->openBackend(outputs, inputs, backend, error) || !backend)
		return nullptr;
	auto* device = new ComponentDevice(*this, *driver, std::move(backend), outputs, inputs);
	if (running && !device->start(processor, sampleSize, error))
	{
		device->release();
		return nullptr;
	}
	openDevices.push_back(device);
	return device;
}

tresult VurodComponent::resetDevice(IAudioDevice* device)
{
	ComponentDevice* open = findOpenDevice(device);
	if (!open)
		return resultInvalidArgument;
	bool wasRunning = open->isRunning();
	open->stop();
	if (wasRunning && !open->start(processor, sampleSize, nullptr))
		return resultFalse;
	return resultOk;
}

tresult VurodComponent::closeDevice(IAudioDevice* device)
{
	ComponentDevice* open = findOpenDevice(device);
	if (!open)
		return resultInvalidArgument;
	open->stop();
	openDevices.erase(std::find(openDevices.begin(), openDevices.end(), open));
	open->release();
	return resultOk;
}

IAudioDevice* VurodComponent::getOpenDevice(int32 index) const
{
	if (index < 0 || index >= countOpenDevices())
		return nullptr;
	return openDevices[static_cast<size_t>(index)];
}

tresult VurodComponent::getMonitoringTime(int64& nanoseconds) const
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	nanoseconds = int64(now.tv_sec) * 1000000000 + now.tv_nsec;
	return resultOk;
}

tresult VurodComponent::setProcessor(IProcessor* root)
{
	// The callback threads read the processor only between start and stop.
	bool wasRunning = running;
	if (wasRunning)
		stop(true);
	processor = root;
	if (wasRunning)
		start();
	return resultOk;
}

tresult VurodComponent::setMessageReceiver(CmObject* receiver)
{
	messageReceiver = receiver;
	return resultOk;
}

bool VurodComponent::isSampleRateSupported(double rate) const
{
	if (openDevices.empty())
		return rate >= 44100.0 && rate <= 96000.0;
	return openDevices.front()->getBackend().isSampleRateSupported(rate);
}

double VurodComponent::getSampleRate() const
{
	return openDevices.empty() ? 0.0 : openDevices.front()->getBackend().getSampleRate();
}

tresult VurodComponent::setSampleRate(double rate)
{
	if (openDevices.empty())
		return resultFalse;
	ComponentDevice* device = openDevices.front();
	if (device->getBackend().getSampleRate() == rate)
		return resultOk;
	bool wasRunning = device->isRunning();
	device->stop();
	bool changed = device->getBackend().setSampleRate(rate);
	if (wasRunning)
		device->start(processor, sampleSize, nullptr);
	return changed ? resultOk : resultFalse;
}

void VurodComponent::hardwareRemoved(ComponentDevice* device)
{
	auto it = std::find(openDevices.begin(), openDevices.end(), device);
	if (it == openDevices.end())
		return;
	device->stop();
	openDevices.erase(it);
	// The message keeps the device alive until the receiver has seen it.
	postMessage("deviceWasRemoved", device);
	device->release();
}

void VurodComponent::hardwareReset(ComponentDevice* device, const std::vector<std::string>& outputs,
                                   const std::vector<std::string>& inputs)
{
	auto it = std::find(openDevices.begin(), openDevices.end(), device);
	if (it == openDevices.end())
		return;
	bool wasRunning = device->isRunning();
	device->stop();
	device->setChannels(IAudioDevice::kOutputs, outputs);
	device->setChannels(IAudioDevice::kInputs, inputs);
	if (wasRunning)
		device->start(processor, sampleSize, nullptr);
	postMessage("deviceWasReset", nullptr, static_cast<int32>(it - openDevices.begin()));
}

void VurodComponent::postMessage(const char8* id, ComponentDevice* device, int32 index)
{
	FMessenger* messenger = FMessenger::instance();
	if (!messenger || !messageReceiver)
		return;
	auto* message = new FMessage(id);
	if (device)
		message->setInterface("devicePointer", static_cast<IAudioDevice*>(device));
	if (index >= 0)
		message->setInt("deviceIndex", index);
	messenger->postMessage(static_cast<FUnknown*>(static_cast<FObject*>(messageReceiver)), message, false, 0);
}

// ---- factory

tresult VurodComponentFactory::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDeviceManagerCreator::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAudioDeviceManagerCreator*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

IAudioDeviceManager* VurodComponentFactory::createManager(const ManagerCreationRecord& record)
{
	if (record.sampleSize != 4 && record.sampleSize != 8)
		return nullptr;
	return new VurodComponent(record.sampleSize);
}

bool VurodComponentFactory::registerComponent()
{
	FComponentRegistry* registry = FComponentRegistry::instance();
	if (!registry)
		return false;
	if (registry->findComponentByName(kCategory, kFactoryName))
		return true;
	return registry->registerComponent(kCategory, kFactoryName, 1, &createRegisteredFactory,
	                                   reinterpret_cast<const char8*>(classId.toTUID()));
}

void VurodComponentFactory::addDriverLister(DriverLister lister)
{
	if (lister)
		driverListers().push_back(lister);
}

void VurodComponentFactory::listDrivers(VurodComponent& component)
{
	// The virtual test interface is always present and listed first.
	VirtualInterface::listDrivers(component);
	AlsaDriver::listDrivers(component);
	JackDriver::listDrivers(component);
	for (DriverLister lister : driverListers())
		lister(component);
}

} // namespace Morvellan::Vurod
