#include "devices/studio/PStudio.h"

#include "devices/ports/PPortRegistry.h"
#include "foundation/base/objects/IUpdateHandler.h"
#include "foundation/base/objects/IUpdateManager.h"
#include "foundation/core/AlertDialog.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <algorithm>

namespace Morvellan {

namespace {

constexpr const char8* kExportGroup = "PStudio/Export";
constexpr const char8* kMuteKey = "muteMidiInWhileExport";

std::u16string toUtf16(const std::string& text)
{
	std::u16string out;
	for (size_t i = 0; i < text.size();)
	{
		unsigned char c = static_cast<unsigned char>(text[i]);
		char32_t cp = c;
		int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
		if (extra)
			cp = c & (0x3F >> extra);
		for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k)
			cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
		i += static_cast<size_t>(extra) + 1;
		if (cp >= 0x10000)
		{
			cp -= 0x10000;
			out += static_cast<char16_t>(0xD800 + (cp >> 10));
			out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
		}
		else
			out += static_cast<char16_t>(cp);
	}
	return out;
}

} // namespace

PStudio::PStudio()
{
	addDeviceClass("Device Class");
	deviceTree = new PDeviceTree;
}

PStudio::~PStudio()
{
	if (FMessenger* messenger = FMessenger::instance())
		messenger->cancelPostedMessages(static_cast<CmObject*>(this), nullptr);
	removeAllDevices();
	deviceTree->release();
}

std::vector<PDevice*> PStudio::snapshot() const
{
	std::vector<PDevice*> devices;
	PDeviceNode* root = deviceTree->getRoot();
	for (int32 i = 0; i < root->countChildren(); ++i)
	{
		FNode* child = root->getChild(i);
		if (child->isTypeOf("PDevice", true))
		{
			child->addRef();
			devices.push_back(static_cast<PDevice*>(child));
		}
	}
	return devices;
}

void PStudio::releaseSnapshot(std::vector<PDevice*>& devices)
{
	for (PDevice* device : devices)
		device->release();
	devices.clear();
}

bool PStudio::containsDevice(const PDeviceNode* node) const
{
	return node && node->getParent() == deviceTree->getRoot();
}

void PStudio::postDetectDevices()
{
	if (FMessenger* messenger = FMessenger::instance())
		messenger->postMessage(static_cast<CmObject*>(this), new FMessage("DetectDevices"), true, 0);
}

bool PStudio::open()
{
	if (isOpen())
		return true;
	if (FGlobalDefaultPool* pool = FGlobalDefaultPool::instance())
		pool->removeDefaults("MIDIPortReassign");
	std::vector<PDevice*> devices = snapshot();
	for (PDevice* device : devices)
		if (containsDevice(device) && !device->open())
			device->setNodeFlags(device->getNodeFlags() | kOpenFailed);
	for (PDevice* device : devices)
		if (containsDevice(device))
			device->refreshNode();
	releaseSnapshot(devices);
	bool mute = true;
	int32 stored = 0;
	if (FGlobalDefaultPool* pool = FGlobalDefaultPool::instance())
		if (pool->getInt(kExportGroup, kMuteKey, stored) && stored == 0)
			mute = false;
	setMuteMidiInWhileExport(mute);
	flags |= kOpen;
	postDetectDevices();
	if (PPortRegistry* registry = PPortRegistry::instance())
		registry->addDependent(this);
	return true;
}

bool PStudio::close()
{
	if (!isOpen())
		return true;
	if (PPortRegistry* registry = PPortRegistry::instance())
		registry->removeDependent(this);
	changed(3);
	std::vector<PDevice*> devices = snapshot();
	for (auto it = devices.rbegin(); it != devices.rend(); ++it)
	{
		if (containsDevice(*it) && !(*it)->hasNodeFlag(kOpenFailed))
			(*it)->close();
		if (auto* manager = dynamic_cast<IUpdateManager*>(FObject::getUpdateHandler()))
			manager->deliverQueuedUpdates(nullptr);
	}
	releaseSnapshot(devices);
	if (FGlobalDefaultPool* pool = FGlobalDefaultPool::instance())
		pool->setInt(kExportGroup, kMuteKey, getMuteMidiInWhileExport() ? 1 : 0);
	flags &= ~kOpen;
	return true;
}

