#include "devices/audio/PVurodManager.h"

#include "devices/audio/VurodComponent.h"
#include "devices/ports/PPortRegistry.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/components/FComponentRegistry.h"
#include "foundation/base/text/CmString.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/services/FMessage.h"

#include <algorithm>

namespace Morvellan::Vurod {

namespace {

int32 noCallback()
{
	return -1;
}

std::string narrow(const std::u16string& text)
{
	std::string out;
	for (char16_t c : text)
		out += c < 0x80 ? static_cast<char8>(c) : '?';
	return out;
}

} // namespace

PVurodManager::PVurodManager(int32 sampleSize) : PDevice("Vurod Manager", "Audio System")
{
	setNodeFlags(getNodeFlags() | kSetByDeviceManager);
	// The compiled-in component only, found in the component registry: nothing is loaded by path.
	if (!VurodComponentFactory::registerComponent())
		return;
	factory = FComponentRegistry::instance()->createInstance(nullptr, "Vurod", "Device Manager Factory");
	if (!factory)
		return;
	void* face = nullptr;
	if (factory->queryInterface(IAudioDeviceManagerCreator::iid.toTUID(), &face) == resultOk && face)
	{
		creator = static_cast<IAudioDeviceManagerCreator*>(face);
		ManagerCreationRecord record;
		record.sampleSize = sampleSize;
		record.callback = &noCallback;
		component = creator->createManager(record);
	}
	if (component)
	{
		component->setMessageReceiver(this);
		component->initialize(nullptr);
	}
}

PVurodManager::~PVurodManager()
{
	while (countChildren() > 0)
	{
		FNode* child = getChild(countChildren() - 1);
		if (auto* device = dynamic_cast<PVurodDevice*>(child))
		{
			device->disconnectAllPorts();
			if (component && device->getComponentDevice())
				component->closeDevice(device->getComponentDevice());
			device->setComponentDevice(nullptr);
		}
		if (FNode* removed = removeChild(child))
			removed->release();
	}
	if (component)
	{
		component->terminate();
		component->release();
	}
	if (creator)
		creator->release();
	if (factory)
		factory->release();
}

tresult PVurodManager::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDeviceManager::iid.toTUID()))
	{
		if (!component)
			return resultNoInterface;
		component->addRef();
		*obj = component;
		return resultOk;
	}
	return PDevice::queryInterface(id, obj);
}

void PVurodManager::send(const char8* messageId)
{
	if (!messageTarget)
		return;
	FMessage message(messageId);
	messageTarget->notify(&message);
}

void PVurodManager::setProcessor(IProcessor* processor)
{
	if (component)
		component->setProcessor(processor);
}

PVurodDevice* PVurodManager::getCurrentDevice() const
{
	return dynamic_cast<PVurodDevice*>(getChild(0));
}

void PVurodManager::startIfStopped()
{
	if (component && !component->isRunning() && component->start() == resultOk)
		send("Vurod Started");
}

bool PVurodManager::open()
{
	if (!component)
		return false;
	selectInitialDriver();
	startIfStopped();
	isOpenFlag = true;
	return true;
}

bool PVurodManager::stopComponent(bool flag)
{
	if (!component || !component->isRunning() || component->stop(flag) != resultOk)
		return false;
	send("Vurod Stopped");
	return true;
}

void PVurodManager::removeChildDevice(PVurodDevice* device)
{
	if (FNode* removed = removeChild(device))
		removed->release();
}

bool PVurodManager::close()
{
	isOpenFlag = false;
	stopComponent(true);
	for (int32 i = countChildren(); i-- > 0;)
		if (auto* device = dynamic_cast<PVurodDevice*>(getChild(i)))
		{
			if (component && device->getComponentDevice())
				component->closeDevice(device->getComponentDevice());
			device->setComponentDevice(nullptr);
			removeChildDevice(device);
		}
	return true;
}

