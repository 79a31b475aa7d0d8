// The attribute set: setters, getters, list builders and readers, the component interface, sharing
// of the entry array and its binary form through the binary attribute archive.
#include "foundation/archive/FAttributes.h"

#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FBinArchive.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

namespace {

FUnknown* createAttributes()
{
	return static_cast<FObject*>(new FAttributes);
}

FUnknown* createAttributesInterface()
{
	return static_cast<IAttributes2*>(new FAttributes);
}

constexpr char8 kIAttributesId[16] = {char8(0xFA), char8(0x1E), char8(0x32), char8(0xF9), char8(0xCA), char8(0x6D),
                                      char8(0x46), char8(0xF5), char8(0xA9), char8(0x82), char8(0xF9), char8(0x56),
                                      char8(0xB1), char8(0x19), char8(0x1B), char8(0x58)};
constexpr char8 kIAttributes2Id[16] = {char8(0x13), char8(0x82), char8(0x12), char8(0x6A), char8(0xFE), char8(0xCA),
                                       char8(0x48), char8(0x71), char8(0x97), char8(0xD5), char8(0x2A), char8(0x45),
                                       char8(0xB0), char8(0x42), char8(0xAE), char8(0x99)};

// An archived record stands for the object it makes; anything else is itself.
CmObject* unwrap(CmObject* object)
{
	if (object && object->isTypeOf("FXmlObject", true))
		return static_cast<FXmlObject*>(object)->getObject();
	return object;
}

bool isBinaryBlock(CmObject* object)
{
	return object && (object->isTypeOf("CmBuffer", true) || object->isTypeOf("FAttrBuffer", true) ||
	                  object->isTypeOf("FMemoryStream", true));
}

char16* mallocCopy16(const char16* text)
{
	size_t length = 0;
	while (text[length])
		++length;
	auto* copy = static_cast<char16*>(std::malloc((length + 1) * sizeof(char16)));
	if (copy)
		std::memcpy(copy, text, (length + 1) * sizeof(char16));
	return copy;
}

template <class T>
bool narrowInt(FAttributes& attributes, const char8* name, T& out)
{
	int64 value = 0;
	if (!attributes.getInt(name, value))
		return false;
	out = static_cast<T>(value);
	return true;
}

} // namespace

MetaClass FAttributes::metaClassRecord("FAttributes", &createAttributes, nullptr, &CmObject::metaClassRecord, 0);

namespace {
// Archives name attribute sets "Attributes"; components asking for either interface get a new set.
MetaClass attributesAlias(FAttributes::metaClassRecord, "Attributes");
MetaClass attributesInterfaceRecord(nullptr, &createAttributesInterface, kIAttributesId, nullptr, 0);
MetaClass attributes2InterfaceRecord(nullptr, &createAttributesInterface, kIAttributes2Id, nullptr, 0);
} // namespace

FAttributes::FAttributes(const FAttributes& other) : CmObject(other), IAttributes2(), entries(other.entries)
{
}

