// The service manager: starting and stopping service components.
#include "foundation/components/FServiceManager.h"

#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/PluginInterfaces.h"
#include "foundation/components/StandardPluginContext.h"

#include <algorithm>

namespace Morvellan {

FServiceManager* gServiceManager = nullptr;

FServiceManager::Service::Service(IPluginBase* base, FUnknown* instance, const FUID& id)
    : pluginBase(base), object(instance), classId(id)
{
}

FServiceManager::Service::~Service()
{
	if (pluginBase)
	{
		pluginBase->terminate();
		pluginBase->release();
	}
	if (object)
		object->release();
}

FServiceManager::FServiceManager(bool defaultCategory)
{
	if (defaultCategory)
		categories.emplace_back("Service", &StandardPluginContext::getInterfaceContainer());
}

FServiceManager::FServiceManager(const FServiceManager& other)
    : CmObject(other), categories(other.categories), services(other.services), listeners(other.listeners)
{
	for (Service* service : services)
		service->addRef();
}

FServiceManager::~FServiceManager()
{
	stopAll();
}

void FServiceManager::createGlobal(bool defaultCategory)
{
	if (!gServiceManager)
		gServiceManager = new FServiceManager(defaultCategory);
}

void FServiceManager::releaseGlobal()
{
	if (gServiceManager)
	{
		gServiceManager->release();
		gServiceManager = nullptr;
	}
}

void FServiceManager::addListener(Listener* listener)
{
	listeners.push_back(listener);
}

void FServiceManager::removeListener(Listener* listener)
{
	auto it = std::find(listeners.begin(), listeners.end(), listener);
	if (it != listeners.end())
		listeners.erase(it);
}

void FServiceManager::addCategory(const char8* category, FUnknown* context)
{
	const std::string name = category ? category : "";
	for (auto& entry : categories)
		if (entry.first == name)
		{
			if (context)
				entry.second = context;
			return;
		}
	categories.emplace_back(name, context ? context : &StandardPluginContext::getInterfaceContainer());
}

bool FServiceManager::startService(FComponentDescription* description, FUnknown* context)
{
	if (!description)
		return false;
	FUnknown* instance = description->createInstance(nullptr);
	if (!instance)
		return false;
	void* face = nullptr;
	if (instance->queryInterface(IPluginBase::iid.toTUID(), &face) != resultOk || !face)
	{
		instance->release();
		return false;
	}
	auto* base = static_cast<IPluginBase*>(face);
	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->serviceStarting(description, instance);
	const tresult result = base->initialize(context);
	if (result == resultOk)
	{
		services.push_back(new Service(base, instance, description->getClassID()));
		for (Listener* listener : std::vector<Listener*>(listeners))
			listener->serviceStarted(description, instance);
		return true;
	}
	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->serviceFailed(description, result, instance);
	base->terminate();
	base->release();
	instance->release();
	return false;
}

int32 FServiceManager::startAll()
{
	FComponentRegistry* registry = gComponentRegistry;
	if (!registry)
		return 0;
	int32 count = 0;
	for (const auto& entry : std::vector<std::pair<std::string, FUnknown*>>(categories))
	{
		FComponentRegistry::DescriptionList list;
		registry->getComponents(entry.first.c_str(), list);
		for (FComponentDescription* description : list)
		{
			if (!description->isAvailable())
				continue;
			if (startService(description, entry.second))
				++count;
			else
				description->available = false;
		}
	}
	return count;
}

bool FServiceManager::stopAll()
{
	while (!services.empty())
	{
		Service* service = services.back();
		services.pop_back();
		service->release();
	}
	return true;
}

bool FServiceManager::startServiceByID(const FUID& classId)
{
	if (getService(classId))
		return false;
	for (Service* service : services)
		if (service->classId == classId)
			return false;
	FComponentRegistry* registry = gComponentRegistry;
	FComponentDescription* description = registry ? registry->findComponent(classId) : nullptr;
	if (!description)
		return false;
	for (const auto& entry : std::vector<std::pair<std::string, FUnknown*>>(categories))
		if (entry.first == description->getCategory() && startService(description, entry.second))
			return true;
	return false;
}

bool FServiceManager::stopServiceByID(const FUID& classId)
{
	auto it = std::find_if(services.begin(), services.end(), [&](Service* s) { return s->classId == classId; });
	if (it == services.end())
		return false;
	Service* service = *it;
	if (service->pluginBase)
	{
		if (service->pluginBase->terminate() != resultOk)
			return false;
		service->pluginBase->release();
		service->pluginBase = nullptr;
	}
	services.erase(it);
	service->release();
	return true;
}

IPluginBase* FServiceManager::getService(const FUID& classId) const
{
	for (Service* service : services)
		if (service->classId == classId)
			return service->pluginBase;
	return nullptr;
}

void FServiceManager::saveAvailability()
{
	if (FComponentRegistry* registry = gComponentRegistry)
		for (const auto& entry : categories)
			registry->saveAvailability(entry.first.c_str());
}

} // namespace Morvellan
