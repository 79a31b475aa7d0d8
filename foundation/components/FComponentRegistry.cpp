// The component registry: categories, lookup, creation, availability, listeners and wrappers.
#include "foundation/components/FComponentRegistry.h"

#include "foundation/base/objects/ComponentFactory.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/components/FModule.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FPath.h"

#include <algorithm>
#include <cstdio>

namespace Morvellan {

FComponentRegistry* gComponentRegistry = nullptr;

namespace {

std::vector<FPluginWrapper*>& wrapperList()
{
	// Never destroyed: instances may be made while other static objects end.
	static auto* list = new std::vector<FPluginWrapper*>;
	return *list;
}

std::string availabilityGroup(const std::string& category)
{
	char8 buffer[512];
	std::snprintf(buffer, sizeof buffer, "Components\\Category %s\\Available", category.c_str());
	return buffer;
}

const char8* orEmpty(const char8* text)
{
	return text ? text : "";
}

bool equalNoCase(const std::u16string& a, const char8* b)
{
	return ConstString(a.c_str()).compare(ConstString(orEmpty(b)), 1) == 0;
}

FUnknown* createFactoryInterface()
{
	if (!gComponentRegistry)
		return nullptr;
	return static_cast<IComponentFactory*>(gComponentRegistry);
}

MetaClass factoryInterfaceRecord(nullptr, &createFactoryInterface,
                                 reinterpret_cast<const char8*>(IComponentFactory::iid.toTUID()), nullptr, 0);

bool registerModuleFileType()
{
	if (gComponentRegistry)
		FFileType::registerFileType(const_cast<FFileType*>(&gComponentRegistry->getModuleFileType()));
	return true;
}

OneTimeProcedure moduleFileTypeProcedure(true, &registerModuleFileType, "FComponentRegistry", 0);

// Lower libraries make components by class id through the base library's install point; the
// registry serves them from the moment it exists.
class RegistryComponentFactory : public IComponentMaker
{
public:
	FObject* createObjectByID(const FUID& classId) override { return FComponentRegistry::createObjectByID(classId); }
	int32 countComponents(const char8* category) override;
	FObject* createObjectAt(const char8* category, int32 index) override;
};

RegistryComponentFactory registryComponentFactory;

FComponentRegistry& processRegistry()
{
	static FComponentRegistry registry;
	return registry;
}

// Made during static initialisation; the first user made it earlier when that came first.
[[maybe_unused]] FComponentRegistry* const builtAtStart = &processRegistry();

} // namespace

FComponentRegistry::FComponentRegistry() : FModuleManager("Components")
{
	gComponentRegistry = this;
	ComponentFactory::install(&registryComponentFactory);
}

FComponentRegistry::~FComponentRegistry()
{
	for (auto& entry : categories)
		for (FComponentDescription* description : entry.second)
			description->release();
	categories.clear();
	for (FPath* path : failedModules)
		path->release();
	if (gComponentRegistry == this)
	{
		gComponentRegistry = nullptr;
		ComponentFactory::install(nullptr);
	}
}

FComponentRegistry* FComponentRegistry::instance()
{
	return &processRegistry();
}

FObject* FComponentRegistry::createObjectByID(const FUID& classId)
{
	FComponentRegistry* registry = gComponentRegistry ? gComponentRegistry : instance();
	FUnknown* made = registry->createObjectByID(classId, false);
	if (!made)
		return nullptr;
	FObject* object = FObject::objectFromUnknown(made);
	if (!object)
		registry->releaseInstance(made);
	return object;
}

int32 RegistryComponentFactory::countComponents(const char8* category)
{
	FComponentRegistry* registry = gComponentRegistry ? gComponentRegistry : FComponentRegistry::instance();
	return static_cast<int32>(registry->countComponents(category));
}

FObject* RegistryComponentFactory::createObjectAt(const char8* category, int32 index)
{
	FComponentRegistry* registry = gComponentRegistry ? gComponentRegistry : FComponentRegistry::instance();
	FUnknown* made = registry->createInstanceAt(nullptr, category, index);
	if (!made)
		return nullptr;
	FObject* object = FObject::objectFromUnknown(made);
	if (!object)
		registry->releaseInstance(made);
	return object;
}

tresult FComponentRegistry::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IComponentFactory::iid.toTUID()))
	{
		*obj = static_cast<IComponentFactory*>(this);
		return resultOk;
	}
	return FModuleManager::queryInterface(id, obj);
}