bool PVurodManager::resetPorts()
{
	for (int32 i = 0; i < countChildren(); ++i)
		if (auto* device = dynamic_cast<PDevice*>(getChild(i)))
			device->resetPorts();
	if (isOpenFlag)
		startIfStopped();
	return true;
}

void PVurodManager::storeSettings()
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	if (!component || !pool)
		return;
	auto* current = dynamic_cast<PDevice*>(getChild(0));
	pool->setString(kGroup, "DeviceName", current ? current->getID() : "null");
	auto* known = new CmLinkedList;
	known->setOwnership(CmContainer::kOwned);
	for (const std::string& id : getDriverIdList())
		known->append(new CmString(id.c_str(), -1));
	pool->setObject(kGroup, "KnownDevices", known, 0);
	for (int32 i = 0; i < countChildren(); ++i)
		if (auto* device = dynamic_cast<PDevice*>(getChild(i)))
			device->storeSettings();
}

bool PVurodManager::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 version = 0;
	if (!streamer.readInt32(version) || version < 2)
		return false;
	int64 at = streamer.tell();
	int32 blockSize = 0, value = 0;
	if (!streamer.readInt32(blockSize) || !streamer.readInt32(value))
		return true;
	// A block size from the project may not send the reader past the stream.
	int64 streamEnd = streamer.seek(0, 2);
	int64 target = at + std::max<int64>(blockSize, 8);
	if (streamEnd >= 0 && target > streamEnd)
		target = streamEnd;
	streamer.seek(target, 0);
	return true;
}

std::vector<std::string> PVurodManager::getDriverIdList() const
{
	std::vector<std::string> ids;
	for (int32 i = 0; i < countDrivers(); ++i)
		if (const char8* id = getDriverId(i))
			ids.emplace_back(id);
	return ids;
}

bool PVurodManager::selectDriverByName(const char8* id)
{
	if (!id || !component)
		return false;
	std::vector<std::string> ids = getDriverIdList();
	if (std::find(ids.begin(), ids.end(), id) == ids.end())
		return false;
	return selectDriver(id, true, nullptr) != nullptr;
}

void PVurodManager::selectInitialDriver()
{
	if (!component || component->countOpenDevices() >= 1 || component->countDrivers() == 0)
		return;
	std::string stored;
	if (FGlobalDefaultPool* pool = FGlobalDefaultPool::instance())
		if (pool->getDefaults(kGroup, 0, false))
			if (const char8* text = pool->getString(kGroup, "DeviceName"))
				stored = text;
	if (stored == "null")
		return;
	if (!stored.empty() && selectDriverByName(stored.c_str()))
		return;
	for (int32 i = 0; i < countDrivers(); ++i)
		if (getDriverName(i) == u"Built-in Audio")
		{
			if (selectDriverByName(getDriverId(i)))
				return;
			break;
		}
	if (selectDriverByName(getDriverId(0)))
		return;
	if (countDrivers() >= 2)
		selectDriverByName(getDriverId(1));
}