tresult FAttributes::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IAttributes::iid.toTUID()) || iidEqual(id, IAttributes2::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IAttributes2*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

// ---- entries

FStringIDAttribute* FAttributes::entryAt(int32 index) const
{
	CmArray* array = entries.getArray();
	return array ? static_cast<FStringIDAttribute*>(array->at(index)) : nullptr;
}

FStringIDAttribute* FAttributes::appendEntry(const char8* name)
{
	CmArray* array = entries.makeArray();
	auto* entry = new FStringIDAttribute(name);
	if (!array->add(entry))
	{
		entry->release();
		return nullptr;
	}
	return entry;
}

CmObject* FAttributes::objectOf(FStringIDAttribute* entry)
{
	if (!entry)
		return nullptr;
	if (CmObject* object = entry->getObjectValue())
		return object;
	if (FUnknown* unknown = entry->getInterfaceValue())
	{
		FObject* behind = FObject::objectFromUnknown(unknown);
		if (behind && behind->isTypeOf("CmObject", true))
			return static_cast<CmObject*>(behind);
	}
	return nullptr;
}

template <class List>
List* FAttributes::listOf(const char8* name) const
{
	return dynamic_cast<List*>(objectOf(entries.findValue(name)));
}

template <class List, class Make>
List* FAttributes::listForAdding(const char8* name, Make make)
{
	if (auto* list = listOf<List>(name))
		return list;
	List* list = make();
	entries.setObject(name, list, kAdopt);
	return list;
}

int32 FAttributes::countAttributes()
{
	CmArray* array = entries.getArray();
	return array ? array->total() : 0;
}

const char8* FAttributes::getAttributeName(int32 index)
{
	FStringIDAttribute* entry = entryAt(index);
	return entry ? entry->getKey() : nullptr;
}

bool FAttributes::hasAttribute(const char8* name)
{
	return entries.findValue(name) != nullptr;
}

bool FAttributes::remove(const char8* name)
{
	return entries.remove(name);
}

bool FAttributes::clear()
{
	if (CmArray* array = entries.getArray())
		array->removeAll();
	return true;
}

// ---- setters

bool FAttributes::setInt(const char8* name, int64 value)
{
	return entries.setInt(name, value);
}

bool FAttributes::setFloat(const char8* name, double value)
{
	return entries.setFloat(name, value);
}

bool FAttributes::setString8(const char8* name, const char8* text, int32 keepReference)
{
	if (!text)
	{
		entries.remove(name);
		return false;
	}
	return entries.setString8(name, text, keepReference != 0);
}

bool FAttributes::setString16(const char8* name, const char16* text, int32 keepReference)
{
	if (!text)
	{
		entries.remove(name);
		return false;
	}
	return entries.setString16(name, text, keepReference != 0);
}

bool FAttributes::setString(const char8* name, const String& text, int32 keepReference)
{
	return text.isWide() ? setString16(name, text.wideText(), keepReference)
	                     : setString8(name, text.narrowText(), keepReference);
}

bool FAttributes::storeObjectEntry(const char8* name, CmObject* object, int32 ownership, bool removeOnNull)
{
	if (!object)
	{
		if (removeOnNull)
			entries.remove(name);
		return true;
	}
	return entries.setObject(name, object, ownership);
}

bool FAttributes::setObject(const char8* name, CmObject* object, int32 ownership)
{
	return storeObjectEntry(name, object, ownership, false);
}

bool FAttributes::setObjectValue(const char8* name, CmObject* object, int32 ownership)
{
	return storeObjectEntry(name, object, ownership, true);
}

bool FAttributes::setBinaryData(const char8* name, const void* data, int32 size, bool copyBytes)
{
	CmObject* block = copyBytes ? static_cast<CmObject*>(new CmBuffer(data, static_cast<uint32>(size < 0 ? 0 : size)))
	                            : static_cast<CmObject*>(new FAttrBuffer(const_cast<void*>(data), size));
	entries.setObject(name, block, kAdopt);
	return true;
}

bool FAttributes::storeObject(const char8* name, CmObject* object)
{
	if (!object)
		return false;
	auto* nested = new FAttributes;
	bool stored = object->storeAttributes(*nested);
	if (stored)
		entries.setObject(name, nested, kAdopt);
	else
		nested->release();
	return stored;
}

bool FAttributes::queueObject(const char8* name, CmObject* object, bool detach)
{
	if (!object)
		return false;
	auto* nested = new FAttributes;
	bool stored = object->storeAttributes(*nested);
	if (stored && detach)
		stored = nested->detachObjects();
	if (!stored)
	{
		nested->release();
		return false;
	}
	return addAttributes(name, nested);
}

// ---- list builders

bool FAttributes::addInt(const char8* name, int64 value)
{
	listForAdding<FIntList>(name, [] { return new FIntList; })->values.add(value);
	return true;
}

bool FAttributes::addFloat(const char8* name, double value)
{
	listForAdding<FFloatList>(name, [] { return new FFloatList; })->values.add(value);
	return true;
}

bool FAttributes::addString(const char8* name, const char16* text, bool copyText)
{
	if (!text)
		return false;
	auto* existing = listOf<FStringList>(name);
	if (existing && existing->ownsTexts != copyText)
		return false;
	FStringList* list = existing ? existing : listForAdding<FStringList>(name, [copyText] {
		auto* made = new FStringList;
		made->ownsTexts = copyText;
		return made;
	});
	list->append(text, copyText, false);
	return true;
}

bool FAttributes::addString8(const char8* name, const char8* text)
{
	if (!text)
		return false;
	auto* existing = listOf<FStringList>(name);
	if (existing && !existing->ownsTexts)
		return false;
	FStringList* list = existing ? existing : listForAdding<FStringList>(name, [] {
		auto* made = new FStringList;
		made->ownsTexts = true;
		return made;
	});
	String wide(text);
	wide.convertToWide(0);
	list->append(wide.wideText(), true, true);
	return true;
}

bool FAttributes::addObject(const char8* name, CmObject* object, bool owned)
{
	auto* existing = listOf<FObjectList>(name);
	if (existing && existing->isOwning() != owned)
		return false;
	FObjectList* list = existing ? existing : listForAdding<FObjectList>(name, [owned] { return new FObjectList(owned); });
	if (object)
		list->items.add(object);
	return true;
}

bool FAttributes::addAttributes(const char8* name, FAttributes* attributes)
{
	FSubList* list = listForAdding<FSubList>(name, [] { return new FSubList; });
	if (attributes)
		list->items.add(attributes);
	return true;
}

// ---- getters

bool FAttributes::getInt(const char8* name, int64& value)
{
	FStringIDAttribute* entry = entries.findValue(name);
	if (!entry)
		return false;
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		value = entry->getInt();
		return true;
	case FAttributeValue::kFloat:
		value = static_cast<int64>(std::trunc(entry->getFloat()));
		return true;
	case FAttributeValue::kText:
	{
		const char16* text = entry->getString16();
		int64 number = 0;
		if (!text || !String::scanInt64Text16(text, number, true))
			return false;
		value = number;
		return true;
	}
	default:
		return false;
	}
}

