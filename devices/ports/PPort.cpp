#include "devices/ports/PPort.h"

#include "devices/nodes/PDeviceNode.h"
#include "devices/ports/PPortRegistry.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"

#include <algorithm>
#include <strings.h>

namespace Morvellan {

// Abstract: made by name it is a plain object.
MetaClass PPort::metaClassRecord("PPort", &MetaClasses::createInstance<CmObject>, nullptr, &CmObject::metaClassRecord, 0);
namespace {

// Ports are also IPort, so the object face is chosen explicitly.
template <class T>
FUnknown* createPort()
{
	return static_cast<CmObject*>(new T);
}

} // namespace

MetaClass PInput::metaClassRecord("PInput", &createPort<PInput>, nullptr, &PPort::metaClassRecord, 0);
MetaClass POutput::metaClassRecord("POutput", &createPort<POutput>, nullptr, &PPort::metaClassRecord, 0);
MetaClass PMultiInput::metaClassRecord("PMultiInput", &createPort<PMultiInput>, nullptr, &PInput::metaClassRecord, 0);
MetaClass PMultiOutput::metaClassRecord("PMultiOutput", &createPort<PMultiOutput>, nullptr, &POutput::metaClassRecord, 0);

namespace {

std::atomic<int32> nextSerialNumber{1};
std::atomic<int64> arraysAlive{0};

PPort::ConnectionArray* newArray(std::vector<PPort*>&& list)
{
	arraysAlive.fetch_add(1, std::memory_order_relaxed);
	return new PPort::ConnectionArray{std::move(list)};
}

void freeArray(PPort::ConnectionArray* array)
{
	if (!array)
		return;
	arraysAlive.fetch_sub(1, std::memory_order_relaxed);
	delete array;
}

bool equalNoCase(const char8* a, const char8* b)
{
	return a && b && strcasecmp(a, b) == 0;
}

// The ports visited by the removal walk running on this thread.
thread_local std::vector<const PPort*>* removalWalk = nullptr;

} // namespace

PPort::PPort(PDeviceNode* ownerNode, const char8* text)
: owner(ownerNode), connections(newArray({})), name(text ? text : "")
{
}

PPort::PPort(const PPort& other)
: CmObject(other), owner(other.owner), connections(newArray(std::vector<PPort*>(other.connections.load()->ports))),
  flags(other.getFlags()), serialNumber(other.serialNumber), name(other.name), userName(other.userName)
{
}

PPort::~PPort()
{
	freeArray(connections.load());
	reclaim(true);
}

int64 PPort::liveConnectionArrays()
{
	return arraysAlive.load();
}

tresult PPort::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IPort::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPort*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

void PPort::setFlag(uint32 flag, bool state)
{
	if (state)
		flags.fetch_or(flag, std::memory_order_relaxed);
	else
		flags.fetch_and(~flag, std::memory_order_relaxed);
}

bool PPort::matchesType(const char8* kind) const
{
	return equalNoCase(kind, getType());
}

bool PPort::matchesSubtype(const char8* subtype) const
{
	return equalNoCase(subtype, getSubtype());
}

bool PPort::getDeviceName(std::string& out) const
{
	out.clear();
	if (owner)
		out = owner->getName();
	return !out.empty();
}

bool PPort::getID(std::string& out) const
{
	std::string device;
	getDeviceName(device);
	return PPortID::set(out, device.c_str(), getName().c_str(), isOutput());
}

const char8* PPort::getDeviceIDText() const
{
	if (!owner)
		return nullptr;
	deviceNameCache = owner->getID();
	return deviceNameCache.c_str();
}

void PPort::setUserName(const char8* text)
{
	std::string wanted = text ? text : "";
	if (wanted == userName)
		return;
	userName = wanted;
	reportChange(kUserNameChanged);
}

std::string PPort::getDisplayName() const
{
	return userName.empty() ? getSystemName() : userName;
}

void PPort::setVisible(bool state)
{
	if (state == isVisible())
		return;
	setFlag(kHidden, !state);
	reportChange(kVisibilityChanged);
}

void PPort::setActive(bool state)
{
	setFlag(kInactive, !state);
	std::vector<PPort*> partners = connections.load()->ports;
	for (PPort* partner : partners)
		partner->onConnectionActivityChanged(this);
}

void PPort::reportChange(int32 code)
{
	if (PPortRegistry* registry = PPortRegistry::instance())
		registry->portChanged(this, code);
}

// ---- connections

int32 PPort::getConnectionCount() const
{
	return static_cast<int32>(connections.load()->ports.size());
}

PPort* PPort::getConnection(int32 index) const
{
	const auto& list = connections.load()->ports;
	if (index < 0 || index >= static_cast<int32>(list.size()))
		return nullptr;
	return list[static_cast<size_t>(index)];
}

void PPort::publish(std::vector<PPort*>&& list)
{
	ConnectionArray* fresh = newArray(std::move(list));
	ConnectionArray* old = connections.exchange(fresh);
	retired.push_back(old);
	reclaim(false);
}

void PPort::reclaim(bool all)
{
	// A reader announces itself before it loads the pointer, so with no reader announced after the
	// exchange nobody can still hold a retired array.
	if (!all && readers.load() != 0)
		return;
	for (ConnectionArray* array : retired)
		freeArray(array);
	retired.clear();
}

bool PPort::addConnection(PPort* other)
{
	if (!other || isConnectedTo(this, other))
		return false;
	if (!hasFlag(kMultiConnection) || other->hasFlag(kExclusive) || isFirstConnectionExclusive(this))
		disconnectAll();
	std::vector<PPort*> list = connections.load()->ports;
	if (other->hasFlag(kConnectFirst))
		list.insert(list.begin(), other);
	else
		list.push_back(other);
	publish(std::move(list));
	postDeferredChange(1);
	reportChange(kConnectionsChanged);
	return true;
}

bool PPort::removeConnection(PPort* other)
{
	std::vector<PPort*> list = connections.load()->ports;
	auto it = std::find(list.begin(), list.end(), other);
	if (it == list.end())
		return false;
	list.erase(it);
	publish(std::move(list));
	postDeferredChange(1);
	reportChange(kConnectionsChanged);
	return true;
}

bool PPort::connect(PPort* other)
{
	if (!other || !addConnection(other))
		return false;
	if (other->addConnection(this))
		return true;
	removeConnection(other);
	return false;
}

bool PPort::disconnect(PPort* other)
{
	if (!other || !removeConnection(other))
		return false;
	other->removeConnection(this);
	return true;
}

bool PPort::disconnectAll()
{
	while (PPort* last = getConnection(getConnectionCount() - 1))
	{
		if (!removeConnection(last))
			return false;
		last->removeConnection(this);
	}
	return true;
}

// ---- events

void PPort::propagateRemoveEvents(CmObject* creator)
{
	std::vector<PPort*> partners = connections.load()->ports;
	for (PPort* partner : partners)
		partner->removeEvents(creator);
}

void PPort::removeEvents(CmObject* creator)
{
	std::vector<const PPort*> ownWalk;
	bool outermost = removalWalk == nullptr;
	if (outermost)
		removalWalk = &ownWalk;
	if (std::find(removalWalk->begin(), removalWalk->end(), this) != removalWalk->end())
	{
		if (outermost)
			removalWalk = nullptr;
		return;
	}
	removalWalk->push_back(this);
	auto* device = dynamic_cast<IPortOwner*>(owner);
	if (!hasFlag(kNoPropagation) && device)
	{
		// An input passes the walk on to the device's outputs, an output to its inputs.
		bool toInputs = isOutput();
		for (int32 i = 0; i < device->countPorts(toInputs); ++i)
			if (PPort* port = device->getPort(toInputs, i))
				port->propagateRemoveEvents(creator);
	}
	if (outermost)
		removalWalk = nullptr;
}

void PPort::notifyConnections(FMessage* message)
{
	std::vector<PPort*> partners = connections.load()->ports;
	for (PPort* partner : partners)
		partner->notify(message);
}

void PPort::sendEvent(MEvent* event)
{
	readers.fetch_add(1);
	ConnectionArray* array = connections.load();
	for (PPort* partner : array->ports)
		if (partner->receiveEvent(event) == 2)
			break;
	readers.fetch_sub(1);
}

// ---- persistence

bool PPort::writeAttributes(FAttributes& attributes)
{
	if (!userName.empty() && userName != name)
		attributes.setString8("UserName", userName.c_str());
	if (hasFlag(kHidden))
		attributes.setInt("Hidden", 1);
	return true;
}

bool PPort::readAttributes(FAttributes& attributes)
{
	const char8* text = attributes.getString8("UserName");
	String wide;
	if (!text && attributes.getString("UserName", wide))
		text = wide.narrowText();
	userName = text ? text : "";
	int64 hidden = 0;
	attributes.getInt("Hidden", hidden);
	setFlag(kHidden, hidden > 0);
	return true;
}

bool PPort::writeBinary(FArchive& archive)
{
	writeStringToArchive(String(name.c_str()), archive);
	FStreamer& streamer = archive.getStreamer();
	streamer.writeInt32(0);
	int32 count = getConnectionCount();
	streamer.writeInt32(count);
	for (int32 i = 0; i < 2 * count; ++i)
		writeStringToArchive(String(""), archive);
	return archive.checkError() == 0;
}

bool PPort::readBinary(FArchive& archive)
{
	String text;
	if (!readStringFromArchive(text, archive))
		return false;
	name = text.narrowText();
	FStreamer& streamer = archive.getStreamer();
	int32 ignored = 0;
	int32 count = 0;
	if (!streamer.readInt32(ignored) || !streamer.readInt32(count) || count < 0)
		return false;
	// Two texts per connection; a huge stored count runs out of bytes, it must not overflow the loop.
	for (int64 i = 0; i < 2 * static_cast<int64>(count); ++i)
	{
		String discarded;
		if (!readStringFromArchive(discarded, archive))
			return false;
	}
	return archive.checkError() == 0;
}

// ---- helpers

void PPort::assignSerialNumber(PPort* port)
{
	if (port && port->serialNumber == -1)
		port->serialNumber = nextSerialNumber++;
}

void PPort::takeOverConnections(PPort* to, PPort* from)
{
	if (!to || !from || to == from)
		return;
	std::vector<PPort*> partners = from->connections.load()->ports;
	from->disconnectAll();
	for (PPort* partner : partners)
		to->connect(partner);
}

bool PPort::isFirstConnectionExclusive(const PPort* port)
{
	PPort* first = port ? port->getConnection(0) : nullptr;
	return first && first->hasFlag(kExclusive);
}

bool PPort::isConnectedTo(const PPort* port, const PPort* other)
{
	if (!port || !other)
		return false;
	const auto& list = port->connections.load()->ports;
	return std::find(list.begin(), list.end(), other) != list.end();
}

PPort* PPort::getFirstRegisteredConnection(const PPort* port)
{
	if (!port)
		return nullptr;
	for (PPort* partner : port->connections.load()->ports)
		if (partner->hasFlag(kRegistered))
			return partner;
	return nullptr;
}

namespace PPortID {

bool set(std::string& out, const char8* deviceName, const char8* portName, bool systemInput)
{
	out.clear();
	if (!deviceName || !*deviceName || !portName || !*portName)
		return false;
	out = systemInput ? "I|" : "O|";
	out += deviceName;
	out += '|';
	out += portName;
	return true;
}

bool isValid(const std::string& id)
{
	return id.size() >= 2 && (id[0] == 'I' || id[0] == 'O') && id[1] == '|';
}

bool isSystemInput(const std::string& id)
{
	return isValid(id) && id[0] == 'I';
}

bool getDevicePart(const std::string& id, std::string& out)
{
	size_t first = id.find('|');
	size_t last = id.rfind('|');
	if (first == std::string::npos || first >= last)
		return false;
	out = id.substr(first + 1, last - first - 1);
	return true;
}

bool getPortPart(const std::string& id, std::string& out)
{
	size_t first = id.find('|');
	size_t last = id.rfind('|');
	if (first == std::string::npos || first >= last || last >= id.size())
		return false;
	out = id.substr(last + 1);
	return true;
}

} // namespace PPortID

} // namespace Morvellan
