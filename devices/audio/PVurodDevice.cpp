#include "devices/audio/PVurodDevice.h"

#include "devices/ports/PPortRegistry.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <algorithm>

namespace Morvellan::Vurod {

namespace {

PVurodDevice::ArrangementSkipper arrangementSkipper = nullptr;
PVurodDevice::EngineHandleSink engineHandleSink = nullptr;

FUnknown* createDevicePort()
{
	return static_cast<CmObject*>(new PVurodDevicePort(false, nullptr, nullptr));
}

std::string narrow(const char16* text)
{
	std::string out;
	for (; text && *text; ++text)
		out += *text < 0x80 ? static_cast<char8>(*text) : '?';
	return out;
}

} // namespace

MetaClass PVurodDevicePort::metaClassRecord("PVurodDevicePort", &createDevicePort, nullptr, &PPort::metaClassRecord, 0);

// ---- ports

PVurodDevicePort::PVurodDevicePort(bool input, PDeviceNode* owner, IAudioDevicePort* channel)
: PPort(owner, channel ? channel->getName() : nullptr), componentPort(channel)
{
	setFlag(kInput, input);
	setFlag(kMultiConnection, true);
	setFlag(kNoPropagation, true);
	if (componentPort)
	{
		componentPort->addRef();
		systemName = narrow(componentPort->getDisplayName());
		if (systemName != name)
			userName = systemName;
	}
}

PVurodDevicePort::PVurodDevicePort(const PVurodDevicePort& other)
: PPort(other), IAudioPort(), componentPort(other.componentPort), role(other.role), systemName(other.systemName)
{
	if (componentPort)
		componentPort->addRef();
}

PVurodDevicePort::~PVurodDevicePort()
{
	releaseComponentPort();
}

tresult PVurodDevicePort::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDevicePort::iid.toTUID()))
	{
		if (!componentPort)
			return resultNoInterface;
		componentPort->addRef();
		*obj = componentPort;
		return resultOk;
	}
	return PPort::queryInterface(id, obj);
}

bool PVurodDevicePort::getIndex(int32& index) const
{
	if (!componentPort)
		return false;
	void* face = nullptr;
	if (componentPort->queryInterface(IAudioDevicePortIndex::iid.toTUID(), &face) != resultOk || !face)
		return false;
	auto* indexFace = static_cast<IAudioDevicePortIndex*>(face);
	index = indexFace->getChannelIndex();
	indexFace->release();
	return index >= 0;
}

int32 PVurodDevicePort::query(int32 what, int64 value) const
{
	return componentPort ? componentPort->query(what, value) : 0;
}

int32 PVurodDevicePort::getLatency() const
{
	auto* device = dynamic_cast<PVurodDevice*>(owner);
	if (!device || !device->getComponentDevice())
		return 0;
	int64 input = 0, output = 0;
	device->getComponentDevice()->getLatencies(input, output);
	return static_cast<int32>(isOutput() ? output : input);
}

const char8* PVurodDevicePort::getRoleName() const
{
	// Role names come from the speaker-role table of the audio-stream layer.
	return nullptr;
}

bool PVurodDevicePort::writeAttributes(FAttributes& attributes)
{
	PPort::writeAttributes(attributes);
	if (role != kNoRole)
		if (const char8* roleName = getRoleName())
			attributes.setString8("Role", roleName);
	return true;
}

bool PVurodDevicePort::readAttributes(FAttributes& attributes)
{
	return PPort::readAttributes(attributes);
}

void PVurodDevicePort::updateActivity()
{
	if (!componentPort)
		return;
	bool active = false;
	for (int32 i = 0; i < getConnectionCount() && !active; ++i)
		active = !getConnection(i)->hasFlag(kInactive);
	setFlag(kInactive, !active);
	componentPort->setActive(active);
}

bool PVurodDevicePort::addConnection(PPort* other)
{
	bool added = PPort::addConnection(other);
	updateActivity();
	return added;
}

bool PVurodDevicePort::removeConnection(PPort* other)
{
	bool removed = PPort::removeConnection(other);
	updateActivity();
	return removed;
}

bool PVurodDevicePort::setComponentPort(IAudioDevicePort* channel)
{
	if (channel == componentPort)
		return true;
	if (channel && name != channel->getName())
		return false;
	rebind(channel);
	return true;
}

void PVurodDevicePort::rebind(IAudioDevicePort* channel)
{
	if (channel)
		channel->addRef();
	releaseComponentPort();
	componentPort = channel;
	if (componentPort)
		updateActivity();
}

void PVurodDevicePort::releaseComponentPort()
{
	if (componentPort)
		componentPort->release();
	componentPort = nullptr;
}

// ---- device

void PVurodDevice::setArrangementSkipper(ArrangementSkipper skipper)
{
	arrangementSkipper = skipper;
}

void PVurodDevice::setEngineHandleSink(EngineHandleSink sink)
{
	engineHandleSink = sink;
}

