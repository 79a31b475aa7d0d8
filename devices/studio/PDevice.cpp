#include "devices/studio/PDevice.h"

#include "devices/ports/PPortDescriptor.h"
#include "devices/ports/PPortRegistry.h"
#include "foundation/base/containers/CmContainer.h"

#include <algorithm>
#include <deque>

namespace Morvellan {

namespace {

FUnknown* createDevice()
{
	return static_cast<CmObject*>(new PDevice);
}

void releaseList(std::vector<PPort*>& list)
{
	std::vector<PPort*> taken;
	taken.swap(list);
	for (PPort* port : taken)
		port->release();
}

} // namespace

MetaClass PDevice::metaClassRecord("PDevice", &createDevice, nullptr, &PDeviceNode::metaClassRecord, 0);

PDevice::PDevice(const char8* id, const char8* name) : PDeviceNode(id, id, name) {}

PDevice::PDevice(const PDevice& other) : PDeviceNode(other), IPortOwner(), IConnector(), deviceClass(other.deviceClass)
{
	for (PPort* port : other.inputs)
		inputs.push_back(port->clone());
	for (PPort* port : other.outputs)
		outputs.push_back(port->clone());
}

PDevice::~PDevice()
{
	PPortRegistry* registry = PPortRegistry::instance();
	for (std::vector<PPort*>* list : {&inputs, &outputs})
		for (PPort* port : *list)
		{
			port->disconnectAll();
			if (registry && port->hasFlag(PPort::kRegistered))
				registry->unregisterPort(port);
		}
	releaseList(outputs);
	releaseList(inputs);
}

tresult PDevice::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IConnector::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IConnector*>(this);
		return resultOk;
	}
	return PDeviceNode::queryInterface(id, obj);
}

bool PDevice::open()
{
	for (size_t i = 0; i < outputs.size(); ++i)
		outputs[i]->open();
	for (size_t i = 0; i < inputs.size(); ++i)
		inputs[i]->open();
	return true;
}

bool PDevice::close()
{
	for (size_t i = 0; i < outputs.size(); ++i)
		outputs[i]->close();
	for (size_t i = 0; i < inputs.size(); ++i)
		inputs[i]->close();
	return true;
}

bool PDevice::resetPorts()
{
	close();
	open();
	refreshNode();
	return true;
}

PPort* PDevice::findPort(const char8* deviceID, const char8* portName, bool input) const
{
	if (deviceID && std::string(getID()) != deviceID)
		return nullptr;
	return findIn(input ? inputs : outputs, portName);
}

void PDevice::disconnectAllPorts()
{
	for (size_t i = 0; i < inputs.size(); ++i)
		inputs[i]->disconnectAll();
	for (size_t i = 0; i < outputs.size(); ++i)
		outputs[i]->disconnectAll();
}

bool PDevice::addInput(PPort* port, bool registerPort)
{
	if (!port)
		return false;
	inputs.push_back(port);
	if (registerPort)
		if (PPortRegistry* registry = PPortRegistry::instance())
			registry->registerPort(port);
	return true;
}

bool PDevice::addOutput(PPort* port, bool registerPort)
{
	if (!port)
		return false;
	outputs.push_back(port);
	if (registerPort)
		if (PPortRegistry* registry = PPortRegistry::instance())
			registry->registerPort(port);
	return true;
}

bool PDevice::removeFromList(std::vector<PPort*>& list, PPort* port)
{
	if (!port)
		return true;
	port->disconnectAll();
	if (port->hasFlag(PPort::kRegistered))
		if (PPortRegistry* registry = PPortRegistry::instance())
			registry->unregisterPort(port);
	auto it = std::find(list.begin(), list.end(), port);
	if (it != list.end())
	{
		list.erase(it);
		port->release();
	}
	return true;
}

bool PDevice::removeInput(PPort* port)
{
	return removeFromList(inputs, port);
}

bool PDevice::removeOutput(PPort* port)
{
	return removeFromList(outputs, port);
}

int32 PDevice::countIn(const std::vector<PPort*>& list, const char8* kind)
{
	if (!kind)
		return static_cast<int32>(list.size());
	int32 count = 0;
	for (size_t i = 0; i < list.size(); ++i)
		if (list[i] && list[i]->matchesType(kind))
			++count;
	return count;
}

PPort* PDevice::getIn(const std::vector<PPort*>& list, int32 index, const char8* kind)
{
	if (index < 0)
		return nullptr;
	if (!kind)
		return index < static_cast<int32>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
	for (size_t i = 0; i < list.size(); ++i)
		if (list[i] && list[i]->matchesType(kind) && index-- == 0)
			return list[i];
	return nullptr;
}

