#include "devices/ports/PPortRegistry.h"

#include "devices/nodes/PDeviceTree.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/text/String.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <algorithm>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(PPortIDMapping, CmObject, 0)

namespace {

std::vector<IPortFilter*>& portFilters()
{
	static std::vector<IPortFilter*> filters;
	return filters;
}

PPortRegistry* liveRegistry = nullptr;

bool readText(FAttributes& attributes, const char8* key, std::string& out)
{
	String text;
	if (!attributes.getString(key, text))
		return false;
	out = text.narrowText();
	return true;
}

PPortRegistry registryObject;

bool loadPortSetupProcedure()
{
	if (PPortRegistry* registry = PPortRegistry::instance())
		registry->loadPortSetup();
	return true;
}

void savePortSetupHook()
{
	if (PPortRegistry* registry = PPortRegistry::instance())
		registry->savePortSetup();
}

OneTimeProcedure loadProcedure(true, &loadPortSetupProcedure, "PPortRegistry", 0);

struct SaveHookInstaller
{
	SaveHookInstaller() { FDefaultPool::addSaveHook(&savePortSetupHook); }
} saveHookInstaller;

} // namespace

bool PPortIDMapping::storeAttributes(FAttributes& attributes)
{
	String source(sourceID.c_str());
	String dest(destID.c_str());
	attributes.setString16("SourceID", source.wideText());
	attributes.setString16("DestID", dest.wideText());
	return true;
}

bool PPortIDMapping::restoreAttributes(FAttributes& attributes)
{
	if (!readText(attributes, "SourceID", sourceID))
		return false;
	return readText(attributes, "DestID", destID);
}

PPortRegistry* PPortRegistry::instance()
{
	return liveRegistry;
}

PPortRegistry::PPortRegistry()
{
	if (!liveRegistry)
		liveRegistry = this;
}

PPortRegistry::~PPortRegistry()
{
	if (liveRegistry == this)
		liveRegistry = nullptr;
	if (FMessenger* messenger = FMessenger::instance())
		messenger->cancelPostedMessages(static_cast<CmObject*>(this), nullptr);
	for (PAliasPort* alias : aliasPorts)
		alias->release();
	for (PPortIDMapping* mapping : mappings)
		mapping->release();
	for (FAttributes* settings : portSettings)
		settings->release();
	dropPortDescriptors();
	for (PPortDescriptor* descriptor : ownDescriptors)
		descriptor->release();
}

void PPortRegistry::addPortFilter(IPortFilter* filter)
{
	if (filter)
		portFilters().push_back(filter);
}

void PPortRegistry::removeFrom(std::vector<PPort*>& list, const PPort* port)
{
	auto it = std::find(list.begin(), list.end(), port);
	if (it != list.end())
		list.erase(it);
}

void PPortRegistry::moveConnections(PPort* to, PPort* from)
{
	PPort::takeOverConnections(to, from);
}

// ---- registration

bool PPortRegistry::registerPort(PPort* port)
{
	if (!port)
		return false;
	for (IPortFilter* filter : portFilters())
		if (filter->matches(port))
			return false;
	port->setFlag(PPort::kRegistered, true);
	PPort::assignSerialNumber(port);
	std::string id;
	if (port->getID(id))
	{
		for (PAliasPort* alias : aliasPorts)
			if (alias != port && alias->getDescriptor()->id == id)
			{
				moveConnections(port, alias);
				break;
			}
		if (port->matchesSubtype("system"))
			if (FAttributes* settings = findSettings(id))
				port->readAttributes(*settings);
	}
	ports.push_back(port);
	portChanged(port, PPort::kRegisteredChanged);
	return true;
}

bool PPortRegistry::unregisterPort(PPort* port)
{
	if (!port || !port->hasFlag(PPort::kRegistered))
		return false;
	port->setFlag(PPort::kRegistered, false);
	removeFrom(ports, port);
	if (port->matchesSubtype("system"))
		storePortSettings(port);
	portChanged(port, PPort::kRegisteredChanged);
	return true;
}

void PPortRegistry::portChanged(PPort* port, int32 code)
{
	postDeferredChange(code);
	std::vector<IPortRegistryNotification*> snapshot = listeners;
	for (IPortRegistryNotification* listener : snapshot)
		listener->portRegistryChanged(port, code);
}

