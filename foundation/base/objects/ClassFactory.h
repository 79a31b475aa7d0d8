// Process-wide registry of class records, looked up by class name or by class id, through which
// archives and components create objects.
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/MetaClass.h"
#include "foundation/base/containers/THashTable.h"

namespace Morvellan {

class IStringResult;

class ClassFactory : public FObject
{
public:
	MORV_TYPE_TEST(ClassFactory, FObject)

	// Made by the first registration (normally during static initialisation), released at exit with
	// the other singletons. Registration and lookups take no lock: classes register before main runs.
	static ClassFactory* instance(bool create = true);

	// No duplicate check: a second record with the same name or id stays behind the first.
	void registerClass(MetaClass* record);
	// Removes the first entry with the record's name and the first with its id (by key, not identity).
	void unregisterClass(MetaClass* record);

	MetaClass* findClassByName(const char8* name) const;
	// A null id stands for the zero id, which no record is filed under.
	MetaClass* findClassById(const char8* classId) const;

	// By name, else by the name read as the 32 hex digits of a class id. Null when unknown or the
	// record has no create function.
	FUnknown* createInstance(const char8* name) const;
	FUnknown* createInstance(const FUID& classId) const;
	// As createInstance by name, but only when the record makes objects of expectedClass (see
	// MetaClass::createInstanceOf); readers of stored objects go through this.
	FUnknown* createInstanceOf(const char8* name, const char8* expectedClass) const;

	// The object's class name (or the storage name of its record), else the text of its persistent
	// class id; false when neither is available.
	bool getClassName(FUnknown* object, IStringResult* result, bool storageName) const;

	ClassFactory();
	~ClassFactory() override;

private:
	MetaClass* findByNameOrIdText(const char8* name) const;

	static constexpr int32 kNameBuckets = 50;
	static constexpr int32 kIdBuckets = 20;

	// Lookups only read the tables; the template's lookup is not const, hence mutable.
	mutable THashTable<MetaClasses::SorterByName> byName;
	mutable THashTable<MetaClasses::SorterByCID> byId;
};

} // namespace Morvellan
