// The pool of defaults groups: lookup with versions and removed names, typed access by group
// name, the attribute tree of all groups, auto-savers, and moving groups between pools.
#include "foundation/defaults/FDefaultPool.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/defaults/FDefaults.h"

#include <algorithm>

namespace Morvellan {

namespace {

constexpr const char8* kEntriesAttribute = "Entries";
constexpr const char8* kAutoSaversAttribute = "AutoSavers";

FUnknown* createPool()
{
	return static_cast<FObject*>(new FDefaultPool);
}

bool isPoolInterface(const TUID id)
{
	return iidEqual(id, IDefaultPool::iid.toTUID()) || iidEqual(id, IDefaultPool2::iid.toTUID()) ||
	       iidEqual(id, IDefaultPool3::iid.toTUID());
}

} // namespace

MetaClass FDefaultPool::metaClassRecord("FDefaultPool", &createPool, nullptr, &CmObject::metaClassRecord, 0);

FDefaultPool::Permission FDefaultPool::loadPermission = nullptr;
FDefaultPool::Permission FDefaultPool::savePermission = nullptr;

FDefaultPool::FDefaultPool(const FDefaultPool& other)
: CmObject(other),
  IDefaultPool3(),
  groups(other.groups),
  autoSavers(other.autoSavers),
  removedNames(other.removedNames),
  loadedAutoSaverAttributes(other.loadedAutoSaverAttributes),
  closed(other.closed),
  loadBlocked(other.loadBlocked)
{
	for (auto& [name, group] : groups)
		group->addRef();
	if (loadedAutoSaverAttributes)
		loadedAutoSaverAttributes->addRef();
}

FDefaultPool::~FDefaultPool()
{
	releaseGroups();
	setLoadedAutoSaverAttributes(nullptr);
}

tresult FDefaultPool::queryInterface(const TUID id, void** obj)
{
	if (obj && isPoolInterface(id))
	{
		addRef();
		*obj = static_cast<IDefaultPool3*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

// ---- groups

void FDefaultPool::releaseGroups()
{
	GroupMap released;
	released.swap(groups);
	for (auto& [name, group] : released)
		group->release();
}

void FDefaultPool::insertGroup(const std::string& name, FDefaults* group)
{
	auto [position, inserted] = groups.emplace(name, group);
	if (!inserted)
	{
		position->second->release();
		position->second = group;
	}
}

FDefaults* FDefaultPool::getDefaults(const char8* name, int32 version, bool create)
{
	if (!name || closed || !*name)
		return nullptr;
	std::string key(name);
	auto found = groups.find(key);
	if (found != groups.end())
	{
		if (found->second->getVersion() == version)
			return found->second;
		// The layout changed: the old values mean nothing to the new version.
		found->second->release();
		groups.erase(found);
	}
	else if (!loadBlocked)
	{
		bool removed = std::any_of(removedNames.begin(), removedNames.end(),
		                           [&](const String& removedName) { return removedName.isEqual(name); });
		if (!removed)
		{
			if (FDefaults* loaded = loadDefaults(name))
			{
				if (loaded->getVersion() == version)
				{
					insertGroup(key, loaded);
					return loaded;
				}
				loaded->release();
			}
		}
	}

	if (!create)
		return nullptr;
	auto* group = new FDefaults(name, version);
	insertGroup(key, group);
	std::erase_if(removedNames, [&](const String& removedName) { return removedName.isEqual(name); });
	return group;
}

void FDefaultPool::removeDefaults(const char8* name)
{
	if (!name || !*name)
		return;
	auto found = groups.find(name);
	if (found != groups.end())
	{
		FDefaults* group = found->second;
		groups.erase(found);
		group->release();
	}
	removedNames.emplace_back(name);
}

FDefaults* FDefaultPool::loadDefaults(const char8*)
{
	return nullptr;
}

// ---- typed access

bool FDefaultPool::setInt(const char8* group, const char8* key, int32 value)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->setInt(key, value);
}

bool FDefaultPool::getInt(const char8* group, const char8* key, int32* value)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->getInt(key, value);
}

bool FDefaultPool::getInt(const char8* group, const char8* key, int32& value)
{
	return getInt(group, key, &value);
}

bool FDefaultPool::setInt64(const char8* group, const char8* key, int64 value)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->setInt64(key, value);
}