PVurodDevice::PVurodDevice(const char8* driverId, const char8* displayName, IAudioDevice* device)
: PDevice(driverId, displayName), componentDevice(device)
{
	if (componentDevice)
	{
		syncPorts(IAudioDevice::kOutputs);
		syncPorts(IAudioDevice::kInputs);
		restoreSettings();
	}
}

PVurodDevice::~PVurodDevice()
{
	componentDevice = nullptr;
	disconnectAllPorts();
	while (!inputs.empty())
		removeInput(inputs.back());
	while (!outputs.empty())
		removeOutput(outputs.back());
	if (!aliasesKept)
		if (PPortRegistry* registry = PPortRegistry::instance())
			registry->removeAliasPortsOfDevice(getName());
}

tresult PVurodDevice::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAudioDevice::iid.toTUID()))
	{
		if (!componentDevice)
			return resultNoInterface;
		componentDevice->addRef();
		*obj = componentDevice;
		return resultOk;
	}
	return PDevice::queryInterface(id, obj);
}

void PVurodDevice::updateEngineHandle() const
{
	uint64 handle = 0;
	void* face = nullptr;
	if (componentDevice && componentDevice->queryInterface(IAudioDeviceHandleProvider::iid.toTUID(), &face) == resultOk && face)
	{
		handle = static_cast<IAudioDeviceHandleProvider*>(face)->getHandle();
		static_cast<IAudioDeviceHandleProvider*>(face)->release();
	}
	if (engineHandleSink)
		engineHandleSink(handle);
}

bool PVurodDevice::syncPorts(int32 direction)
{
	if (!componentDevice)
		return false;
	bool input = direction == IAudioDevice::kInputs;
	std::vector<PPort*> stale = input ? inputs : outputs;
	std::vector<PVurodDevicePort*> fresh;
	int32 count = componentDevice->countPorts(direction);
	for (int32 i = 0; i < count; ++i)
	{
		IAudioDevicePort* channel = componentDevice->getPort(direction, i);
		if (!channel)
			continue;
		bool matched = false;
		for (auto it = stale.begin(); it != stale.end(); ++it)
		{
			auto* port = dynamic_cast<PVurodDevicePort*>(*it);
			if (!port)
				continue;
			if (port->getComponentPort() == channel)
				matched = true;
			else if (port->getName() == channel->getName())
			{
				port->rebind(channel);
				matched = true;
			}
			if (matched)
			{
				stale.erase(it);
				break;
			}
		}
		if (!matched)
			fresh.push_back(new PVurodDevicePort(input, this, channel));
	}
	bool changedList = false;
	PPortRegistry* registry = PPortRegistry::instance();
	for (PPort* gone : stale)
	{
		if (gone->isConnected() && registry)
			if (PAliasPort* alias = registry->makeAliasPort(gone, true))
				alias->setVisible(false);
		input ? removeInput(gone) : removeOutput(gone);
		changedList = true;
	}
	// Reordered channels keep their ports; the list follows the channel order.
	std::vector<PPort*>& list = input ? inputs : outputs;
	std::vector<PPort*> ordered;
	for (int32 i = 0; i < count; ++i)
		for (PPort* port : list)
			if (auto* own = dynamic_cast<PVurodDevicePort*>(port);
			    own && own->getComponentPort() == componentDevice->getPort(direction, i))
				ordered.push_back(port);
	for (PPort* port : list)
		if (std::find(ordered.begin(), ordered.end(), port) == ordered.end())
			ordered.push_back(port);
	list.swap(ordered);
	for (PVurodDevicePort* port : fresh)
	{
		input ? addInput(port, true) : addOutput(port, true);
		changedList = true;
	}
	return changedList;
}

void PVurodDevice::restoreSettings()
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	if (!componentDevice || !pool)
		return;
	const std::string group = getID();
	if (pool->getDefaults(group.c_str(), 0, false))
	{
		int32 value = 0;
		if (pool->getInt(group.c_str(), "ClockSourceIndex", value))
			componentDevice->setClockSource(value);
		if (pool->getInt(group.c_str(), "DirectMonitor", value))
			componentDevice->setDirectMonitoring(value != 0);
		if (pool->getInt(group.c_str(), "ExternallyClocked", value))
			externallyClocked = value != 0;
		return;
	}
	std::string legacy = "VstAudioDevice\\" + getName();
	if (!pool->getDefaults(legacy.c_str(), 0, false))
		return;
	int32 value = 0;
	if (pool->getInt(legacy.c_str(), "DirectMonitor", value))
		componentDevice->setDirectMonitoring(value != 0);
	// Borrowed from the pool, which keeps it until the group goes below.
	if (CmObject* stored = pool->getObject(legacy.c_str(), "PortSettings", "FMemoryStream", 0))
	{
		auto* stream = static_cast<FMemoryStream*>(stored);
		stream->rewind();
		FNewArchive archive(stream, FArchive::kModeRead);
		readBinary(archive);
	}
	pool->removeDefaults(legacy.c_str());
}

void PVurodDevice::storeSettings()
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	if (!componentDevice || !pool)
		return;
	const char8* group = getID();
	pool->setInt(group, "ClockSourceIndex", componentDevice->getClockSource());
	pool->setInt(group, "DirectMonitor", componentDevice->isDirectMonitoring() ? 1 : 0);
	pool->setInt(group, "ExternallyClocked", externallyClocked ? 1 : 0);
}

