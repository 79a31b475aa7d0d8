// Keyed lists of attribute entries: one pointer to an array container that owns its entries, made on
// the first store; lookups go through a search entry over the caller's key.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/FObject.h"
#include "foundation/services/FAttributeValue.h"

namespace Morvellan {

class CmArray;
class CmOrderedArray;
class FIntIDAttribute;
class FStringIDAttribute;

template <class Entry, class Key, class Array>
class FAttributeList
{
public:
	FAttributeList() = default;
	// Clones every entry not made with creation flag 2, in the source's order.
	FAttributeList(const FAttributeList& other)
	{
		if (!other.array)
			return;
		makeArray();
		for (int32 i = 0; i < other.array->total(); ++i)
		{
			auto* entry = static_cast<Entry*>(other.array->at(i));
			if (entry && !(entry->getFlags() & FAttributeValue::kNotCopied))
				addEntry(entry->clone());
		}
	}
	FAttributeList& operator=(const FAttributeList&) = delete;
	~FAttributeList()
	{
		if (array)
			array->release();
	}

	bool setInt(Key key, int64 number, int32 creationFlags = 0)
	{
		return store(key, creationFlags, [&](Entry& entry) { entry.setInt(number); });
	}
	bool setFloat(Key key, double number, int32 creationFlags = 0)
	{
		return store(key, creationFlags, [&](Entry& entry) { entry.setFloat(number); });
	}
	bool setString8(Key key, const char8* text, bool keepReference = false, int32 creationFlags = 0)
	{
		return store(key, creationFlags, [&](Entry& entry) { entry.setString8(text, keepReference); });
	}
	bool setString16(Key key, const char16* text, bool keepReference = false, int32 creationFlags = 0)
	{
		return store(key, creationFlags, [&](Entry& entry) { entry.setString16(text, keepReference); });
	}
	bool setPointer(Key key, void* pointer, int32 creationFlags = 0)
	{
		return store(key, creationFlags, [&](Entry& entry) { entry.setPointer(pointer); });
	}
	// Ownership type 1: the list owns the object; 2: it holds a reference; other: neither. A null
	// object removes the key's entry instead.
	bool setObject(Key key, CmObject* object, int32 ownershipType = 1, int32 creationFlags = 0)
	{
		if (!object)
		{
			remove(key);
			return true;
		}
		uint16 ownership = ownershipType == 1 ? FAttributeValue::kOwned
		                 : ownershipType == 2 ? FAttributeValue::kReference
		                                      : 0;
		return store(key, creationFlags, [&](Entry& entry) { entry.setObject(object, ownership); });
	}
	Entry* findValue(Key key) const
	{
		if (!array)
			return nullptr;
		Entry probe = Entry::makeProbe(key);
		return static_cast<Entry*>(array->find(&probe));
	}
	int32 indexOf(Key key) const
	{
		if (!array)
			return -1;
		Entry probe = Entry::makeProbe(key);
		return array->indexOf(&probe);
	}
	bool remove(Key key)
	{
		Entry* entry = findValue(key);
		return entry && array->remove(entry);
	}

	int64 getIntValue(Key key) const
	{
		Entry* entry = findValue(key);
		return entry ? entry->getInt() : 0;
	}
	bool getInt(Key key, int64* out) const
	{
		Entry* entry = findValue(key);
		if (entry && out)
			*out = entry->getInt();
		return entry != nullptr;
	}
	const char16* getString16(Key key) const
	{
		Entry* entry = findValue(key);
		return entry ? entry->getString16() : nullptr;
	}
	// The object of an object entry, or the object behind an interface entry; no reference added.
	CmObject* getObject(Key key, const char8* className = nullptr) const
	{
		Entry* entry = findValue(key);
		if (!entry)
			return nullptr;
		CmObject* object = entry->getObjectValue();
		if (FUnknown* unknown = entry->getInterfaceValue())
		{
			FObject* behind = FObject::objectFromUnknown(unknown);
			object = behind && behind->isTypeOf("CmObject", true) ? static_cast<CmObject*>(behind) : nullptr;
		}
		if (object && className && !object->isTypeOf(className, true))
			return nullptr;
		return object;
	}

	// Null until the first store.
	Array* getArray() const { return array; }
	// Uses another array from now on, with a reference of its own; gives up the one held.
	void shareArray(Array* other)
	{
		if (other == array)
			return;
		if (other)
			other->addRef();
		if (array)
			array->release();
		array = other;
	}
	// The array, made when missing (capacity 0, growth step -1, owning its entries).
	Array* makeArray()
	{
		if (!array)
		{
			array = new Array(0, -1);
			array->setOwnership(CmContainer::kOwned);
		}
		return array;
	}

private:
	bool addEntry(Entry* entry)
	{
		if (array->add(entry))
			return true;
		entry->release();
		return false;
	}

	template <class Apply>
	bool store(Key key, int32 creationFlags, Apply apply)
	{
		Entry* entry = (creationFlags & FAttributeValue::kCreateAppend) ? nullptr : findValue(key);
		if (!entry)
		{
			makeArray();
			entry = new Entry(key, creationFlags);
			if (!addEntry(entry))
				return false;
		}
		apply(*entry);
		return true;
	}

	Array* array = nullptr;
};

} // namespace Morvellan
