#include "devices/ports/PAliasPort.h"

#include "devices/ports/PPortRegistry.h"

namespace Morvellan {

MetaClass PAliasPort::metaClassRecord("PAliasPort", nullptr, nullptr, &PPort::metaClassRecord, 0);

PAliasPort::PAliasPort(PPortDescriptor* d) : PPort(nullptr, nullptr), descriptor(d)
{
	descriptor->addRef();
	std::string portPart;
	PPortID::getPortPart(descriptor->id, portPart);
	name = portPart;
	userName = descriptor->userName;
	setFlag(kMultiConnection, true);
	setFlag(kInput, !PPortID::isSystemInput(descriptor->id));
}

PAliasPort::PAliasPort(const PAliasPort& other) : PPort(other), IAudioPort(), descriptor(other.descriptor)
{
	descriptor->addRef();
}

PAliasPort::~PAliasPort()
{
	descriptor->release();
}

bool PAliasPort::getID(std::string& out) const
{
	if (PPortID::isValid(descriptor->id))
	{
		out = descriptor->id;
		return true;
	}
	return PPort::getID(out);
}

bool PAliasPort::getDeviceName(std::string& out) const
{
	out.clear();
	PPortID::getDevicePart(descriptor->id, out);
	return !out.empty();
}

std::string PAliasPort::getSystemName() const
{
	return descriptor->systemName.empty() ? name : descriptor->systemName;
}

std::string PAliasPort::getDisplayName() const
{
	return "Missing: " + (userName.empty() ? name : userName);
}

bool PAliasPort::removeConnection(PPort* other)
{
	bool removed = PPort::removeConnection(other);
	if (removed && getConnectionCount() == 0)
		if (PPortRegistry* registry = PPortRegistry::instance())
			registry->checkAliasPortLater(this);
	return removed;
}

} // namespace Morvellan
