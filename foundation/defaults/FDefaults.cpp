// A named group of remembered settings and its attribute-tree form.
#include "foundation/defaults/FDefaults.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/containers/CmOrderedArray.h"

#include <string>

namespace Morvellan {

namespace {

constexpr const char8* kGroupAttribute = "Group";
constexpr const char8* kVersionAttribute = "Version";
constexpr const char8* kValuesAttribute = "Values";

// Transient entries and plain pointers mean nothing outside this run.
bool isStored(const FStringIDAttribute* entry)
{
	return entry && !(entry->getFlags() & (FAttributeValue::kTransient | FAttributeValue::kPointer));
}

// Copies one value of the group into the tree, typed as it is held.
void storeEntry(FAttributes& target, FStringIDAttribute* entry)
{
	const char8* key = entry->getKey();
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		target.setInt(key, entry->getInt());
		break;
	case FAttributeValue::kFloat:
		target.setFloat(key, entry->getFloat());
		break;
	case FAttributeValue::kText:
		if (entry->isWideText())
			target.setString16(key, entry->getString16());
		else
			target.setString8(key, entry->getString8());
		break;
	case FAttributeValue::kObject:
		target.setObject(key, entry->getObjectValue(), FAttributes::kShare);
		break;
	case FAttributeValue::kInterface:
		if (FUnknown* unknown = entry->getInterfaceValue())
			if (FStringIDAttribute* copy = target.appendEntry(key))
				copy->setInterface(unknown, FAttributeValue::kReference);
		break;
	default:
		break;
	}
}

// Takes one value of the tree into the group; objects become owned by the group.
void restoreEntry(FStrIDAttributeList& values, FAttributes& source, FStringIDAttribute* entry)
{
	const char8* key = entry->getKey();
	if (!key)
		return;
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		values.setInt(key, entry->getInt());
		break;
	case FAttributeValue::kFloat:
		values.setFloat(key, entry->getFloat());
		break;
	case FAttributeValue::kText:
		if (entry->isWideText())
			values.setString16(key, entry->getString16());
		else
			values.setString8(key, entry->getString8());
		break;
	case FAttributeValue::kObject:
	case FAttributeValue::kInterface:
		// Through the set, so that a record of an archive reader gives the object it stands for.
		if (CmObject* object = source.getObject(key))
			values.setObject(key, object, 1);
		else if (FUnknown* unknown = entry->getInterfaceValue())
		{
			unknown->addRef();
			values.makeArray();
			auto* copy = new FStringIDAttribute(key);
			if (values.getArray()->add(copy))
				copy->setInterface(unknown, FAttributeValue::kOwned);
			else
			{
				copy->release();
				unknown->release();
			}
		}
		break;
	default:
		break;
	}
}

FUnknown* createDefaults()
{
	return static_cast<FObject*>(new FDefaults);
}

} // namespace

MetaClass FDefaults::metaClassRecord("FDefaults", &createDefaults, nullptr, &CmObject::metaClassRecord, 0);

FDefaults::FDefaults(const char8* name, int32 version) : name(name ? name : ""), version(version) {}

FDefaults::FDefaults(const FDefaults& other)
: CmObject(other), name(other.name), values(other.values), version(other.version)
{
}

bool FDefaults::isEqual(CmObject* other) const
{
	return compare(other) == 0;
}

int32 FDefaults::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("FDefaults", true))
		return CmObject::compare(other);
	return name.compare(static_cast<FDefaults*>(other)->name, 1);
}

uint32 FDefaults::hash(uint32 tableSize) const
{
	// Names equal but for letter case must meet in one bucket.
	std::string folded(name.narrowText());
	for (char8& c : folded)
		c = ConstString::toLower8(c);
	return ConstString::hashString8(folded.c_str(), tableSize);
}

bool FDefaults::storeAttributes(FAttributes& attributes)
{
	attributes.setString8(kGroupAttribute, name.narrowText());
	if (version != 0)
		attributes.setInt(kVersionAttribute, version);

	CmOrderedArray* array = values.getArray();
	if (!array)
		return true;
	FAttributes* stored = nullptr;
	for (int32 i = 0; i < array->total(); ++i)
	{
		auto* entry = static_cast<FStringIDAttribute*>(array->at(i));
		if (!isStored(entry))
			continue;
		if (!stored)
			stored = new FAttributes;
		storeEntry(*stored, entry);
	}
	if (stored)
		attributes.setObject(kValuesAttribute, stored, FAttributes::kAdopt);
	return true;
}

bool FDefaults::restoreAttributes(FAttributes& attributes)
{
	String restoredName;
	if (attributes.getString(kGroupAttribute, restoredName))
	{
		restoredName.convertToNarrow();
		name = restoredName;
	}
	int64 restoredVersion = 0;
	if (attributes.getInt(kVersionAttribute, restoredVersion))
		version = static_cast<int32>(restoredVersion);

	removeAll();
	if (FAttributes* stored = attributes.getAttributes(kValuesAttribute))
		for (int32 i = 0; i < stored->countAttributes(); ++i)
			if (FStringIDAttribute* entry = stored->entryAt(i))
				restoreEntry(values, *stored, entry);
	return true;
}

// ---- values

FStringIDAttribute* FDefaults::find(const char8* key) const
{
	return key ? values.findValue(key) : nullptr;
}