bool PStudio::removeAllDevices()
{
	PDeviceNode* root = deviceTree->getRoot();
	while (root->countChildren() > 0)
	{
		// The tree's hold is the studio's reference.
		if (FNode* removed = root->removeChild(root->getChild(root->countChildren() - 1)))
			removed->release();
	}
	return true;
}

bool PStudio::resetDevicePorts()
{
	if (!isOpen())
		return true;
	std::vector<PDevice*> devices = snapshot();
	for (PDevice* device : devices)
		if (containsDevice(device))
			device->resetPorts();
	releaseSnapshot(devices);
	return true;
}

bool PStudio::forEachDevice(const std::function<bool(PDevice*)>& visit)
{
	std::vector<PDevice*> devices = snapshot();
	bool all = true;
	for (PDevice* device : devices)
		if (containsDevice(device) && !visit(device))
		{
			all = false;
			break;
		}
	releaseSnapshot(devices);
	return all;
}

bool PStudio::suspendDevices()
{
	if (areDevicesSuspended())
		return true;
	flags |= kSuspending;
	// Each device present when its turn comes is suspended once, also when an earlier one adds or
	// removes devices.
	std::vector<PDevice*> done;
	for (bool changedList = true; changedList;)
	{
		changedList = false;
		std::vector<PDevice*> devices = snapshot();
		int32 count = static_cast<int32>(devices.size());
		for (PDevice* device : devices)
		{
			if (!containsDevice(device) || std::find(done.begin(), done.end(), device) != done.end())
				continue;
			device->suspendDevice();
			device->addRef();
			done.push_back(device);
			if (countDevices() != count)
			{
				changedList = true;
				break;
			}
		}
		releaseSnapshot(devices);
	}
	releaseSnapshot(done);
	flags = (flags | kSuspended) & ~kSuspending;
	return true;
}

bool PStudio::resumeDevices()
{
	if (!areDevicesSuspended())
		return true;
	flags |= kSuspending;
	std::vector<PDevice*> devices = snapshot();
	for (auto it = devices.rbegin(); it != devices.rend(); ++it)
		if (containsDevice(*it))
			(*it)->resumeDevice();
	releaseSnapshot(devices);
	flags &= ~(kSuspended | kSuspending);
	return true;
}

bool PStudio::addDevice(PDevice* device, uint32 nodeFlags)
{
	if (!device)
		return false;
	PDeviceNode* root = deviceTree->getRoot();
	if (*device->getID() && root->FNode::findChild(device->getID()) == device)
		return false;
	if (containsDevice(device))
		return false;
	if (!device->getName().empty() && countDevices() > 0)
	{
		PDeviceNode* same = findDeviceByName(device->getName().c_str());
		if (same == device)
			return false;
		if (same)
		{
			std::string base = device->getName();
			std::string candidate;
			for (int64 n = 2;; ++n)
			{
				if (n > 999999999)
					return false;
				candidate = base + " " + std::to_string(n);
				if (!findDeviceByName(candidate.c_str()))
					break;
			}
			device->setName(candidate.c_str());
		}
	}
	device->setNodeFlags(device->getNodeFlags() | nodeFlags);
	root->addChild(device); // the tree now holds the caller's reference
	if (isOpen())
	{
		if (!device->open())
			device->setNodeFlags(device->getNodeFlags() | kOpenFailed);
		else
			device->refreshNode();
	}
	changed(102);
	root->changed(1);
	return true;
}

void PStudio::showAlert(const std::string& text)
{
	std::u16string message = toUtf16(text);
	if (alertHook)
		alertHook(message);
	else
		Alert::showWarning(message.c_str());
}

bool PStudio::removeDevice(PDevice* device)
{
	if (!device)
		return false;
	if (device->hasNodeFlag(kFixedDevice))
	{
		showAlert("This device \"" + device->getName() + "\" cannot be removed.");
		return false;
	}
	if (isOpen() && !device->hasNodeFlag(kOpenFailed))
		device->close();
	PDeviceNode* root = deviceTree->getRoot();
	if (containsDevice(device))
		if (FNode* removed = root->removeChild(device))
			removed->release(); // the studio's hold
	changed(102);
	root->changed(1);
	return true;
}