bool FAttributes::getInt8(const char8* name, int8& value) { return narrowInt(*this, name, value); }
bool FAttributes::getUInt8(const char8* name, uint8& value) { return narrowInt(*this, name, value); }
bool FAttributes::getInt16(const char8* name, int16& value) { return narrowInt(*this, name, value); }
bool FAttributes::getUInt16(const char8* name, uint16& value) { return narrowInt(*this, name, value); }
bool FAttributes::getInt32(const char8* name, int32& value) { return narrowInt(*this, name, value); }
bool FAttributes::getUInt32(const char8* name, uint32& value) { return narrowInt(*this, name, value); }
bool FAttributes::getInt64(const char8* name, int64& value) { return narrowInt(*this, name, value); }
bool FAttributes::getUInt64(const char8* name, uint64& value) { return narrowInt(*this, name, value); }

bool FAttributes::getBool(const char8* name, bool& value)
{
	int64 number = 0;
	if (!getInt(name, number))
		return false;
	value = number > 0;
	return true;
}

int64 FAttributes::getIntValue(const char8* name)
{
	int64 value = 0;
	return getInt(name, value) ? value : 0;
}

bool FAttributes::getFloat(const char8* name, double& value)
{
	FStringIDAttribute* entry = entries.findValue(name);
	if (!entry)
		return false;
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		value = static_cast<double>(entry->getInt());
		return true;
	case FAttributeValue::kFloat:
		value = entry->getFloat();
		return true;
	case FAttributeValue::kText:
	{
		const char16* text = entry->getString16();
		double number = 0;
		if (!text || !String(text).scanFloat(number, 0, true))
			return false;
		value = number;
		return true;
	}
	default:
		return false;
	}
}

bool FAttributes::getFloat32(const char8* name, float& value)
{
	double number = 0;
	if (!getFloat(name, number))
		return false;
	value = static_cast<float>(number);
	return true;
}

float FAttributes::getFloatValue(const char8* name)
{
	float value = 0;
	return getFloat32(name, value) ? value : 0.0f;
}

bool FAttributes::getString(const char8* name, String& text)
{
	FStringIDAttribute* entry = entries.findValue(name);
	if (!entry || entry->getKind() != FAttributeValue::kText)
		return false;
	if (entry->isWideText())
		text.assignWide(entry->getString16());
	else
		text.assign8(entry->getString8());
	return true;
}