PPort* PDevice::findIn(const std::vector<PPort*>& list, const char8* portName)
{
	if (!portName)
		return nullptr;
	for (PPort* port : list)
		if (port && port->getName() == portName)
			return port;
	return nullptr;
}

bool PDevice::collectInputConnections(int32 index, CmContainer& container) const
{
	PPort* port = getInput(index);
	if (!port)
		return false;
	for (int32 i = 0; i < port->getConnectionCount(); ++i)
		container.add(port->getConnection(i));
	return true;
}

bool PDevice::collectOutputConnections(int32 index, CmContainer& container) const
{
	PPort* port = getOutput(index);
	if (!port)
		return false;
	for (int32 i = 0; i < port->getConnectionCount(); ++i)
		container.add(port->getConnection(i));
	return true;
}

bool PDevice::connectFirstInput(PPort* port)
{
	return !inputs.empty() && reconnectPort(inputs.front(), port);
}

bool PDevice::connectFirstOutput(PPort* port)
{
	return !outputs.empty() && reconnectPort(outputs.front(), port);
}

bool PDevice::reconnectPort(PPort* port, PPort* partner)
{
	if (!port)
		return false;
	port->disconnectAll();
	if (partner)
		port->connect(partner);
	return true;
}

const char8* PDevice::getDeviceClass() const
{
	return deviceClass.empty() ? "Device Class" : deviceClass.c_str();
}

void PDevice::setDeviceClass(const char8* text)
{
	std::string value = text ? text : "";
	deviceClass = value == "Device Class" ? std::string() : value;
}

namespace {

PPort* portOf(FUnknown* object)
{
	if (!object)
		return nullptr;
	FObject* behind = FObject::objectFromUnknown(object);
	return behind && behind->isTypeOf("PPort", true) ? static_cast<PPort*>(static_cast<CmObject*>(behind)) : nullptr;
}

} // namespace

tresult PDevice::connect(FUnknown* object)
{
	if (!object)
	{
		disconnectAllPorts();
		return kConnectOk;
	}
	PPort* other = portOf(object);
	if (!other)
		return kConnectInvalid;
	const std::vector<PPort*>& side = other->isOutput() ? inputs : outputs;
	if (side.empty() || !side.front())
		return kConnectInternal;
	PPort* chosen = side.front();
	if (!chosen->matchesType(other->getType()))
		return kConnectInvalid;
	chosen->disconnectAll();
	chosen->connect(other);
	return kConnectOk;
}

bool PDevice::isConnected(FUnknown* object)
{
	PPort* other = portOf(object);
	if (!other)
		return false;
	const std::vector<PPort*>& side = other->isOutput() ? inputs : outputs;
	PPort* chosen = other->getType() ? getIn(side, 0, other->getType()) : getIn(side, 0, nullptr);
	return chosen && PPort::isConnectedTo(chosen, other);
}

void PDevice::parkPortConnections(PDeviceNode* node, uint32 selection)
{
	PPortRegistry* registry = PPortRegistry::instance();
	if (!node || !registry)
		return;
	int16 direction = (selection & 1) ? PPortQuery::kOutputs : (selection & 2) ? PPortQuery::kInputs : PPortQuery::kBothDirections;
	const char8* type = (selection & 8) ? "midi" : (selection & 4) ? "audio" : (selection & 16) ? "cv" : nullptr;
	PPortQuery query(direction, type);
	query.excludeBackend("alias");
	if (selection & 32)
		query.connection = PPortQuery::kConnected;
	std::deque<FNode*> work{node};
	while (!work.empty())
	{
		FNode* at = work.front();
		work.pop_front();
		if (!at || !at->isTypeOf("PDeviceNode", true))
			continue;
		PDevice* device = static_cast<PDeviceNode*>(at)->getDevice();
		if (!device)
			continue;
		for (std::vector<PPort*>* list : {&device->inputs, &device->outputs})
		{
			std::vector<PPort*> snapshot = *list;
			for (PPort* port : snapshot)
				if (query.matches(port))
					registry->makeAliasPort(port, true);
		}
		if ((selection & 128) && at->isTypeOf("VstCtrlEffect", true))
			continue;
		for (int32 i = 0; i < at->countChildren(); ++i)
			work.push_back(at->getChild(i));
	}
}

} // namespace Morvellan