bool FDefaultPool::getInt64(const char8* group, const char8* key, int64& value)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->getInt64(key, &value);
}

bool FDefaultPool::setFloat(const char8* group, const char8* key, double value)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->setFloat(key, value);
}

bool FDefaultPool::getFloat(const char8* group, const char8* key, double* value)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->getFloat(key, value);
}

bool FDefaultPool::getFloat(const char8* group, const char8* key, double& value)
{
	return getFloat(group, key, &value);
}

bool FDefaultPool::setString(const char8* group, const char8* key, const char8* text)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->setString8(key, text);
}

const char8* FDefaultPool::getString(const char8* group, const char8* key)
{
	FDefaults* defaults = getDefaults(group);
	return defaults ? defaults->getString8(key) : nullptr;
}

bool FDefaultPool::setWideString(const char8* group, const char8* key, const char16* text)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->setWideString(key, text);
}

const char16* FDefaultPool::getWideString(const char8* group, const char8* key)
{
	FDefaults* defaults = getDefaults(group);
	return defaults ? defaults->getWideString(key) : nullptr;
}

bool FDefaultPool::setString16(const char8* group, const char8* key, const char16* text)
{
	FDefaults* defaults = getDefaults(group);
	return defaults && defaults->setString16(key, text);
}

const char16* FDefaultPool::getString16(const char8* group, const char8* key)
{
	FDefaults* defaults = getDefaults(group);
	return defaults ? defaults->getString16(key) : nullptr;
}

bool FDefaultPool::setObject(const char8* group, const char8* key, FUnknown* object)
{
	FDefaults* defaults = getDefaults(group);
	if (!defaults)
		return false;
	if (object)
	{
		void* face = nullptr;
		if (object->queryInterface(FObject::iid, &face) == resultOk && face)
		{
			auto* behind = static_cast<FObject*>(face);
			// Only the query's own reference goes; the caller's stays and passes to the group.
			if (behind->release() > 0 && behind->isTypeOf("CmObject", true))
				return defaults->setObject(key, static_cast<CmObject*>(behind));
		}
	}
	return defaults->setInterface(key, object);
}

FUnknown* FDefaultPool::getObject(const char8* group, const char8* key)
{
	FDefaults* defaults = getDefaults(group);
	if (!defaults)
		return nullptr;
	if (CmObject* object = defaults->getObject(key))
		return object;
	return defaults->getStoredPointer(key);
}

bool FDefaultPool::setObject(const char8* group, const char8* key, CmObject* object, int32 version)
{
	FDefaults* defaults = getDefaults(group, version);
	return defaults && defaults->setObject(key, object);
}

CmObject* FDefaultPool::getObject(const char8* group, const char8* key, const char8* className, int32 version)
{
	FDefaults* defaults = getDefaults(group, version);
	return defaults ? defaults->getObject(key, className) : nullptr;
}

// ---- auto-savers and the tree

void FDefaultPool::addAutoSaver(CmObject* autoSaver)
{
	autoSavers.push_back(autoSaver);
}

void FDefaultPool::storeAutoSavers(FAttributes& attributes)
{
	for (CmObject* autoSaver : autoSavers)
		if (autoSaver)
			attributes.storeObject(autoSaver->className(), autoSaver);
}

void FDefaultPool::restoreAutoSaversFrom(FAttributes& attributes)
{
	for (CmObject* autoSaver : autoSavers)
		if (autoSaver && attributes.getAttributes(autoSaver->className()))
			attributes.restoreObject(autoSaver->className(), autoSaver);
}