const char8* FAttributes::getString8(const char8* name)
{
	FStringIDAttribute* entry = entries.findValue(name);
	return entry ? entry->getString8() : nullptr;
}

const char16* FAttributes::getString16(const char8* name)
{
	FStringIDAttribute* entry = entries.findValue(name);
	return entry ? entry->getString16() : nullptr;
}

CmObject* FAttributes::getObject(const char8* name, const char8* expectedClass)
{
	CmObject* object = unwrap(objectOf(entries.findValue(name)));
	if (!object || (expectedClass && !object->isTypeOf(expectedClass, true)))
		return nullptr;
	object->addRef();
	return object;
}

FAttributes* FAttributes::getAttributes(const char8* name)
{
	CmObject* object = objectOf(entries.findValue(name));
	return object && object->isTypeOf("FAttributes", true) ? static_cast<FAttributes*>(object) : nullptr;
}

FAttributes* FAttributes::getInstanceAttributes(const char8* name)
{
	CmObject* object = objectOf(entries.findValue(name));
	return object && object->isTypeOf("FXmlObject", true) ? static_cast<FXmlObject*>(object)->getAttributes() : nullptr;
}

bool FAttributes::restoreObject(const char8* name, CmObject* object)
{
	FAttributes* nested = getAttributes(name);
	return nested && object && object->restoreAttributes(*nested);
}

const void* FAttributes::getBinaryDataPointer(const char8* name)
{
	CmObject* object = objectOf(entries.findValue(name));
	if (!isBinaryBlock(object))
		return nullptr;
	if (object->isTypeOf("CmBuffer", true))
		return static_cast<CmBuffer*>(object)->getData();
	if (object->isTypeOf("FAttrBuffer", true))
		return static_cast<FAttrBuffer*>(object)->data;
	return static_cast<FMemoryStream*>(object)->getData();
}

int32 FAttributes::getBinaryDataSize(const char8* name)
{
	CmObject* object = objectOf(entries.findValue(name));
	if (!isBinaryBlock(object))
		return 0;
	if (object->isTypeOf("CmBuffer", true))
		return static_cast<int32>(static_cast<CmBuffer*>(object)->getFillSize());
	if (object->isTypeOf("FAttrBuffer", true))
		return static_cast<FAttrBuffer*>(object)->size;
	return static_cast<int32>(static_cast<FMemoryStream*>(object)->getSize());
}

tresult FAttributes::getBinaryData(const char8* name, void* data, int32 size)
{
	const void* bytes = getBinaryDataPointer(name);
	if (!bytes || !data || size < 0 || getBinaryDataSize(name) < size)
		return resultFalse;
	std::memcpy(data, bytes, static_cast<size_t>(size));
	return resultOk;
}

// ---- list readers

namespace {

// The next index of a list, or -1 at its end (the position then returns to 0).
int32 takeNext(FAttrList& list)
{
	if (list.readPosition < 0 || list.readPosition >= list.getCount())
	{
		list.readPosition = 0;
		return -1;
	}
	return list.readPosition++;
}

} // namespace

bool FAttributes::getNextInt(const char8* name, int64& value)
{
	auto* list = listOf<FIntList>(name);
	int32 index = list ? takeNext(*list) : -1;
	if (index < 0)
		return false;
	value = list->values.at(index);
	return true;
}

bool FAttributes::getNextInt32(const char8* name, int32& value)
{
	int64 number = 0;
	if (!getNextInt(name, number))
		return false;
	value = static_cast<int32>(number);
	return true;
}

bool FAttributes::getNextInt16(const char8* name, int16& value)
{
	int64 number = 0;
	if (!getNextInt(name, number))
		return false;
	value = static_cast<int16>(number);
	return true;
}

bool FAttributes::getNextFloat(const char8* name, double& value)
{
	auto* list = listOf<FFloatList>(name);
	int32 index = list ? takeNext(*list) : -1;
	if (index < 0)
		return false;
	value = list->values.at(index);
	return true;
}