void PStudio::renameDevice(PDevice* device, const char8* name)
{
	if (!device || !name || device->getName() == name)
		return;
	auto idTaken = [&](const std::string& text) {
		PDeviceNode* root = deviceTree->getRoot();
		for (int32 i = 0; i < root->countChildren(); ++i)
			if (root->getChild(i)->isTypeOf("PDevice", true) && std::string(root->getChild(i)->getID()) == text)
				return true;
		return false;
	};
	std::string chosen = name;
	for (int64 n = 2; idTaken(chosen); ++n)
		chosen = std::string(name) + " " + std::to_string(n);
	device->setName(chosen.c_str());
}

PDeviceNode* PStudio::getDevice(int32 index) const
{
	FNode* child = deviceTree->getRoot()->getChild(index);
	return child && child->isTypeOf("PDeviceNode", true) ? static_cast<PDeviceNode*>(child) : nullptr;
}

PDevice* PStudio::findDevice(const char8* id) const
{
	if (!id)
		return nullptr;
	FNode* child = deviceTree->getRoot()->FNode::findChild(id);
	return child && child->isTypeOf("PDevice", true) ? static_cast<PDevice*>(child) : nullptr;
}

PDeviceNode* PStudio::findDeviceByName(const char8* name) const
{
	if (!name)
		return nullptr;
	for (int32 i = 0; i < countDevices(); ++i)
		if (PDeviceNode* device = getDevice(i); device && device->getName() == name)
			return device;
	return nullptr;
}

PDeviceNode* PStudio::findDeviceOfType(const char8* className) const
{
	for (int32 i = 0; i < countDevices(); ++i)
		if (PDeviceNode* device = getDevice(i); device && device->isTypeOf(className, true))
			return device;
	return nullptr;
}

PDeviceNode* PStudio::findNode(const char8* path) const
{
	if (!path)
		return nullptr;
	FNode* node = deviceTree->getRoot()->findNode(path, false);
	return node && node->isTypeOf("PDeviceNode", true) ? static_cast<PDeviceNode*>(node) : nullptr;
}

PDeviceNode* PStudio::findSubNode(const char8* id) const
{
	if (!id || std::string(id).find('\\') != std::string::npos)
		return nullptr;
	for (int32 i = 0; i < countDevices(); ++i)
		if (PDeviceNode* device = getDevice(i))
			if (FNode* child = device->findChild(id); child && child->isTypeOf("PDeviceNode", true))
				return static_cast<PDeviceNode*>(child);
	return nullptr;
}

void PStudio::addDeviceClass(const char8* className)
{
	if (!className)
		return;
	if (std::find(deviceClasses.begin(), deviceClasses.end(), className) == deviceClasses.end())
		deviceClasses.emplace_back(className);
}

void PStudio::notifyDevices(FMessage* message)
{
	std::vector<PDevice*> devices = snapshot();
	for (PDevice* device : devices)
		if (containsDevice(device))
			device->notify(message);
	releaseSnapshot(devices);
}

void PStudio::setPortDescriptorsExcluded(bool state)
{
	flags = state ? (flags | kPortDescriptorsExcluded) : (flags & ~kPortDescriptorsExcluded);
}

void PStudio::update(CmObject* sender, int32 message)
{
	if (!isOpen())
		return;
	if (sender && sender == PPortRegistry::instance() && message == PPort::kRegisteredChanged)
		postDetectDevices();
	std::vector<PDevice*> devices = snapshot();
	for (PDevice* device : devices)
		if (containsDevice(device))
			device->update(sender, message);
	releaseSnapshot(devices);
}

bool PStudio::notify(FMessage* message)
{
	if (!message)
		return false;
	if (message->isMessage("Quitting"))
	{
		notifyDevices(message);
		return true;
	}
	// Detection and the USB rescan are handled by the device-detection layer.
	return message->isMessage("DetectDevices") || message->isMessage("USB Change In Progress") ||
	       message->isMessage("USB Change Finished");
}

} // namespace Morvellan
