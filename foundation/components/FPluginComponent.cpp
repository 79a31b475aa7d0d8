// Plug-in components: instances made through the module's factory, kept in use while they live.
#include "foundation/components/FPluginComponent.h"

#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/FModule.h"
#include "foundation/components/PluginInterfaces.h"
#include "foundation/path/FNPath.h"

#include <algorithm>
#include <cstring>

namespace Morvellan {

namespace {

std::string boundedText(const char8* text, std::size_t capacity)
{
	std::size_t length = 0;
	while (length < capacity && text[length])
		++length;
	return std::string(text, length);
}

bool answers(FUnknown* object, const FUID& id)
{
	void* face = nullptr;
	if (object->queryInterface(id.toTUID(), &face) != resultOk || !face)
		return false;
	static_cast<FUnknown*>(face)->release();
	return true;
}

} // namespace

FPluginComponent::FPluginComponent(FModule* owner, const PClassInfoW& info, const char16* modulePathText,
                                   uint32 architectureFlags, const char16* snapshotText,
                                   std::vector<FUID>* compatible)
    : FComponentDescription("", static_cast<const char16*>(nullptr), nullptr, 0x7FFFFFFF, nullptr), module(owner)
{
	architectures = architectureFlags;
	setFromClassInfo(info);
	cardinality = info.cardinality == 1 ? 1 : 0x7FFFFFFF;
	std::size_t length = 0;
	while (length < 64 && info.vendor[length])
		++length;
	vendor.assign(info.vendor, length);
	const PFactoryInfo* factoryInfo = module ? &module->getFactoryInfo() : nullptr;
	if (vendor.empty() && factoryInfo)
		vendor = utf16FromUtf8(boundedText(factoryInfo->vendor, sizeof factoryInfo->vendor).c_str());
	if (!vendor.empty() && factoryInfo)
	{
		vendorUrl = boundedText(factoryInfo->url, sizeof factoryInfo->url);
		vendorEmail = boundedText(factoryInfo->email, sizeof factoryInfo->email);
	}
	if (modulePathText && *modulePathText)
		ownModulePath = new FNPath(utf8FromUtf16(modulePathText));
	if (snapshotText && *snapshotText)
		snapshotPath = new FNPath(utf8FromUtf16(snapshotText));
	if (compatible)
	{
		compatibleIds = std::move(*compatible);
		compatible->clear();
	}
}

FPluginComponent::FPluginComponent(const FPluginComponent& other)
    : FComponentDescription(other), module(other.module), ownModulePath(other.ownModulePath),
      snapshotPath(other.snapshotPath), vendor(other.vendor), vendorUrl(other.vendorUrl),
      vendorEmail(other.vendorEmail), rawInstances(other.rawInstances), compatibleIds(other.compatibleIds)
{
	if (ownModulePath)
		ownModulePath->addRef();
	if (snapshotPath)
		snapshotPath->addRef();
}

FPluginComponent::~FPluginComponent()
{
	if (ownModulePath)
		ownModulePath->release();
	if (snapshotPath)
		snapshotPath->release();
}

const FPath* FPluginComponent::getModulePath() const
{
	if (ownModulePath)
		return ownModulePath;
	return module ? module->getPath() : nullptr;
}

std::u16string FPluginComponent::getModuleName() const
{
	const FPath* path = getModulePath();
	if (!path)
		return {};
	String text = path->getName();
	return std::u16string(text.wideText());
}

FPath* FPluginComponent::getSnapshotPath() const
{
	if (snapshotPath)
		snapshotPath->addRef();
	return snapshotPath;
}

bool FPluginComponent::isModuleNotDiscardable() const
{
	return module && (module->getFactoryInfo().flags & PFactoryInfo::kComponentNonDiscardable) != 0;
}

FUnknown* FPluginComponent::createBare()
{
	if (!module)
		return nullptr;
	IPluginFactory* factory = module->getFactory(true);
	if (!factory)
		return nullptr;
	module->addUse();
	void* object = nullptr;
	if (factory->createInstance(classId.toTUID(), FUnknown::iid.toTUID(), &object) != resultOk || !object)
	{
		module->releaseUse();
		return nullptr;
	}
	return static_cast<FUnknown*>(object);
}

FUnknown* FPluginComponent::createInstance(FUnknown* context)
{
	FUnknown* object = createBare();
	if (!object)
		return nullptr;
	auto* wrapper = new CmDelegatingUnknown(object, module);
	object->release();
	bool applied = false;
	for (FPluginWrapper* entry : FComponentRegistry::getWrappers())
	{
		bool applies = !entry->category.empty() ? entry->category == category
		                                        : (entry->interfaceId.isValid() && answers(object, entry->interfaceId));
		if (!applies || !entry->wrap)
			continue;
		if (FUnknown* result = entry->wrap(wrapper, this, context))
		{
			available = true;
			return result;
		}
		applied = true;
	}
	if (applied)
	{
		wrapper->release();
		return nullptr;
	}
	available = true;
	return static_cast<CmObject*>(wrapper);
}

FUnknown* FPluginComponent::createObject(bool wrapped)
{
	FUnknown* object = createBare();
	if (!object)
		return nullptr;
	if (wrapped)
	{
		auto* wrapper = new CmDelegatingUnknown(object, module);
		object->release();
		return static_cast<CmObject*>(wrapper);
	}
	rawInstances.push_back(object);
	return object;
}

bool FPluginComponent::takeRawInstance(FUnknown* object)
{
	auto it = std::find(rawInstances.begin(), rawInstances.end(), object);
	if (it == rawInstances.end())
		return false;
	rawInstances.erase(it);
	return true;
}

} // namespace Morvellan