bool FAttributes::getNextString(const char8* name, String& text)
{
	auto* list = listOf<FStringList>(name);
	int32 index = list ? takeNext(*list) : -1;
	if (index < 0)
		return false;
	const char16* item = list->at(index);
	text.assignWide(item ? item : u"");
	return true;
}

CmObject* FAttributes::getNextObject(const char8* name, const char8* expectedClass)
{
	auto* list = listOf<FObjectList>(name);
	int32 index = list ? takeNext(*list) : -1;
	if (index < 0)
		return nullptr;
	CmObject* object = unwrap(list->items.at(index));
	if (!object || (expectedClass && !object->isTypeOf(expectedClass, true)))
		return nullptr;
	object->addRef();
	return object;
}

FAttributes* FAttributes::getNextAttributes(const char8* name)
{
	auto* list = listOf<FSubList>(name);
	int32 index = list ? takeNext(*list) : -1;
	if (index < 0)
		return nullptr;
	FAttributes* nested = list->at(index);
	if (nested)
		nested->addRef();
	return nested;
}

bool FAttributes::restoreNextObject(const char8* name, CmObject* object)
{
	FAttributes* nested = getNextAttributes(name);
	if (!nested)
		return false;
	bool restored = object && object->restoreAttributes(*nested);
	nested->release();
	return restored;
}

FAttributes* FAttributes::getNextInstanceAttributes(const char8* name, const char8* className)
{
	auto* list = listOf<FObjectList>(name);
	if (!list)
		return nullptr;
	for (int32 index = takeNext(*list); index >= 0; index = takeNext(*list))
	{
		CmObject* item = list->items.at(index);
		if (!item || !item->isTypeOf("FXmlObject", true))
			continue;
		auto* record = static_cast<FXmlObject*>(item);
		if (className && !record->isClass(className))
			continue;
		return record->getAttributes();
	}
	return nullptr;
}

void FAttributes::rewindLists()
{
	for (int32 i = 0; i < countAttributes(); ++i)
	{
		CmObject* object = objectOf(entryAt(i));
		if (!object)
			continue;
		if (object->isTypeOf("FAttributes", true))
			static_cast<FAttributes*>(object)->rewindLists();
		else if (auto* list = dynamic_cast<FAttrList*>(object))
		{
			list->readPosition = 0;
			if (auto* subList = dynamic_cast<FSubList*>(list))
				for (int32 k = 0; k < subList->getCount(); ++k)
					if (FAttributes* nested = subList->at(k))
						nested->rewindLists();
		}
	}
}

namespace {

// The rest of the path after name and '|', or null when the path does not start with that part.
const char8* restAfter(const char8* name, const char8* path)
{
	size_t length = std::strlen(name);
	return std::strncmp(name, path, length) == 0 && path[length] == '|' ? path + length + 1 : nullptr;
}

// Walks the nested sets along the path; atEnd is asked for every entry whose name equals the
// remaining path and answers true to end the walk.
template <class AtEnd>
bool walkPath(FAttributes& attributes, const char8* path, AtEnd atEnd)
{
	for (int32 i = 0; i < attributes.countAttributes(); ++i)
	{
		FStringIDAttribute* entry = attributes.entryAt(i);
		if (!entry)
			continue;
		const char8* name = entry->getKey() ? entry->getKey() : "";
		CmObject* object = FAttributes::objectOf(entry);
		auto visitNested = [&](FAttributes* nested) {
			if (!nested)
				return false;
			if (std::strcmp(name, path) == 0 && atEnd(entry, nested))
				return true;
			const char8* rest = restAfter(name, path);
			return rest && walkPath(*nested, rest, atEnd);
		};
		if (std::strcmp(name, path) == 0 && !object && atEnd(entry, nullptr))
			return true;
		if (!object)
			continue;
		if (object->isTypeOf("FAttributes", true))
		{
			if (visitNested(static_cast<FAttributes*>(object)))
				return true;
		}
		else if (object->isTypeOf("FXmlObject", true))
		{
			if (visitNested(static_cast<FXmlObject*>(object)->getAttributes()))
				return true;
		}
		else if (auto* subList = dynamic_cast<FSubList*>(object))
		{
			subList->readPosition = 0;
			for (int32 k = 0; k < subList->getCount(); ++k)
				if (visitNested(subList->at(k)))
					return true;
		}
		else if (auto* objects = dynamic_cast<FObjectList*>(object))
		{
			objects->readPosition = 0;
			for (int32 k = 0; k < objects->getCount(); ++k)
			{
				CmObject* item = objects->items.at(k);
				if (item && item->isTypeOf("FXmlObject", true) && visitNested(static_cast<FXmlObject*>(item)->getAttributes()))
					return true;
			}
		}
	}
	return false;
}

} // namespace

