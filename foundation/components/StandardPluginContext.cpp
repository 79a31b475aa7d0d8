// The process-wide plug-in context and the interface provider.
#include "foundation/components/StandardPluginContext.h"

#include <algorithm>

namespace Morvellan {

namespace StandardPluginContext {

using Base::Thread::FGuard;

InterfaceContainer& getInterfaceContainer()
{
	// Made on first use from any thread; never destroyed, so late users at exit still find it.
	static InterfaceContainer* container = new InterfaceContainer;
	return *container;
}

void addInterface(FUnknown* unknown)
{
	getInterfaceContainer().addInterface(unknown);
}

void removeInterface(FUnknown* unknown)
{
	getInterfaceContainer().removeInterface(unknown);
}

void InterfaceContainer::addInterface(FUnknown* unknown)
{
	FGuard guard(lock);
	interfaces.push_back(unknown);
}

void InterfaceContainer::removeInterface(FUnknown* unknown)
{
	FGuard guard(lock);
	auto it = std::find(interfaces.begin(), interfaces.end(), unknown);
	if (it != interfaces.end())
		interfaces.erase(it);
}

int32 InterfaceContainer::countInterfaces()
{
	FGuard guard(lock);
	return static_cast<int32>(interfaces.size());
}

tresult InterfaceContainer::queryInterface(const TUID id, void** obj)
{
	if (!obj)
		return resultInvalidArgument;
	FGuard guard(lock);
	// An interface asked here may add or remove interfaces on this thread: walk a copy, and skip the ones
	// that were removed meanwhile (their owners may already have destroyed them).
	const std::vector<FUnknown*> snapshot = interfaces;
	for (FUnknown* candidate : snapshot)
	{
		if (std::find(interfaces.begin(), interfaces.end(), candidate) == interfaces.end())
			continue;
		if (candidate && candidate->queryInterface(id, obj) == resultOk)
			return resultOk;
	}
	*obj = nullptr;
	return resultNoInterface;
}

} // namespace StandardPluginContext

tresult InterfaceProvider::queryInterface(const TUID id, void** obj)
{
	for (auto& entry : entries)
		if (iidEqual(entry.first.toTUID(), id))
			return entry.second ? entry.second(id, obj) : resultNoInterface;
	if (defaultHandler)
		return defaultHandler(id, obj);
	return resultNoInterface;
}

bool InterfaceProvider::addHandler(const FUID& id, const Handler& handler)
{
	return addHandler(id, Handler(handler));
}

bool InterfaceProvider::addHandler(const FUID& id, Handler&& handler)
{
	for (auto& entry : entries)
		if (entry.first == id)
			return false;
	entries.emplace_back(id, std::move(handler));
	return true;
}

bool InterfaceProvider::removeHandler(const FUID& id)
{
	for (auto it = entries.begin(); it != entries.end(); ++it)
		if (it->first == id)
		{
			entries.erase(it);
			return true;
		}
	return false;
}

} // namespace Morvellan