void PPortRegistry::removeListener(IPortRegistryNotification* listener)
{
	auto it = std::find(listeners.begin(), listeners.end(), listener);
	if (it != listeners.end())
		listeners.erase(it);
}

// ---- lookup

PPort* PPortRegistry::getPort(int32 index) const
{
	if (index < 0 || index >= getPortCount())
		return nullptr;
	return ports[static_cast<size_t>(index)];
}

PPort* PPortRegistry::findPortBySerial(int32 serial) const
{
	for (PPort* port : ports)
		if (port->getSerialNumber() == serial)
			return port;
	return nullptr;
}

bool PPortRegistry::findPorts(const PPortQuery& query, std::vector<PPort*>& out) const
{
	for (PPort* port : ports)
		if (query.matches(port))
			out.push_back(port);
	return !out.empty();
}

bool PPortRegistry::isWaitingForCheck(const PPort* port) const
{
	return std::find(aliasPortsToCheck.begin(), aliasPortsToCheck.end(), port) != aliasPortsToCheck.end();
}

PPort* PPortRegistry::findPort(const std::string& id) const
{
	PPort* waiting = nullptr;
	std::string portID;
	for (PPort* port : ports)
	{
		if (!port->getID(portID) || portID != id)
			continue;
		if (!isWaitingForCheck(port))
			return port;
		waiting = port;
	}
	return waiting;
}

bool PPortRegistry::isDeviceNameUsed(const std::string& name) const
{
	std::string device;
	for (PPort* port : ports)
		if (!port->matchesSubtype("alias") && port->getDeviceName(device) && device == name)
			return true;
	return false;
}

bool PPortRegistry::getPortReference(PPort* port, PDeviceReference& out) const
{
	out.kind = PDeviceReference::kTwoNames;
	out.setDevice(nullptr);
	out.name.clear();
	out.secondName.clear();
	if (!port)
		return true;
	if (!port->getDeviceName(out.name))
		return false;
	out.secondName = port->getName();
	return true;
}

bool PPortRegistry::getConnectionReference(PPort* port, PDeviceReference& out) const
{
	return getPortReference(PPort::getFirstRegisteredConnection(port), out);
}

// ---- resolution

PPortDescriptor* PPortRegistry::findDescriptor(const std::vector<PPortDescriptor*>& list, const std::string& id) const
{
	for (PPortDescriptor* descriptor : list)
		if (descriptor->id == id)
			return descriptor;
	return nullptr;
}

PPort* PPortRegistry::resolvePort(const std::string& id)
{
	if (PPort* port = findPort(id))
		return port;
	return resolveMissingPort(id);
}

PPort* PPortRegistry::resolveMissingPort(const std::string& id)
{
	for (PPortIDMapping* mapping : mappings)
		if (mapping->sourceID == id)
		{
			if (PPort* port = findPort(mapping->destID))
				return port;
			break;
		}
	if (storedDescriptors)
	{
		PPortDescriptor* descriptor = findDescriptor(*storedDescriptors, id);
		if (!descriptor)
			return nullptr;
		if (descriptor->subtype == "system")
			if (PPort* port = findCompatiblePort(*descriptor))
				return port;
		return createAliasPort(descriptor);
	}
	PPortDescriptor* descriptor = findDescriptor(ownDescriptors, id);
	if (!descriptor)
	{
		descriptor = new PPortDescriptor(id);
		ownDescriptors.push_back(descriptor);
	}
	return createAliasPort(descriptor);
}

PPort* PPortRegistry::findCompatiblePort(const PPortDescriptor& descriptor) const
{
	PPort* loose = nullptr;
	for (PPort* port : ports)
	{
		if (!port->isVisible())
			continue;
		if (descriptor.matches(port, false))
			return port;
		if (descriptor.matches(port, true) && (!loose || port->getConnectionCount() < loose->getConnectionCount()))
			loose = port;
	}
	return loose;
}

PAliasPort* PPortRegistry::createAliasPort(PPortDescriptor* descriptor)
{
	if (!descriptor)
		return nullptr;
	auto* alias = new PAliasPort(descriptor);
	alias->setFlag(PPort::kRegistered, true);
	PPort::assignSerialNumber(alias);
	ports.push_back(alias);
	aliasPorts.push_back(alias);
	portChanged(alias, PPort::kRegisteredChanged);
	return alias;
}