FAttributes* FAttributes::findAttributesByPath(const char8* path)
{
	FAttributes* found = nullptr;
	if (path)
		walkPath(*this, path, [&](FStringIDAttribute*, FAttributes* nested) {
			found = nested;
			return nested != nullptr;
		});
	return found;
}

bool FAttributes::getValueByPath(const char8* path, FVariant& value)
{
	if (!path)
		return false;
	return walkPath(*this, path, [&](FStringIDAttribute* entry, FAttributes*) {
		switch (entry->getKind())
		{
		case FAttributeValue::kInteger:
			value.setInt(entry->getInt());
			return true;
		case FAttributeValue::kFloat:
			value.setFloat(entry->getFloat());
			return true;
		case FAttributeValue::kText:
			if (entry->isWideText())
				value.setString16(entry->getString16());
			else
				value.setString8(entry->getString8());
			return true;
		default:
			return false;
		}
	});
}

int32 FAttributes::getQueueItemCount(const char8* name)
{
	auto* list = listOf<FAttrList>(name);
	return list ? list->getCount() : 0;
}

tresult FAttributes::resetQueue(const char8* name)
{
	auto* list = listOf<FAttrList>(name);
	if (!list)
		return resultFalse;
	list->readPosition = 0;
	return resultOk;
}

tresult FAttributes::resetAllQueues()
{
	rewindLists();
	return resultOk;
}

// ---- the component interface

// The caller's variant is left as it is: when it owns its object, the set takes a reference of its own, as a
// copy of the variant would, and the variant releases its own when it is emptied.
tresult FAttributes::set(const char8* name, const FVariant& value)
{
	switch (value.getType() & ~FVariant::kOwner)
	{
	case FVariant::kInteger:
		return setInt(name, value.getInt()) ? resultOk : resultFalse;
	case FVariant::kFloat:
		return setFloat(name, value.getFloat()) ? resultOk : resultFalse;
	case FVariant::kString8:
		return setString8(name, value.getString8(), 0) ? resultOk : resultFalse;
	case FVariant::kString16:
		return setString16(name, value.getString16(), 0) ? resultOk : resultFalse;
	case FVariant::kObject:
	{
		FUnknown* unknown = value.getObject();
		if (!unknown)
		{
			remove(name);
			return resultFalse;
		}
		FObject* behind = FObject::objectFromUnknown(unknown);
		if (behind && behind->isTypeOf("CmObject", true))
		{
			setObject(name, static_cast<CmObject*>(behind), value.isOwner() ? kShare : kNotOwned);
			return resultOk;
		}
		setObject(name, new CmDelegatingUnknown(unknown, nullptr), kAdopt);
		return resultOk;
	}
	default:
		return resultFalse;
	}
}

tresult FAttributes::get(const char8* name, FVariant& value)
{
	FStringIDAttribute* entry = entries.findValue(name);
	if (!entry)
		return resultFalse;
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		value.setInt(entry->getInt());
		return resultOk;
	case FAttributeValue::kFloat:
		value.setFloat(entry->getFloat());
		return resultOk;
	case FAttributeValue::kText:
		if (entry->isWideText())
			value.setString16(entry->getString16());
		else
			value.setString8(entry->getString8());
		return resultOk;
	case FAttributeValue::kObject:
	{
		CmObject* object = unwrap(entry->getObjectValue());
		value.setObject(object ? static_cast<FObject*>(object) : nullptr);
		return resultOk;
	}
	default:
		return resultFalse;
	}
}