// Registration ---------------------------------------------------------------------------------------

bool FComponentRegistry::registerComponent(const char8* category, const char8* name, int32 cardinality,
                                           FComponentDescription::CreateFunction create, const char8* classId)
{
	return registerDescription(new FComponentDescription(category, name, create, cardinality, classId));
}

bool FComponentRegistry::registerComponent(const char8* category, const char16* name, int32 cardinality,
                                           FComponentDescription::CreateFunction create, const char8* classId)
{
	return registerDescription(new FComponentDescription(category, name, create, cardinality, classId));
}

bool FComponentRegistry::registerCompiledInComponent(int32 cardinality, const char8* name, const char8* category,
                                                     const char8* classId,
                                                     FCompiledInComponentDescription::CreateObjectFunction create,
                                                     void* userData)
{
	return registerDescription(new FCompiledInComponentDescription(cardinality, name, category, classId, create, userData));
}

bool FComponentRegistry::registerCompiledInComponent(const PClassInfoW& info,
                                                     FCompiledInComponentDescription::CreateObjectFunction create,
                                                     FCompiledInComponentDescription::DestroyHook destroy,
                                                     void* userData)
{
	return registerDescription(new FCompiledInComponentDescription(info, create, destroy, userData));
}

bool FComponentRegistry::registerDescription(FComponentDescription* description)
{
	if (!description)
		return false;
	const std::string group = availabilityGroup(description->getCategory());
	const std::string key = classIdText(description->getClassID());
	// Components registered by static initialisers may come before the settings pool exists: they count as
	// available, as with an absent key.
	int32 value = 1;
	FDefaultPool* pool = FGlobalDefaultPool::instance();
	if (!pool || !pool->getInt(group.c_str(), key.c_str(), value))
		value = 1;
	description->available = value != 0;
	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->componentAdded(description);
	postDeferredChange(1);
	auto found = categories.find(description->getCategory());
	if (found == categories.end())
	{
		addCategory(description->getCategory().c_str(), {});
		found = categories.find(description->getCategory());
	}
	// Kept sorted by inserting at the name's upper bound: no re-sort per insert, which grows quadratic
	// with thousands of plug-in classes.
	DescriptionList& list = found->second;
	auto at = std::upper_bound(list.begin(), list.end(), description,
	                           [](FComponentDescription* a, FComponentDescription* b) { return a->getName() < b->getName(); });
	list.insert(at, description);
	return true;
}

void FComponentRegistry::unregisterComponent(const FUID& classId)
{
	FComponentDescription* description = findComponent(classId);
	if (!description)
		return;
	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->componentRemoved(description);
	auto found = categories.find(description->getCategory());
	if (found != categories.end())
	{
		auto it = std::find(found->second.begin(), found->second.end(), description);
		if (it != found->second.end())
		{
			found->second.erase(it);
			description->release();
		}
	}
	postDeferredChange(1);
}

bool FComponentRegistry::addCategory(const char8* category, const DescriptionList& list)
{
	auto [it, inserted] = categories.try_emplace(orEmpty(category), list);
	if (!inserted)
	{
		for (FComponentDescription* description : it->second)
			description->release();
		it->second = list;
	}
	return inserted;
}

// Lookup ---------------------------------------------------------------------------------------------

const FComponentRegistry::DescriptionList* FComponentRegistry::listOf(const char8* category) const
{
	auto found = categories.find(orEmpty(category));
	return found == categories.end() ? nullptr : &found->second;
}

uint32 FComponentRegistry::countComponents(const char8* category)
{
	findModules();
	const DescriptionList* list = listOf(category);
	return list ? static_cast<uint32>(list->size()) : 0;
}

int32 FComponentRegistry::getComponents(const char8* category, DescriptionList& result) const
{
	if (const DescriptionList* list = listOf(category))
		result.insert(result.end(), list->begin(), list->end());
	return static_cast<int32>(result.size());
}

FComponentDescription* FComponentRegistry::getComponent(const char8* category, int32 index) const
{
	const DescriptionList* list = listOf(category);
	if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size())
		return nullptr;
	return (*list)[static_cast<std::size_t>(index)];
}

const char8* FComponentRegistry::getComponentName(const char8* category, int32 index)
{
	FComponentDescription* description = getComponent(category, index);
	if (!description)
		return nullptr;
	nameBuffer = description->getNameUtf8();
	return nameBuffer.c_str();
}

