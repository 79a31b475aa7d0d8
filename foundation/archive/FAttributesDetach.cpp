// Detaching an attribute tree from the objects it holds: every object becomes an instance record
// (or a reference to the record already made for it), borrowed texts and bytes become copies.
#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace Morvellan {

namespace {

// The records made during one walk, by the address of the object each was made from.
class DetachTable
{
public:
	DetachTable() { records.reserve(50); }
	DetachTable(const DetachTable&) = delete;
	DetachTable& operator=(const DetachTable&) = delete;
	~DetachTable()
	{
		for (auto& [object, instance] : records)
			instance->release();
	}

	FXmlInstance* find(CmObject* object) const
	{
		auto found = records.find(object);
		return found == records.end() ? nullptr : found->second;
	}
	void enter(CmObject* object, FXmlInstance* instance)
	{
		instance->addRef();
		records.emplace(object, instance);
	}

private:
	std::unordered_map<CmObject*, FXmlInstance*> records;
};

bool detachTree(FAttributes& attributes, DetachTable& table);

uint64 addressOf(CmObject* object)
{
	return static_cast<uint64>(reinterpret_cast<std::uintptr_t>(object));
}

// A new record with the caller's reference, or null when the object refuses to store itself.
CmObject* detachObject(CmObject* object, DetachTable& table)
{
	if (FXmlInstance* instance = table.find(object))
	{
		auto* reference = new FXmlReference(instance->getId());
		reference->setTarget(instance);
		return reference;
	}
	auto* stored = new FAttributes;
	if (!object->storeAttributes(*stored) || !detachTree(*stored, table))
	{
		stored->release();
		return nullptr;
	}
	auto* instance = new FXmlInstance(addressOf(object), archiveClassName(object), stored);
	table.enter(object, instance);
	return instance;
}

bool detachTree(FAttributes& attributes, DetachTable& table)
{
	for (int32 i = 0; i < attributes.countAttributes(); ++i)
	{
		FStringIDAttribute* entry = attributes.entryAt(i);
		if (!entry)
			continue;
		if (entry->getKind() == FAttributeValue::kText && (entry->getFlags() & FAttributeValue::kReference))
		{
			if (entry->isWideText())
				entry->setString16(entry->getString16(), false);
			else
				entry->setString8(entry->getString8(), false);
			continue;
		}
		CmObject* object = FAttributes::objectOf(entry);
		if (!object)
			continue;

		if (auto* list = dynamic_cast<FAttrList*>(object))
		{
			if (list->getCount() == 0)
				continue;
			if (auto* objects = dynamic_cast<FObjectList*>(list))
			{
				auto* replacement = new FObjectList(true);
				replacement->readPosition = objects->readPosition;
				for (int32 k = 0; k < objects->getCount(); ++k)
				{
					CmObject* item = objects->items.at(k);
					if (!item)
						continue;
					if (item->isTypeOf("FXmlObject", true))
					{
						item->addRef();
						replacement->items.add(item);
						continue;
					}
					CmObject* record = detachObject(item, table);
					if (!record)
					{
						replacement->release();
						return false;
					}
					replacement->items.add(record);
				}
				entry->setObject(replacement, FAttributeValue::kOwned);
			}
			else if (auto* subList = dynamic_cast<FSubList*>(list))
			{
				for (int32 k = 0; k < subList->getCount(); ++k)
					if (FAttributes* nested = subList->at(k); nested && !detachTree(*nested, table))
						return false;
			}
			else if (auto* texts = dynamic_cast<FStringList*>(list); texts && !texts->ownsTexts)
			{
				for (int32 k = 0; k < texts->values.total(); ++k)
				{
					const char16* text = texts->values.at(k);
					if (!text)
						continue;
					size_t length = 0;
					while (text[length])
						++length;
					auto* copy = static_cast<char16*>(std::malloc((length + 1) * sizeof(char16)));
					if (copy)
						std::memcpy(copy, text, (length + 1) * sizeof(char16));
					texts->values.at(k) = copy;
				}
				texts->ownsTexts = true;
			}
			continue;
		}
		if (object->isTypeOf("CmBuffer", true) || object->isTypeOf("FMemoryStream", true))
		{
			if (!(entry->getFlags() & FAttributeValue::kOwnershipMask))
			{
				// The entry takes a reference of its own to the same block.
				object->addRef();
				entry->setInt(0);
				entry->setObject(object, FAttributeValue::kOwned);
			}
			continue;
		}
		if (object->isTypeOf("FAttrBuffer", true))
		{
			auto* borrowed = static_cast<FAttrBuffer*>(object);
			auto* bytes = new FMemoryStream;
			if (borrowed->data && borrowed->size > 0)
				bytes->writeRaw(borrowed->data, borrowed->size);
			bytes->rewind();
			entry->setObject(bytes, FAttributeValue::kOwned);
			continue;
		}
		if (object->isTypeOf("FAttributes", true))
		{
			if (!detachTree(*static_cast<FAttributes*>(object), table))
				return false;
			continue;
		}
		if (object->isTypeOf("FXmlObject", true))
			continue;
		CmObject* record = detachObject(object, table);
		if (!record)
			return false;
		entry->setObject(record, FAttributeValue::kOwned);
	}
	return true;
}

} // namespace

bool FAttributes::detachObjects()
{
	DetachTable table;
	return detachTree(*this, table);
}

} // namespace Morvellan