void FDefaultPool::setLoadedAutoSaverAttributes(FAttributes* attributes)
{
	if (loadedAutoSaverAttributes)
		loadedAutoSaverAttributes->release();
	loadedAutoSaverAttributes = attributes;
}

bool FDefaultPool::storeAttributes(FAttributes& attributes)
{
	for (auto& [name, group] : groups)
		if (!group->isEmpty())
			attributes.queueObject(kEntriesAttribute, group);
	if (!autoSavers.empty())
	{
		auto* stored = new FAttributes;
		storeAutoSavers(*stored);
		attributes.setObject(kAutoSaversAttribute, stored, FAttributes::kAdopt);
	}
	return true;
}

bool FDefaultPool::restoreAttributes(FAttributes& attributes)
{
	releaseGroups();
	while (true)
	{
		auto* group = new FDefaults;
		if (!attributes.restoreNextObject(kEntriesAttribute, group))
		{
			group->release();
			break;
		}
		// A group without a name could never be asked for.
		if (group->getName().isEmpty())
			group->release();
		else
			insertGroup(group->getName().narrowText(), group);
	}

	FAttributes* stored = attributes.getAttributes(kAutoSaversAttribute);
	if (stored)
		stored->addRef();
	setLoadedAutoSaverAttributes(stored);
	return true;
}

void FDefaultPool::close()
{
	releaseGroups();
	autoSavers.clear();
	closed = true;
}

// ---- hooks and permissions

std::vector<FDefaultPool::Hook>& FDefaultPool::saveHooks()
{
	static std::vector<Hook> hooks;
	return hooks;
}

std::vector<FDefaultPool::Hook>& FDefaultPool::loadedHooks()
{
	static std::vector<Hook> hooks;
	return hooks;
}

void FDefaultPool::addSaveHook(Hook hook)
{
	saveHooks().push_back(hook);
}

void FDefaultPool::addLoadedHook(Hook hook)
{
	loadedHooks().push_back(hook);
}

void FDefaultPool::setLoadPermission(Permission permission)
{
	loadPermission = permission;
}

void FDefaultPool::setSavePermission(Permission permission)
{
	savePermission = permission;
}

// ---- between pools

FDefaults* FDefaultPool::findDefaults(FDefaultPool& pool, const String& name, int32 version)
{
	return pool.getDefaults(name.narrowText(), version, false);
}

void FDefaultPool::migrateGroup(FDefaultPool& source, FDefaultPool& target, const String& name, int32 version)
{
	const char8* text = name.narrowText();
	if (target.getDefaults(text, version, false))
		return;
	FDefaults* old = source.getDefaults(text, version, false);
	if (!old)
		return;
	FDefaults* copy = target.getDefaults(text, version, true);
	if (!copy)
		return;
	{
		OPtr<FAttributes> transfer(new FAttributes);
		if (old->storeAttributes(*transfer))
			copy->restoreAttributes(*transfer);
	}
	source.removeDefaults(text);
}

CmObject* FDefaultPool::moveObject(FDefaults& source, FDefaults& target, const char8* key, const char8* className)
{
	if (CmObject* existing = target.getObject(key, className))
		return existing;
	CmObject* object = source.getObject(key, className);
	if (!object)
		return nullptr;
	object->addRef();
	if (!target.setObject(key, object))
		return nullptr;
	source.remove(key);
	return object;
}

CmObject* FDefaultPool::migrateObject(FDefaultPool& source, FDefaultPool& target, const String& group,
                                      const char8* key, const char8* className, int32 version)
{
	const char8* name = group.narrowText();
	if (target.getDefaults(name, version, false))
		return nullptr;
	FDefaults* from = source.getDefaults(name, version, false);
	if (!from)
		return nullptr;
	FDefaults* to = target.getDefaults(name, version, true);
	return to ? moveObject(*from, *to, key, className) : nullptr;
}

} // namespace Morvellan