FStringIDAttribute* FDefaults::entryFor(const char8* key)
{
	if (FStringIDAttribute* entry = find(key))
		return entry;
	auto* entry = new FStringIDAttribute(key);
	if (!values.makeArray()->add(entry))
	{
		entry->release();
		return nullptr;
	}
	return entry;
}

bool FDefaults::setObject(const char8* key, CmObject* object)
{
	if (!key)
		return false;
	if (!object)
	{
		values.remove(key);
		return true;
	}
	FStringIDAttribute* entry = entryFor(key);
	if (!entry)
		return false;
	if (entry->getObjectValue() == object)
	{
		// Already held: the caller's reference is one too many.
		object->release();
		return true;
	}
	entry->setObject(object, FAttributeValue::kOwned);
	return true;
}

CmObject* FDefaults::getObject(const char8* key, const char8* className) const
{
	return key ? values.getObject(key, className) : nullptr;
}

bool FDefaults::setInterface(const char8* key, FUnknown* unknown)
{
	if (!key)
		return false;
	if (!unknown)
	{
		values.remove(key);
		return true;
	}
	FStringIDAttribute* entry = entryFor(key);
	if (!entry)
		return false;
	if (entry->getInterfaceValue() == unknown)
	{
		unknown->release();
		return true;
	}
	entry->setInterface(unknown, FAttributeValue::kOwned);
	return true;
}

FUnknown* FDefaults::getStoredPointer(const char8* key) const
{
	FStringIDAttribute* entry = find(key);
	if (!entry)
		return nullptr;
	if (CmObject* object = entry->getObjectValue())
		return object;
	return entry->getInterfaceValue();
}

bool FDefaults::setDefaultInt(const char8* key, int32 value)
{
	return !hasKey(key) && setInt(key, value);
}

bool FDefaults::setInt(const char8* key, int32 value)
{
	return key && values.setInt(key, value);
}

int32 FDefaults::getIntValue(const char8* key) const
{
	return static_cast<int32>(getInt64Value(key));
}

bool FDefaults::getInt(const char8* key, int32* out) const
{
	int64 value = 0;
	if (!getInt64(key, &value))
		return false;
	if (out)
		*out = static_cast<int32>(value);
	return true;
}

bool FDefaults::setDefaultInt64(const char8* key, int64 value)
{
	return !hasKey(key) && setInt64(key, value);
}

bool FDefaults::setInt64(const char8* key, int64 value)
{
	return key && values.setInt(key, value);
}

int64 FDefaults::getInt64Value(const char8* key) const
{
	FStringIDAttribute* entry = find(key);
	return entry ? entry->getInt() : 0;
}

bool FDefaults::getInt64(const char8* key, int64* out) const
{
	FStringIDAttribute* entry = find(key);
	if (!entry)
		return false;
	if (out)
		*out = entry->getInt();
	return true;
}

bool FDefaults::setDefaultFloat(const char8* key, double value)
{
	return !hasKey(key) && setFloat(key, value);
}

bool FDefaults::setFloat(const char8* key, double value)
{
	return key && values.setFloat(key, value);
}

double FDefaults::getFloatValue(const char8* key) const
{
	FStringIDAttribute* entry = find(key);
	return entry ? entry->getFloat() : 0.0;
}

bool FDefaults::getFloat(const char8* key, double* out) const
{
	FStringIDAttribute* entry = find(key);
	if (!entry)
		return false;
	if (out)
		*out = entry->getFloat();
	return true;
}

bool FDefaults::setDefaultString8(const char8* key, const char8* text)
{
	return !hasKey(key) && setString8(key, text);
}

bool FDefaults::setString8(const char8* key, const char8* text)
{
	if (!key)
		return false;
	if (!text)
	{
		values.remove(key);
		return true;
	}
	return values.setString8(key, text);
}

const char8* FDefaults::getString8(const char8* key) const
{
	FStringIDAttribute* entry = find(key);
	return entry && entry->getKind() == FAttributeValue::kText ? entry->getString8() : nullptr;
}

bool FDefaults::setDefaultString16(const char8* key, const char16* text)
{
	return !hasKey(key) && setString16(key, text);
}

bool FDefaults::setString16(const char8* key, const char16* text)
{
	if (!key)
		return false;
	if (!text)
	{
		values.remove(key);
		return true;
	}
	return values.setString16(key, text);
}

const char16* FDefaults::getString16(const char8* key) const
{
	FStringIDAttribute* entry = find(key);
	return entry && entry->getKind() == FAttributeValue::kText ? entry->getString16() : nullptr;
}

bool FDefaults::setDefaultWideString(const char8* key, const char16* text)
{
	return setDefaultString16(key, text);
}

bool FDefaults::setWideString(const char8* key, const char16* text)
{
	return setString16(key, text);
}

const char16* FDefaults::getWideString(const char8* key) const
{
	return getString16(key);
}

bool FDefaults::hasKey(const char8* key) const
{
	return find(key) != nullptr;
}

bool FDefaults::remove(const char8* key)
{
	return key && values.remove(key);
}

void FDefaults::removeAll()
{
	if (CmOrderedArray* array = values.getArray())
		array->removeAll();
}

bool FDefaults::isEmpty() const
{
	CmOrderedArray* array = values.getArray();
	return !array || array->total() == 0;
}

} // namespace Morvellan
