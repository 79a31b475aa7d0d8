#include "devices/ports/PPortDescriptor.h"

#include "devices/nodes/PDeviceTree.h"
#include "devices/ports/PAliasPort.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/text/String.h"

#include <algorithm>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(PPortDescriptor, CmObject, 0)

namespace {

bool readText(FAttributes& attributes, const char8* key, std::string& out)
{
	String text;
	if (!attributes.getString(key, text))
		return false;
	out = text.narrowText();
	return true;
}

void forEachPiece(const std::string& list, const std::function<bool(const std::string&)>& visit)
{
	size_t at = 0;
	while (at <= list.size())
	{
		size_t bar = list.find('|', at);
		std::string piece = list.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
		size_t begin = piece.find_first_not_of(" \t");
		size_t end = piece.find_last_not_of(" \t");
		piece = begin == std::string::npos ? std::string() : piece.substr(begin, end - begin + 1);
		if (!piece.empty() && visit(piece))
			return;
		if (bar == std::string::npos)
			break;
		at = bar + 1;
	}
}

} // namespace

bool PPortDescriptor::storeAttributes(FAttributes& attributes)
{
	if (!PPortID::isValid(id))
		return false;
	attributes.setString8("ID", id.c_str());
	const std::pair<const char8*, const std::string*> fields[] = {{"Type", &type},
	                                                                {"Subtype", &subtype},
	                                                                {"SysName", &systemName},
	                                                                {"UserName", &userName},
	                                                                {"Role", &role}};
	for (const auto& [key, value] : fields)
		if (!value->empty())
			attributes.setString8(key, value->c_str());
	return true;
}

bool PPortDescriptor::restoreAttributes(FAttributes& attributes)
{
	if (!readText(attributes, "ID", id))
		return false;
	readText(attributes, "Type", type);
	readText(attributes, "Subtype", subtype);
	readText(attributes, "SysName", systemName);
	readText(attributes, "UserName", userName);
	readText(attributes, "Role", role);
	return true;
}

IAudioPort* PPortDescriptor::getAudioPortInterface(const PPort* port)
{
	return port ? dynamic_cast<IAudioPort*>(const_cast<PPort*>(port)) : nullptr;
}

void PPortDescriptor::fillFromPort(const PPort* port)
{
	if (!port)
		return;
	std::string device;
	port->getDeviceName(device);
	PPortID::set(id, device.c_str(), port->getName().c_str(), port->isOutput());
	std::string system = port->getSystemName();
	systemName = system != port->getName() ? system : std::string();
	userName = port->getUserName();
	type = port->getType() ? port->getType() : "";
	subtype = port->getSubtype() ? port->getSubtype() : "";
	if (subtype == "alias")
		if (auto* alias = dynamic_cast<const PAliasPort*>(port))
			subtype = alias->getMissingSubtype();
	IAudioPort* audio = getAudioPortInterface(port);
	role = audio && audio->getRoleName() ? audio->getRoleName() : "";
}

bool PPortDescriptor::fillFromReference(const PDeviceReference& reference, const char8* typeName, bool isOutput)
{
	if (reference.kind != PDeviceReference::kTwoNames)
		return false;
	PPortID::set(id, reference.name.c_str(), reference.secondName.c_str(), isOutput);
	type = typeName ? typeName : "";
	subtype.clear();
	systemName.clear();
	userName.clear();
	return true;
}

bool PPortDescriptor::matches(const PPort* port, bool relaxed) const
{
	if (!port || !PPortID::isValid(id))
		return false;
	if (port->isOutput() != PPortID::isSystemInput(id))
		return false;
	if (type.empty() || !port->matchesType(type.c_str()))
		return false;
	if (!subtype.empty())
	{
		if (auto* alias = dynamic_cast<const PAliasPort*>(port))
		{
			if (alias->getMissingSubtype() != subtype)
				return false;
		}
		else if (!port->matchesSubtype(subtype.c_str()))
			return false;
	}
	std::string portPart;
	if (PPortID::getPortPart(id, portPart))
		if (port->getName() == portPart || port->getSystemName() == portPart)
			return true;
	if (!userName.empty() && port->getUserName() == userName)
		return true;
	if (!systemName.empty() && port->getSystemName() == systemName)
		return true;
	if (!relaxed || type != "audio" || role.empty())
		return false;
	std::string devicePart, portDevice;
	if (PPortID::getDevicePart(id, devicePart) && port->getDeviceName(portDevice) && devicePart == portDevice)
		return false;
	IAudioPort* audio = getAudioPortInterface(port);
	return audio && audio->getRoleName() && role == audio->getRoleName();
}

PPortQuery& PPortQuery::addBackend(const char8* name)
{
	if (!backends.empty())
		backends += '|';
	backends += name ? name : "";
	return *this;
}

PPortQuery& PPortQuery::excludeBackend(const char8* name)
{
	if (!excludedBackends.empty())
		excludedBackends += '|';
	excludedBackends += name ? name : "";
	return *this;
}

bool PPortQuery::matches(PPort* port) const
{
	if (!port || port->hasFlag(PPort::kExcluded))
		return false;
	if (filter)
	{
		int32 verdict = filter(port);
		if (verdict == 0)
			return false;
		if (verdict == 1)
			return true;
	}
	if (visibility != kAnyVisibility && port->isVisible() != (visibility == kVisible))
		return false;
	switch (connection)
	{
	case kConnected:
		if (!port->isConnected())
			return false;
		break;
	case kUnconnected:
		if (port->isConnected())
			return false;
		break;
	case kFirstNotExclusive:
		if (PPort::isFirstConnectionExclusive(port))
			return false;
		break;
	default:
		break;
	}
	if (direction != kBothDirections && port->isOutput() != (direction == kOutputs))
		return false;
	if (!type.empty() && !port->matchesType(type.c_str()))
		return false;
	bool excluded = false;
	forEachPiece(excludedBackends, [&](const std::string& piece) { return excluded = port->matchesSubtype(piece.c_str()); });
	if (excluded)
		return false;
	if (!backends.empty())
	{
		bool accepted = false;
		forEachPiece(backends, [&](const std::string& piece) { return accepted = port->matchesSubtype(piece.c_str()); });
		if (!accepted)
			return false;
	}
	if (device && port->getOwner() != device)
		return false;
	return std::find(excludedPorts.begin(), excludedPorts.end(), port) == excludedPorts.end();
}

} // namespace Morvellan