bool PPortRegistry::connectStoredPort(PPort* port, const PDeviceReference& reference)
{
	if (!port)
		return false;
	std::string id;
	if (reference.kind != PDeviceReference::kTwoNames ||
	    !PPortID::set(id, reference.name.c_str(), reference.secondName.c_str(), !port->isOutput()))
		return true;
	PPort* partner = findPort(id);
	if (!partner && devicePortLookup)
		partner = devicePortLookup(reference.name, reference.secondName, port->isOutput());
	if (!partner)
		partner = resolveMissingPort(id);
	if (!partner)
	{
		auto* descriptor = new PPortDescriptor(id);
		descriptor->type = port->getType() ? port->getType() : "";
		ownDescriptors.push_back(descriptor);
		partner = createAliasPort(descriptor);
		if (!partner)
			return false;
	}
	port->connect(partner);
	return true;
}

PAliasPort* PPortRegistry::makeAliasPort(PPort* port, bool moveConnectionsToAlias)
{
	std::string id;
	if (!port || !port->getID(id))
		return nullptr;
	PAliasPort* alias = nullptr;
	for (PAliasPort* candidate : aliasPorts)
		if (candidate->getDescriptor()->id == id)
		{
			alias = candidate;
			break;
		}
	if (!alias)
	{
		auto* descriptor = new PPortDescriptor;
		descriptor->fillFromPort(port);
		ownDescriptors.push_back(descriptor);
		alias = createAliasPort(descriptor);
	}
	if (alias && moveConnectionsToAlias)
		moveConnections(alias, port);
	return alias;
}

void PPortRegistry::addMapping(const std::string& source, const std::string& dest)
{
	for (PPortIDMapping* mapping : mappings)
		if (mapping->sourceID == source && mapping->destID == dest)
			return;
	mappings.push_back(new PPortIDMapping(source, dest));
}

// ---- alias housekeeping

bool PPortRegistry::checkAliasPortLater(PAliasPort* alias)
{
	auto* message = new FMessage("CheckAliasPort");
	message->setObject("Port", alias, FAttributes::kShare);
	aliasPortsToCheck.push_back(alias);
	if (FMessenger* messenger = FMessenger::instance())
		messenger->postMessage(static_cast<CmObject*>(this), message, false, 0);
	else
		message->release();
	return true;
}

bool PPortRegistry::notify(FMessage* message)
{
	if (!message || !message->isMessage("CheckAliasPort"))
		return false;
	CmObject* object = message->getObject("Port");
	if (object && object->isTypeOf("PPort", true))
		removeAliasPortIfUnused(static_cast<PPort*>(object));
	return true;
}

bool PPortRegistry::removeAliasPortIfUnused(PPort* port)
{
	auto it = std::find(aliasPorts.begin(), aliasPorts.end(), port);
	if (it == aliasPorts.end() || port->isConnected())
	{
		// The check is done either way; a connected alias stays findable first again.
		if (it != aliasPorts.end())
			removeFrom(aliasPortsToCheck, port);
		return false;
	}
	port->addRef();
	port->setFlag(PPort::kRegistered, false);
	removeFrom(ports, port);
	removeFrom(aliasPortsToCheck, port);
	aliasPorts.erase(it);
	port->release();
	portChanged(port, PPort::kRegisteredChanged);
	port->release();
	return true;
}

void PPortRegistry::removeAliasPortsOfDevice(const std::string& deviceName)
{
	for (size_t i = aliasPorts.size(); i-- > 0;)
	{
		if (i >= aliasPorts.size())
			continue;
		PAliasPort* alias = aliasPorts[i];
		std::string device;
		if (!PPortID::getDevicePart(alias->getDescriptor()->id, device) || device != deviceName)
			continue;
		alias->addRef();
		alias->disconnectAll();
		removeAliasPortIfUnused(alias);
		alias->release();
	}
}