PVurodDevice* PVurodManager::selectDriver(const char8* id, bool replaceCurrent, std::string* errorText)
{
	if (!component)
		return nullptr;
	double rateBefore = component->getSampleRate();
	double factorBefore = getRateFactor();
	PVurodDevice* old = replaceCurrent ? getCurrentDevice() : nullptr;
	bool hadCurrent = old != nullptr;
	bool oldWasOpen = false;
	if (old && old->getComponentDevice())
	{
		if (id && std::string(old->getID()) == id)
			return old;
		if (!id && std::string(old->getID()) == "null")
			return old;
		old->storeSettings();
		if (component->isRunning() && component->stop(true) == resultOk)
			send("Vurod Stopped");
		if (component->closeDevice(old->getComponentDevice()) != resultOk)
		{
			updateAfterChange();
			return nullptr;
		}
		old->setComponentDevice(nullptr);
		oldWasOpen = true;
	}
	PVurodDevice* fresh = nullptr;
	if (!id)
	{
		if (old)
		{
			old->keepPortAliases();
			removeChildDevice(old);
			old = nullptr;
		}
	}
	else
	{
		std::string error;
		IAudioDevice* device = component->openDevice(id, &error);
		if (!device)
		{
			if (errorText)
				*errorText = error;
			if (old && oldWasOpen)
			{
				if (IAudioDevice* again = component->openDevice(old->getID(), nullptr))
				{
					old->setComponentDevice(again);
					old->syncPorts(IAudioDevice::kOutputs);
					old->syncPorts(IAudioDevice::kInputs);
					old->updateEngineHandle();
				}
				updateAfterChange();
			}
			return nullptr;
		}
		std::string displayName;
		for (int32 i = 0; i < countDrivers(); ++i)
			if (const char8* driverId = getDriverId(i); driverId && std::string(driverId) == id)
			{
				displayName = narrow(getDriverName(i));
				break;
			}
		fresh = new PVurodDevice(id, displayName.c_str(), device);
		fresh->updateEngineHandle();
		if (old)
		{
			fresh->transferConnectionsFrom(old);
			if (old->getComponentDevice())
				component->closeDevice(old->getComponentDevice());
			old->setComponentDevice(nullptr);
			removeChildDevice(old);
		}
		insertChild(fresh, 0); // the list takes the new device's reference
		if (PPortRegistry* registry = PPortRegistry::instance())
			registry->checkMissingPorts(false, "audio");
	}
	if (!hadCurrent)
		send("Sample Rate to be set");
	else
	{
		double rateNow = component->getSampleRate();
		double before = rateBefore > 0 ? rateBefore : 44100.0;
		double now = rateNow > 0 ? rateNow : 44100.0;
		if (before != now || factorBefore != getRateFactor())
			send("Sample Rate to be set");
	}
	updateAfterChange();
	return fresh;
}

void PVurodManager::updateAfterChange()
{
	if (!component)
		return;
	component->update();
	send("Update Monitoring Activation");
	if (isOpenFlag)
	{
		send("triggerPortBufferUpdate");
		startIfStopped();
	}
}

void PVurodManager::handleDeviceRemoved(PVurodDevice* device)
{
	if (!device)
		return;
	device->setComponentDevice(nullptr);
	device->releaseComponentPorts();
	send("triggerPortBufferUpdate");
	// Choosing another driver is the unplugged dialog's part.
}

bool PVurodManager::reopenDevices(int32 index)
{
	if (!component)
		return false;
	bool reopened = false;
	int32 first = index < 0 ? 0 : index;
	int32 last = index < 0 ? countChildren() - 1 : index;
	for (int32 i = first; i <= last; ++i)
	{
		auto* device = dynamic_cast<PVurodDevice*>(getChild(i));
		if (!device || device->getComponentDevice())
			continue;
		if (IAudioDevice* again = component->openDevice(device->getID(), nullptr))
		{
			device->setComponentDevice(again);
			device->syncPorts(IAudioDevice::kOutputs);
			device->syncPorts(IAudioDevice::kInputs);
			device->updateEngineHandle();
			reopened = true;
		}
		device->restoreSettings();
	}
	if (!reopened)
		return false;
	if (PPortRegistry* registry = PPortRegistry::instance())
		registry->checkMissingPorts(false, "audio");
	updateAfterChange();
	return true;
}