int32 FComponentRegistry::getComponentCardinality(const char8* category, int32 index) const
{
	FComponentDescription* description = getComponent(category, index);
	return description ? description->getCardinality() : 1;
}

FComponentDescription* FComponentRegistry::findComponentByName(const char8* category, const char8* name) const
{
	if (const DescriptionList* list = listOf(category))
		for (FComponentDescription* description : *list)
			if (equalNoCase(description->getName(), name))
				return description;
	return nullptr;
}

FComponentDescription* FComponentRegistry::findComponent(const FUID& classId, const char8* category) const
{
	if (category)
	{
		if (const DescriptionList* list = listOf(category))
			for (FComponentDescription* description : *list)
				if (description->getClassID() == classId)
					return description;
		return nullptr;
	}
	for (const auto& entry : categories)
		for (FComponentDescription* description : entry.second)
			if (description->getClassID() == classId)
				return description;
	return nullptr;
}

FComponentDescription* FComponentRegistry::findComponentByID(const char8* category, int32 uniqueId) const
{
	if (const DescriptionList* list = listOf(category))
		for (FComponentDescription* description : *list)
			if (description->peekUniqueID() == uniqueId)
				return description;
	return nullptr;
}

FComponentDescription* FComponentRegistry::findComponentFor(FObject* object, const char8* category) const
{
	const DescriptionList* list = listOf(category);
	if (!object || !list)
		return nullptr;
	for (FComponentDescription* description : *list)
		if (object->isA(description->getNameUtf8().c_str()))
			return description;
	for (FComponentDescription* description : *list)
		if (object->isTypeOf(description->getNameUtf8().c_str(), true))
			return description;
	return nullptr;
}

FComponentRegistry::DescriptionList FComponentRegistry::findCompatibleComponents(const char8* category,
                                                                                const FUID& classId) const
{
	DescriptionList result;
	if (const DescriptionList* list = listOf(category))
		for (FComponentDescription* description : *list)
			if (const std::vector<FUID>* ids = description->getCompatibleClassIDs())
				if (std::find(ids->begin(), ids->end(), classId) != ids->end())
					result.push_back(description);
	return result;
}

bool FComponentRegistry::isComponentAvailable(const FUID& classId) const
{
	FComponentDescription* description = findComponent(classId);
	return description && description->isAvailable();
}

const char8* FComponentRegistry::getComponentNameByID(const FUID& classId)
{
	FComponentDescription* description = findComponent(classId);
	if (!description)
		return nullptr;
	nameBuffer = description->getNameUtf8();
	return nameBuffer.c_str();
}

// Creation -------------------------------------------------------------------------------------------