// As set, the caller's variant is left as it is; an owned object gets a reference of the list's own.
tresult FAttributes::queue(const char8* name, const FVariant& value)
{
	switch (value.getType() & ~FVariant::kOwner)
	{
	case FVariant::kInteger:
		return addInt(name, value.getInt()) ? resultOk : resultFalse;
	case FVariant::kFloat:
		return addFloat(name, value.getFloat()) ? resultOk : resultFalse;
	case FVariant::kString8:
		return addString8(name, value.getString8()) ? resultOk : resultFalse;
	case FVariant::kString16:
		return addString(name, value.getString16(), true) ? resultOk : resultFalse;
	case FVariant::kObject:
	{
		FObject* behind = value.getObject() ? FObject::objectFromUnknown(value.getObject()) : nullptr;
		if (!behind || !behind->isTypeOf("CmObject", true))
			return resultFalse;
		auto* object = static_cast<CmObject*>(behind);
		bool owner = value.isOwner();
		bool isSet = object->isTypeOf("FAttributes", true);
		// The sub-list of sets always adopts; an owning object list adopts the reference taken here.
		if (isSet || owner)
			object->addRef();
		bool taken = isSet ? addAttributes(name, static_cast<FAttributes*>(object)) : addObject(name, object, owner);
		if (!taken)
		{
			if (isSet || owner)
				object->release();
			return resultFalse;
		}
		return resultOk;
	}
	default:
		return resultFalse;
	}
}

tresult FAttributes::unqueue(const char8* name, FVariant& value)
{
	CmObject* listObject = objectOf(entries.findValue(name));
	if (auto* ints = dynamic_cast<FIntList*>(listObject))
	{
		int32 index = takeNext(*ints);
		if (index < 0)
			return resultFalse;
		value.setInt(ints->values.at(index));
		return resultOk;
	}
	if (auto* floats = dynamic_cast<FFloatList*>(listObject))
	{
		int32 index = takeNext(*floats);
		if (index < 0)
			return resultFalse;
		value.setFloat(floats->values.at(index));
		return resultOk;
	}
	if (auto* texts = dynamic_cast<FStringList*>(listObject))
	{
		int32 index = takeNext(*texts);
		if (index < 0)
			return resultFalse;
		value.setString16(texts->at(index));
		return resultOk;
	}
	if (dynamic_cast<FSubList*>(listObject))
	{
		FAttributes* nested = getNextAttributes(name);
		if (!nested)
			return resultFalse;
		value.setObject(static_cast<FObject*>(nested));
		value.setOwner(true);
		return resultOk;
	}
	if (dynamic_cast<FObjectList*>(listObject))
	{
		CmObject* object = getNextObject(name, "CmObject");
		if (!object)
			return resultFalse;
		if (object->isTypeOf("CmString", true))
		{
			auto* string = static_cast<CmString*>(object);
			if (string->isWide())
				value.setString16(mallocCopy16(string->wideText()));
			else
				value.setString8(strdup(string->narrowText()));
			value.setOwner(true);
			object->release();
			return resultOk;
		}
		value.setObject(static_cast<FObject*>(object));
		value.setOwner(true);
		return resultOk;
	}
	return resultFalse;
}

tresult FAttributes::setBinaryData(const char8* name, void* data, int32 size, bool copyBytes)
{
	setBinaryData(name, static_cast<const void*>(data), size, copyBytes);
	return resultOk;
}

// ---- persistence

bool FAttributes::storeAttributes(FAttributes& target)
{
	entries.makeArray();
	target.entries.shareArray(entries.getArray());
	return true;
}

bool FAttributes::restoreAttributes(FAttributes& source)
{
	source.entries.makeArray();
	entries.shareArray(source.entries.getArray());
	return true;
}

bool FAttributes::readBinary(FArchive& archive)
{
	FBinArchive reader(archive.getStream(), FBinArchive::kModeRead, &archive);
	return reader.readAttributeList(*this);
}

bool FAttributes::writeBinary(FArchive& archive)
{
	FBinArchive writer(archive.getStream(), FBinArchive::kModeWrite, nullptr);
	return writer.writeAttributeList(*this);
}

} // namespace Morvellan
