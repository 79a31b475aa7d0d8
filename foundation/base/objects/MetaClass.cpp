// Class records: registration at start-up, aliases, the parent-chain test and the factory's hash keys.
#include "foundation/base/objects/MetaClass.h"

#include "foundation/base/objects/ClassFactory.h"

#include <cstring>

namespace Morvellan {

MetaClass::MetaClass(const char8* name, CreateFunction createFunction, const char8* id, MetaClass* parent, int16 version)
: className(name), storageName(name), createFunction(createFunction), parent(parent), version(version)
{
	if (id)
		classId.copyFrom(id);
	if (createFunction || parent)
	{
		if (ClassFactory* factory = ClassFactory::instance(true))
			factory->registerClass(this);
	}
}

MetaClass::MetaClass(MetaClass& existing, const char8* aliasName)
: className(aliasName), storageName(aliasName), createFunction(existing.createFunction), parent(nullptr), version(0),
  aliasOf(&existing)
{
	existing.storageName = aliasName;
	if (createFunction)
	{
		if (ClassFactory* factory = ClassFactory::instance(true))
			factory->registerClass(this);
	}
}

bool MetaClass::isDerivedFrom(const MetaClass* record, const char8* name)
{
	if (!name)
		return false;
	for (; record; record = record->parent)
		if (record->className && std::strcmp(record->className, name) == 0)
			return true;
	return false;
}

bool MetaClass::createsKindOf(const char8* name) const
{
	// An alias has no parent of its own: the chain that counts is that of the class it creates.
	for (const MetaClass* record = this; record; record = record->aliasOf)
		if (isDerivedFrom(record, name))
			return true;
	return false;
}

FUnknown* MetaClass::createInstanceOf(const char8* expectedClass) const
{
	if (!createFunction)
		return nullptr;
	if (expectedClass && !createsKindOf(expectedClass))
		return nullptr;
	return createFunction();
}

namespace MetaClasses {

namespace {

const char8* nameOf(const MetaClass* record)
{
	return record ? record->className : nullptr;
}

const char8* idOf(const MetaClass* record)
{
	static const FUID zero;
	return record ? record->classId.toTUID() : zero.toTUID();
}

} // namespace

bool SorterByName::operator==(const SorterByName& other) const
{
	const char8* a = nameOf(record);
	const char8* b = nameOf(other.record);
	if (!a || !b)
		return a == b;
	return std::strcmp(a, b) == 0;
}

bool SorterByName::operator<(const SorterByName& other) const
{
	const char8* a = nameOf(record);
	const char8* b = nameOf(other.record);
	if (!a || !b)
		return !a && b;
	return std::strcmp(a, b) < 0;
}

bool SorterByCID::operator==(const SorterByCID& other) const
{
	return std::memcmp(idOf(record), idOf(other.record), sizeof(TUID)) == 0;
}

bool SorterByCID::operator<(const SorterByCID& other) const
{
	return std::memcmp(idOf(record), idOf(other.record), sizeof(TUID)) < 0;
}

uint32 hashByName(const SorterByName& element, uint32 bucketCount)
{
	const char8* name = nameOf(element.record);
	if (!name || bucketCount == 0)
		return 0;
	uint32 h = 0;
	// Each byte counts as a signed value, so bytes above 127 subtract (with wrap-around).
	for (; *name; ++name)
		h = (h * 64 + static_cast<uint32>(static_cast<int32>(static_cast<int8>(*name)))) % bucketCount;
	return h;
}

uint32 hashByCID(const SorterByCID& element, uint32 bucketCount)
{
	if (bucketCount == 0)
		return 0;
	const auto* bytes = reinterpret_cast<const uint8*>(idOf(element.record));
	uint32 sum = 0;
	for (int word = 0; word < 4; ++word)
	{
		const uint8* b = bytes + 4 * word;
		sum += (uint32(b[0]) << 24) | (uint32(b[1]) << 16) | (uint32(b[2]) << 8) | uint32(b[3]);
	}
	return sum % bucketCount;
}

} // namespace MetaClasses

} // namespace Morvellan