FUnknown* FComponentRegistry::createInstance(FUnknown* context, const char8* category, const char8* name)
{
	FComponentDescription* description = findComponentByName(category, name);
	return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::createInstanceAt(FUnknown* context, const char8* category, int32 index)
{
	FComponentDescription* description = getComponent(category, index);
	return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::createInstanceByID(FUnknown* context, const FUID& classId)
{
	FComponentDescription* description = findComponent(classId);
	return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::createInstanceFor(FObject* object, const char8* category)
{
	FComponentDescription* description = findComponentFor(object, category);
	return description ? description->createInstance(object) : nullptr;
}

FUnknown* FComponentRegistry::createObjectByID(const FUID& classId, bool wrapped)
{
	FComponentDescription* description = findComponent(classId);
	return description ? description->createObject(wrapped) : nullptr;
}

namespace {

FUnknown* keepTyped(FUnknown* made, const char8* typeName)
{
	if (!made)
		return nullptr;
	FObject* object = FObject::objectFromUnknown(made);
	if (object && object->isTypeOf(typeName, true))
		return made;
	made->release();
	return nullptr;
}

} // namespace

FUnknown* FComponentRegistry::createTypedInstance(const char8* typeName, FUnknown* context, const char8* category,
                                                  const char8* name)
{
	return keepTyped(createInstance(context, category, name), typeName);
}

FUnknown* FComponentRegistry::createTypedInstanceAt(const char8* typeName, FUnknown* context, const char8* category,
                                                    int32 index)
{
	return keepTyped(createInstanceAt(context, category, index), typeName);
}

FUnknown* FComponentRegistry::createTypedInstanceByID(const char8* typeName, FUnknown* context, const FUID& classId)
{
	return keepTyped(createInstanceByID(context, classId), typeName);
}

FUnknown* FComponentRegistry::createInstance(const char8* category, const char8* name)
{
	FComponentDescription* description = nullptr;
	if (category && std::string(category) == "UID")
	{
		FUID id;
		if (!name || std::char_traits<char8>::length(name) != 32 || !id.fromString(name))
			return nullptr;
		description = findComponent(id);
	}
	else
		description = findComponentByName(category, name);
	return description ? description->createObject(false) : nullptr;
}

tresult FComponentRegistry::releaseInstance(FUnknown* object)
{
	if (!object)
		return resultInvalidArgument;
	void* identity = nullptr;
	if (object->queryInterface(FUnknown::iid.toTUID(), &identity) == resultOk && identity)
	{
		static_cast<FUnknown*>(identity)->release();
		for (auto& entry : categories)
			for (FComponentDescription* description : entry.second)
				if (description->isTypeOf("FPluginComponent", true))
				{
					auto* component = static_cast<FPluginComponent*>(description);
					if (component->takeRawInstance(object))
					{
						object->release();
						return component->getModule() ? component->getModule()->releaseUse() : resultOk;
					}
				}
	}
	return static_cast<tresult>(object->release());
}

// Availability, listeners, wrappers ------------------------------------------------------------------

void FComponentRegistry::saveAvailability(const char8* category)
{
	const DescriptionList* list = listOf(category);
	if (!list)
		return;
	const std::string group = availabilityGroup(orEmpty(category));
	FDefaultPool* pool = FGlobalDefaultPool::instance();
	if (!pool)
		return;
	for (FComponentDescription* description : *list)
		pool->setInt(group.c_str(), classIdText(description->getClassID()).c_str(),
		                                       description->isAvailable() ? 1 : 0);
}

void FComponentRegistry::addListener(Listener* listener)
{
	listeners.push_back(listener);
}

void FComponentRegistry::removeListener(Listener* listener)
{
	auto it = std::find(listeners.begin(), listeners.end(), listener);
	if (it != listeners.end())
		listeners.erase(it);
}

void FComponentRegistry::addInitHook(InitHook* hook)
{
	initHooks.push_back(hook);
}

void FComponentRegistry::removeInitHook(InitHook* hook)
{
	auto it = std::find(initHooks.begin(), initHooks.end(), hook);
	if (it != initHooks.end())
		initHooks.erase(it);
}

void FComponentRegistry::registerWrapper(const char8* category, FPluginWrapper::WrapFunction wrap)
{
	wrapperList().push_back(new FPluginWrapper(category, FUID(), wrap));
}

void FComponentRegistry::registerWrapper(const FUID& interfaceId, FPluginWrapper::WrapFunction wrap)
{
	wrapperList().push_back(new FPluginWrapper(nullptr, interfaceId, wrap));
}

const std::vector<FPluginWrapper*>& FComponentRegistry::getWrappers()
{
	return wrapperList();
}

FUnknown* FComponentRegistry::createWrapped(FUnknown* object)
{
	if (!object)
		return nullptr;
	for (FPluginWrapper* wrapper : wrapperList())
	{
		if (!wrapper->interfaceId.isValid())
			continue;
		void* face = nullptr;
		if (object->queryInterface(wrapper->interfaceId.toTUID(), &face) != resultOk || !face)
			continue;
		static_cast<FUnknown*>(face)->release();
		auto* temporary = new CmDelegatingUnknown(object, nullptr);
		FUnknown* result = wrapper->wrap ? wrapper->wrap(temporary, nullptr, nullptr) : nullptr;
		temporary->release();
		return result;
	}
	return nullptr;
}

bool FComponentRegistry::setModuleNotDiscardable(const FUID& classId, bool state)
{
	FComponentDescription* description = findComponent(classId);
	if (!description || !description->isTypeOf("FPluginComponent", true))
		return false;
	FModule* module = static_cast<FPluginComponent*>(description)->getModule();
	if (!module)
		return false;
	module->setNotDiscardable(state);
	return true;
}

void FComponentRegistry::removeAllModules()
{
	for (auto& entry : categories)
		for (FComponentDescription* description : entry.second)
			description->release();
	categories.clear();
	FModuleManager::removeAllModules();
}

} // namespace Morvellan
