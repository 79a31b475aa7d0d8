// The extra values of keyed lists carried in a nested attribute set ("Additional Attributes").
#include "foundation/archive/FAttributes.h"

#include "foundation/archive/FXmlObject.h"
#include "foundation/base/containers/CmOrderedArray.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Morvellan {

namespace {

constexpr const char8* kDefaultName = "Additional Attributes";
constexpr uint16 kSkipped = FAttributeValue::kTransient | FAttributeValue::kPointer;

std::string nameOfKey(uint32 key)
{
	std::string name;
	for (int i = 0; i < 4; ++i)
	{
		const unsigned char byte = static_cast<unsigned char>(key >> (8 * i));
		if (byte == 0)
			break;
		if (byte >= 128)
		{
			char8 buffer[32];
			std::snprintf(buffer, sizeof buffer, "IntID:%u", key);
			return buffer;
		}
		name.push_back(static_cast<char8>(byte));
	}
	return name;
}

bool keyOfName(const char8* name, uint32& key)
{
	if (!std::strstr(name, "IntID:"))
	{
		key = 0;
		for (int i = 0; i < 4 && name[i]; ++i)
			key |= static_cast<uint32>(static_cast<unsigned char>(name[i])) << (8 * i);
		return true;
	}
	for (const char8* at = name; *at; ++at)
	{
		unsigned long long number = 0;
		if (std::sscanf(at, "%llu", &number) == 1)
		{
			key = static_cast<uint32>(number);
			return true;
		}
	}
	return false;
}

// Appends one source value to the nested set, borrowing texts and objects.
template <class Entry>
void appendValue(FAttributes& list, const char8* name, Entry* entry, bool wideTexts)
{
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		list.appendEntry(name)->setInt(entry->getInt());
		break;
	case FAttributeValue::kFloat:
		list.appendEntry(name)->setFloat(entry->getFloat());
		break;
	case FAttributeValue::kText:
		if (wideTexts || entry->isWideText())
			list.appendEntry(name)->setString16(entry->getString16(), true);
		else
			list.appendEntry(name)->setString8(entry->getString8(), true);
		break;
	case FAttributeValue::kObject:
		list.appendEntry(name)->setObject(entry->getObjectValue(), 0);
		break;
	case FAttributeValue::kInterface:
	{
		FObject* object = FObject::objectFromUnknown(entry->getInterfaceValue());
		if (object && object->isTypeOf("CmObject", true))
			list.appendEntry(name)->setObject(static_cast<CmObject*>(object), 0);
		break;
	}
	default:
		break;
	}
}

template <class Entry, class List, class NameOf>
bool writeAll(FAttributes& self, const List& source, const char8* name, bool wideTexts, NameOf nameOf)
{
	FAttributes* nested = nullptr;
	if (auto* array = source.getArray())
		for (int32 i = 0; i < array->total(); ++i)
		{
			auto* entry = static_cast<Entry*>(array->at(i));
			if (!entry || (entry->getFlags() & kSkipped))
				continue;
			if (!nested)
				nested = new FAttributes;
			const std::string entryName = nameOf(entry);
			appendValue(*nested, entryName.c_str(), entry, wideTexts);
		}
	if (nested)
		self.setObject(name ? name : kDefaultName, nested, 1);
	return true;
}

template <class List, class Key>
void readValue(List& target, Key key, FStringIDAttribute* entry, int32 creationFlags)
{
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		target.setInt(key, entry->getInt(), creationFlags);
		break;
	case FAttributeValue::kFloat:
		target.setFloat(key, entry->getFloat(), creationFlags);
		break;
	case FAttributeValue::kText:
		if (entry->isWideText())
			target.setString16(key, entry->getString16(), false, creationFlags);
		else
			target.setString8(key, entry->getString8(), false, creationFlags);
		break;
	case FAttributeValue::kObject:
	case FAttributeValue::kInterface:
	{
		CmObject* object = FAttributes::objectOf(entry);
		if (object && object->isTypeOf("FXmlObject", true))
			object = static_cast<FXmlObject*>(object)->getObject();
		if (!object)
			break;
		object->addRef();
		target.setObject(key, object, 1, creationFlags);
		break;
	}
	default:
		break;
	}
}

template <class Key, class List, class KeyOf>
bool readAll(FAttributes& self, List& target, const char8* name, bool keepExisting, KeyOf keyOf)
{
	FAttributes* nested = self.getAttributes(name ? name : kDefaultName);
	if (!nested)
		return false;
	const bool empty = !target.getArray() || target.getArray()->total() == 0;
	const int32 creationFlags = empty && !keepExisting ? FAttributeValue::kCreateAppend : 0;
	for (int32 i = 0; i < nested->countAttributes(); ++i)
	{
		FStringIDAttribute* entry = nested->entryAt(i);
		if (!entry)
			continue;
		Key key{};
		if (!keyOf(entry->getKey() ? entry->getKey() : "", key))
			continue;
		if (keepExisting && target.findValue(key))
			continue;
		readValue(target, key, entry, creationFlags);
	}
	return true;
}

} // namespace

bool FAttributes::writeAdditionalAttributes(const FIntIDAttributeList& source, const char8* name)
{
	return writeAll<FIntIDAttribute>(*this, source, name, true, [](FIntIDAttribute* entry) { return nameOfKey(entry->getKey()); });
}

bool FAttributes::writeAdditionalAttributes(const FStrIDAttributeList& source, const char8* name)
{
	return writeAll<FStringIDAttribute>(*this, source, name, false,
	                [](FStringIDAttribute* entry) { return std::string(entry->getKey() ? entry->getKey() : ""); });
}

bool FAttributes::readAdditionalAttributes(FIntIDAttributeList& target, const char8* name, bool keepExisting)
{
	return readAll<uint32>(*this, target, name, keepExisting, [](const char8* text, uint32& key) { return keyOfName(text, key); });
}

bool FAttributes::readAdditionalAttributes(FStrIDAttributeList& target, const char8* name, bool keepExisting)
{
	return readAll<const char8*>(*this, target, name, keepExisting, [](const char8* text, const char8*& key) {
		key = text;
		return true;
	});
}

} // namespace Morvellan
