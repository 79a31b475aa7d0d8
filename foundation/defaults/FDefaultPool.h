// The pool of defaults groups: finds a group by name, makes it on demand, discards it when its
// layout version changed, and stores all groups and the auto-savers as one attribute tree.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"
#include "foundation/defaults/IDefaultPool.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Morvellan {

class FAttributes;
class FDefaults;

class FDefaultPool : public CmObject, public IDefaultPool3
{
public:
	using Hook = void (*)();
	using Permission = bool (*)();

	FDefaultPool() = default;
	// Shares the group objects (a reference each), copies the auto-savers, the removed names and
	// the flags, and shares the loaded auto-saver attributes.
	FDefaultPool(const FDefaultPool& other);
	FDefaultPool& operator=(const FDefaultPool&) = delete;
	~FDefaultPool() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FDefaultPool, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// "Entries" (one sub-list per group with values) and "AutoSavers".
	bool storeAttributes(FAttributes& attributes) override;
	// Replaces every group by those of "Entries" and keeps "AutoSavers" for the auto-savers.
	bool restoreAttributes(FAttributes& attributes) override;
	CmObject* clone() const override { return new FDefaultPool(*this); }

	// IDefaultPool3; each works on version 0 of the group, made when missing.
	bool setInt(const char8* group, const char8* key, int32 value) override;
	bool getInt(const char8* group, const char8* key, int32* value) override;
	bool setFloat(const char8* group, const char8* key, double value) override;
	bool getFloat(const char8* group, const char8* key, double* value) override;
	bool setString(const char8* group, const char8* key, const char8* text) override;
	const char8* getString(const char8* group, const char8* key) override;
	bool setWideString(const char8* group, const char8* key, const char16* text) override;
	const char16* getWideString(const char8* group, const char8* key) override;
	bool setString16(const char8* group, const char8* key, const char16* text) override;
	const char16* getString16(const char8* group, const char8* key) override;
	// A group that is not in memory, from wherever the pool keeps groups apart: a new reference
	// or null. The plain pool keeps nothing apart.
	virtual FDefaults* loadDefaults(const char8* name);
	// A CmObject is stored as an owned object, anything else as an owned interface.
	bool setObject(const char8* group, const char8* key, FUnknown* object) override;
	FUnknown* getObject(const char8* group, const char8* key) override;

	// Borrowed from the pool; valid while the pool holds the group. Null for a null or empty
	// name, a closed pool, or an absent group when create is false.
	FDefaults* getDefaults(const char8* name, int32 version = 0, bool create = true);
	// Also when the group is absent, the name is remembered as removed so that it is not loaded.
	void removeDefaults(const char8* name);

	bool setInt64(const char8* group, const char8* key, int64 value);
	bool getInt64(const char8* group, const char8* key, int64& value);
	bool getInt(const char8* group, const char8* key, int32& value);
	bool getFloat(const char8* group, const char8* key, double& value);
	// The group takes over the caller's reference.
	bool setObject(const char8* group, const char8* key, CmObject* object, int32 version);
	// Borrowed.
	CmObject* getObject(const char8* group, const char8* key, const char8* className, int32 version);

	// Auto-savers store their own attributes in the pool's tree; they must outlive every store.
	void addAutoSaver(CmObject* autoSaver);
	void restoreAutoSaversFrom(FAttributes& attributes);
	// Drops every group and auto-saver; every later lookup fails.
	void close();

	bool isClosed() const { return closed; }
	bool isLoadBlocked() const { return loadBlocked; }

	// Run by the global pool: save hooks before it writes, loaded hooks once its auto-savers are
	// restored; in the order of registration.
	static void addSaveHook(Hook hook);
	static void addLoadedHook(Hook hook);
	// Null removes the permission; a permission that answers false refuses the load or save.
	static void setLoadPermission(Permission permission);
	static void setSavePermission(Permission permission);

	// Moves a group from one pool to another unless the target has it already.
	static void migrateGroup(FDefaultPool& source, FDefaultPool& target, const String& name, int32 version);
	static FDefaults* findDefaults(FDefaultPool& pool, const String& name, int32 version);
	// The object the target group holds for the key and class, else the source's, moved over.
	static CmObject* moveObject(FDefaults& source, FDefaults& target, const char8* key, const char8* className);
	static CmObject* migrateObject(FDefaultPool& source, FDefaultPool& target, const String& group,
	                               const char8* key, const char8* className, int32 version);

protected:
	using GroupMap = std::unordered_map<std::string, FDefaults*>;

	const GroupMap& getGroups() const { return groups; }
	const std::vector<CmObject*>& getAutoSavers() const { return autoSavers; }
	const std::vector<String>& getRemovedNames() const { return removedNames; }
	FAttributes* getLoadedAutoSaverAttributes() const { return loadedAutoSaverAttributes; }
	// Takes over the caller's reference (null clears).
	void setLoadedAutoSaverAttributes(FAttributes* attributes);
	void setLoadBlocked() { loadBlocked = true; }
	// One sub-list per auto-saver whose own store succeeds, under its class name.
	void storeAutoSavers(FAttributes& attributes);

	static std::vector<Hook>& saveHooks();
	static std::vector<Hook>& loadedHooks();
	static Permission loadPermission;
	static Permission savePermission;

private:
	void insertGroup(const std::string& name, FDefaults* group);
	void releaseGroups();

	GroupMap groups;
	std::vector<CmObject*> autoSavers;
	std::vector<String> removedNames;
	FAttributes* loadedAutoSaverAttributes = nullptr;
	bool closed = false;
	bool loadBlocked = false;
};

} // namespace Morvellan
