// Registration record of a persistent class: its names, id, create function, base-class record and
// version, through which archives and components create objects by stored name or class id.
#pragma once

#include "foundation/base/objects/FUID.h"
#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class MetaClass
{
public:
	// Answers a new instance with one reference owned by the caller, possibly one of its interfaces.
	using CreateFunction = FUnknown* (*)();

	// Registers the record with the class factory when it has a create function or a parent;
	// classId points to 16 id bytes or is null (no id).
	MetaClass(const char8* name, CreateFunction createFunction, const char8* classId, MetaClass* parent, int16 version);

	// Alias of an already registered class: the alias creates the existing class, and from now on
	// objects of that class are stored under the alias.
	MetaClass(MetaClass& existing, const char8* aliasName);

	MetaClass(const MetaClass&) = delete;
	MetaClass& operator=(const MetaClass&) = delete;

	// False for a null name; otherwise whether the record or one on its parent chain has that class name.
	static bool isDerivedFrom(const MetaClass* record, const char8* name);

	// Whether objects made by this record are of the named class: its own parent chain, or for an
	// alias the chain of the class it stands for. False for a null name.
	bool createsKindOf(const char8* name) const;

	// Creates an instance only when the record makes objects of the expected class (any class when
	// expected is null), so that a stored name never makes an object of a class the reader did not ask
	// for. Null when the check fails or the record has no create function.
	FUnknown* createInstanceOf(const char8* expectedClass) const;

	const char8* className;
	const char8* storageName;
	FUID classId;
	CreateFunction createFunction;
	MetaClass* parent;
	int16 version;

private:
	// The record an alias stands for; null for a class's own record.
	MetaClass* aliasOf = nullptr;
};

namespace MetaClasses {

// Hash-table elements of the class factory: a record pointer compared by one key of the record.
struct SorterByName
{
	MetaClass* record = nullptr;

	bool operator==(const SorterByName& other) const;
	bool operator<(const SorterByName& other) const;
};

struct SorterByCID
{
	MetaClass* record = nullptr;

	bool operator==(const SorterByCID& other) const;
	bool operator<(const SorterByCID& other) const;
};

// h = (h * 64 + c) mod bucketCount over the name's bytes taken as signed; 0 for a null name.
uint32 hashByName(const SorterByName& element, uint32 bucketCount);
// The four 32-bit words of the id (most significant byte first) summed with wrap-around, mod bucketCount.
uint32 hashByCID(const SorterByCID& element, uint32 bucketCount);

// A create function for classes reached through a single inheritance chain from FUnknown.
template <class T>
FUnknown* createInstance()
{
	return new T;
}

} // namespace MetaClasses

} // namespace Morvellan

// In the body of a persistent class derived from CmObject: its record and the metaClass answer.
#define MORV_DECLARE_CLASS_RECORD                                                                       \
	static ::Morvellan::MetaClass metaClassRecord;                                                      \
	::Morvellan::MetaClass* metaClass() const override { return &metaClassRecord; }

// At namespace scope of the class's own source file: the record, made with the default constructor.
#define MORV_DEFINE_CLASS_RECORD(ClassName, ParentClass, classVersion)                                  \
	::Morvellan::MetaClass ClassName::metaClassRecord(#ClassName,                                        \
	                                                  &::Morvellan::MetaClasses::createInstance<ClassName>, \
	                                                  nullptr, &ParentClass::metaClassRecord, classVersion);