bool PVurodManager::notify(FMessage* message)
{
	if (!message)
		return false;
	if (message->isMessage("deviceWasRemoved"))
	{
		FUnknown* pointer = message->getInterface("devicePointer");
		void* face = nullptr;
		if (pointer && pointer->queryInterface(IAudioDevice::iid.toTUID(), &face) == resultOk && face)
		{
			auto* removed = static_cast<IAudioDevice*>(face);
			for (int32 i = 0; i < countChildren(); ++i)
				if (auto* device = dynamic_cast<PVurodDevice*>(getChild(i)); device && device->getComponentDevice() == removed)
				{
					handleDeviceRemoved(device);
					break;
				}
			removed->release();
		}
	}
	else if (message->isMessage("registeredDeviceArrived"))
		reopenDevices(-1);
	else if (message->isMessage("vurodStopped"))
		startIfStopped();
	else if (message->isMessage("deviceWasReset"))
	{
		int64 index = -1;
		message->getInt("deviceIndex", index);
		if (auto* device = dynamic_cast<PVurodDevice*>(getChild(static_cast<int32>(index))))
		{
			if (device->getComponentDevice())
			{
				bool changedOutputs = device->syncPorts(IAudioDevice::kOutputs);
				bool changedInputs = device->syncPorts(IAudioDevice::kInputs);
				device->updateEngineHandle();
				if (changedOutputs || changedInputs)
					message->setInt("devicePortsChanged", 1);
			}
			if (component)
				component->update();
			send("Update Monitoring Activation");
		}
	}
	else
		return false;
	if (messageTarget)
		messageTarget->notify(message);
	return true;
}

int32 PVurodManager::countDrivers() const
{
	return component ? component->countDrivers() : 0;
}

const char8* PVurodManager::getDriverId(int32 index) const
{
	return component && index >= 0 ? component->getDriverId(index) : nullptr;
}

std::u16string PVurodManager::getDriverName(int32 index) const
{
	std::u16string name;
	if (component && index >= 0)
		component->getDriverName(index, name);
	return name;
}

bool PVurodManager::isRunning() const
{
	return component && component->isRunning();
}

double PVurodManager::getSampleRate() const
{
	double rate = component ? component->getSampleRate() : 0.0;
	return rate > 0 ? rate : 44100.0;
}

double PVurodManager::getRateFactor() const
{
	PVurodDevice* device = getCurrentDevice();
	return device && device->getComponentDevice() ? device->getComponentDevice()->getRateFactor() : 1.0;
}

bool PVurodManager::isSampleRateSupported(double rate) const
{
	if (component)
		return component->isSampleRateSupported(rate);
	return rate == 44100.0 * getRateFactor();
}

bool PVurodManager::setSampleRate(double rate, double factor)
{
	if (!component)
		return false;
	bool factorSet = true;
	if (PVurodDevice* device = getCurrentDevice(); device && device->getComponentDevice())
		factorSet = device->getComponentDevice()->setRateFactor(factor);
	return component->setSampleRate(rate) == resultOk && factorSet;
}

bool PVurodManager::supportsRateFactor(double factor) const
{
	PVurodDevice* device = getCurrentDevice();
	if (!device)
		return true;
	return device->getComponentDevice() && device->getComponentDevice()->supportsRateFactor(factor);
}

bool PVurodManager::isExternallyClocked() const
{
	PVurodDevice* device = getCurrentDevice();
	if (!device || !device->getComponentDevice())
		return false;
	bool external = false;
	if (device->getComponentDevice()->getExternalClock(external) == resultOk)
		return external;
	return device->isExternallyClocked();
}

int32 PVurodManager::getResumeValue() const
{
	return component ? component->getResumeValue() : 0;
}

double PVurodManager::getMonitoringTime() const
{
	int64 ns = 0;
	if (!component || component->getMonitoringTime(ns) != resultOk)
		return 0.0;
	return static_cast<float>(ns) * 1e-9f;
}

PDevice* PVurodManager::findDeviceByName(const char8* id) const
{
	if (!id)
		return nullptr;
	for (int32 i = 0; i < countChildren(); ++i)
		if (auto* device = dynamic_cast<PDevice*>(getChild(i)); device && std::string(device->getID()) == id)
			return device;
	return nullptr;
}

void PVurodManager::enableMonitoringActivation()
{
	if (component)
		component->setMonitoringActivation(true);
	send("Update Monitoring Activation");
}

void PVurodManager::disableMonitoringActivation()
{
	if (component)
		component->setMonitoringActivation(false);
	send("Update Monitoring Activation");
}

} // namespace Morvellan::Vurod