bool PVurodDevice::resetPorts()
{
	if (!componentDevice)
		return true;
	FObject* parentObject = getParent();
	void* face = nullptr;
	if (parentObject && parentObject->queryInterface(IAudioDeviceManager::iid.toTUID(), &face) == resultOk && face)
	{
		auto* manager = static_cast<IAudioDeviceManager*>(face);
		manager->resetDevice(componentDevice);
		manager->release();
		syncPorts(IAudioDevice::kOutputs);
		syncPorts(IAudioDevice::kInputs);
		updateEngineHandle();
	}
	return true;
}

bool PVurodDevice::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 version = 0;
	if (!streamer.readInt32(version) || version < 0x20000)
		return false;
	int64 sizeAt = streamer.tell();
	int32 size = 0;
	if (!streamer.readInt32(size) || size < 4)
		return false;
	// The block may not reach past the stream.
	int64 end = sizeAt + size;
	int64 here = streamer.tell();
	int64 streamEnd = streamer.seek(0, 2);
	streamer.seek(here, 0);
	if (streamEnd >= 0 && end > streamEnd)
		end = streamEnd;
	auto atEnd = [&]() {
		streamer.seek(end, 0);
		return true;
	};
	if (!arrangementSkipper || streamer.seek(300, 1) < 0 || streamer.tell() > end)
		return atEnd();
	for (bool input : {false, true})
	{
		int32 count = 0;
		if (!streamer.readInt32(count) || count < 0)
			return atEnd();
		const std::vector<PPort*>& list = input ? inputs : outputs;
		for (int32 n = 0; n < count; ++n)
		{
			// Each record needs at least its fixed fields; a count the block cannot hold stops here.
			if (streamer.tell() + 20 > end)
				return atEnd();
			int32 unused = 0, roleCode = 0, flags = 0;
			String userText;
			if (!streamer.readInt32(unused) || !arrangementSkipper(archive) || !streamer.readInt32(roleCode) ||
			    !streamer.readInt32(unused) || !readStringFromArchive(userText, archive) || !streamer.readInt32(flags) ||
			    streamer.tell() > end)
				return atEnd();
			if (n < static_cast<int32>(list.size()))
				if (auto* port = dynamic_cast<PVurodDevicePort*>(list[static_cast<size_t>(n)]))
				{
					port->setRole(roleCode);
					port->setUserName(userText.narrowText());
					port->setVisible((flags & 1) != 0);
				}
		}
	}
	return atEnd();
}

void PVurodDevice::keepPortAliases()
{
	if (PPortRegistry* registry = PPortRegistry::instance())
		for (std::vector<PPort*>* list : {&inputs, &outputs})
		{
			std::vector<PPort*> snapshot = *list;
			for (PPort* port : snapshot)
				if (port->isConnected())
					if (PAliasPort* alias = registry->makeAliasPort(port, true))
						alias->setVisible(false);
		}
	aliasesKept = true;
}

void PVurodDevice::transferConnectionsFrom(PVurodDevice* previous)
{
	if (!previous)
		return;
	for (bool input : {true, false})
	{
		std::vector<PPort*> fresh = input ? inputs : outputs;
		std::vector<PPort*> old = input ? previous->inputs : previous->outputs;
		fresh.erase(std::remove_if(fresh.begin(), fresh.end(), [](PPort* p) { return PPort::isFirstConnectionExclusive(p); }),
		            fresh.end());
		auto pair = [&](std::vector<PPort*>::iterator newIt, std::vector<PPort*>::iterator oldIt) {
			PPort::takeOverConnections(*newIt, *oldIt);
			old.erase(oldIt);
			return fresh.erase(newIt);
		};
		for (auto it = fresh.begin(); it != fresh.end();)
		{
			auto match = (*it)->getUserName().empty()
			                 ? old.end()
			                 : std::find_if(old.begin(), old.end(), [&](PPort* o) { return o->getUserName() == (*it)->getUserName(); });
			it = match != old.end() ? pair(it, match) : it + 1;
		}
		for (auto it = fresh.begin(); it != fresh.end();)
		{
			auto* own = dynamic_cast<PVurodDevicePort*>(*it);
			auto match = !own || own->getRole() == PVurodDevicePort::kNoRole
			                 ? old.end()
			                 : std::find_if(old.begin(), old.end(), [&](PPort* o) {
				                   auto* other = dynamic_cast<PVurodDevicePort*>(o);
				                   return other && other->getRole() == own->getRole();
			                   });
			it = match != old.end() ? pair(it, match) : it + 1;
		}
		while (!fresh.empty() && !old.empty())
			pair(fresh.begin(), old.begin());
	}
}

void PVurodDevice::releaseComponentPorts()
{
	for (std::vector<PPort*>* list : {&inputs, &outputs})
		for (PPort* port : *list)
			if (auto* own = dynamic_cast<PVurodDevicePort*>(port))
				own->releaseComponentPort();
}

} // namespace Morvellan::Vurod