void PPortRegistry::checkMissingPorts(bool showDialog, const char8* typeName)
{
	std::vector<PAliasPort*> collected;
	for (PAliasPort* alias : aliasPorts)
	{
		if (!alias->isConnected())
			continue;
		if (showDialog && !alias->isVisible())
			continue;
		if (typeName && !alias->matchesType(typeName))
			continue;
		collected.push_back(alias);
	}
	// The interactive form needs the missing-ports dialog, which is not part of this layer.
	if (collected.empty() || showDialog)
		return;
	for (auto it = collected.rbegin(); it != collected.rend(); ++it)
	{
		PAliasPort* alias = *it;
		std::vector<PPort*> snapshot = ports;
		for (PPort* port : snapshot)
		{
			if (port->matchesSubtype("alias") || !alias->getDescriptor()->matches(port, false))
				continue;
			moveConnections(port, alias);
		}
	}
}

// ---- persistence

FAttributes* PPortRegistry::findSettings(const std::string& id) const
{
	std::string stored;
	for (FAttributes* settings : portSettings)
		if (readText(*settings, "ID", stored) && stored == id)
			return settings;
	return nullptr;
}

void PPortRegistry::storePortSettings(PPort* port)
{
	std::string id;
	if (!port || !port->getID(id))
		return;
	FAttributes* settings = findSettings(id);
	if (!settings)
	{
		settings = new FAttributes;
		portSettings.push_back(settings);
	}
	settings->clear();
	settings->setString8("ID", id.c_str());
	port->writeAttributes(*settings);
}

bool PPortRegistry::loadPortSetup()
{
	FAttributes file;
	if (!FXmlArchive::restoreAttributesFromFile(ConstString(kSetupFileName), "PortSetup", file))
		return false;
	for (FAttributes* settings : portSettings)
		settings->release();
	portSettings.clear();
	while (FAttributes* entry = file.getNextAttributes("Settings"))
		portSettings.push_back(entry);
	for (PPortIDMapping* mapping : mappings)
		mapping->release();
	mappings.clear();
	while (FAttributes* entry = file.getNextAttributes("Mappings"))
	{
		auto* mapping = new PPortIDMapping;
		if (mapping->restoreAttributes(*entry))
			mappings.push_back(mapping);
		else
			mapping->release();
		entry->release();
	}
	return true;
}

bool PPortRegistry::savePortSetup()
{
	for (PPort* port : ports)
		if (port->matchesSubtype("system"))
			storePortSettings(port);
	FAttributes file;
	bool any = false;
	for (FAttributes* settings : portSettings)
	{
		if (settings->countAttributes() == 0)
			continue;
		file.addAttributes("Settings", settings->clone());
		any = true;
	}
	for (PPortIDMapping* mapping : mappings)
	{
		auto* entry = new FAttributes;
		mapping->storeAttributes(*entry);
		file.addAttributes("Mappings", entry);
		any = true;
	}
	if (!any)
	{
		FXmlArchive::removeSettingsFile(ConstString(kSetupFileName));
		return true;
	}
	return FXmlArchive::storeAttributesToFile(ConstString(kSetupFileName), "PortSetup", file);
}

bool PPortRegistry::storePortDescriptors(FAttributes& attributes)
{
	for (PPort* port : ports)
	{
		if (!port->isConnected() || port->matchesSubtype("merged") || port->matchesSubtype("alias"))
			continue;
		PPortDescriptor descriptor;
		descriptor.fillFromPort(port);
		auto* entry = new FAttributes;
		if (descriptor.storeAttributes(*entry))
			attributes.addAttributes("PortDescriptors", entry);
		else
			entry->release();
	}
	return true;
}

bool PPortRegistry::restorePortDescriptors(FAttributes& attributes)
{
	dropPortDescriptors();
	while (FAttributes* entry = attributes.getNextAttributes("PortDescriptors"))
	{
		auto* descriptor = new PPortDescriptor;
		bool read = descriptor->restoreAttributes(*entry);
		entry->release();
		if (!read)
		{
			descriptor->release();
			break;
		}
		if (!storedDescriptors)
			storedDescriptors = new std::vector<PPortDescriptor*>;
		storedDescriptors->push_back(descriptor);
	}
	attributes.rewindLists();
	return true;
}

void PPortRegistry::dropPortDescriptors()
{
	if (!storedDescriptors)
		return;
	for (PPortDescriptor* descriptor : *storedDescriptors)
		descriptor->release();
	delete storedDescriptors;
	storedDescriptors = nullptr;
}

} // namespace Morvellan
