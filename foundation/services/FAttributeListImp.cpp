// The attribute-list interfaces on the sorted string-keyed list.
#include "foundation/services/FAttributeListImp.h"

#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"

namespace Morvellan {

namespace {

FUnknown* createAttributeList()
{
	return static_cast<IAttributeList2*>(new FAttributeListImp);
}

MetaClass attributeListRecord(nullptr, &createAttributeList, reinterpret_cast<const char8*>(IAttributeList::iid.toTUID()),
                              nullptr, 0);
MetaClass attributeList2Record(nullptr, &createAttributeList,
                               reinterpret_cast<const char8*>(IAttributeList2::iid.toTUID()), nullptr, 0);

// The FObject behind a component, when it still exists after the reference the query added is given back.
CmObject* persistentObjectBehind(FUnknown* unknown)
{
	FObject* behind = unknown ? FObject::objectFromUnknown(unknown) : nullptr;
	return behind && behind->isTypeOf("CmObject", true) ? static_cast<CmObject*>(behind) : nullptr;
}

} // namespace

FAttributeListImp::FAttributeListImp(FStrIDAttributeList* viewed)
    : list(viewed ? viewed : new FStrIDAttributeList), ownsList(viewed == nullptr)
{
}

FAttributeListImp::~FAttributeListImp()
{
	if (ownsList)
		delete list;
}

tresult FAttributeListImp::queryInterface(const TUID id, void** obj)
{
	if (obj && (iidEqual(id, IAttributeList::iid.toTUID()) || iidEqual(id, IAttributeList2::iid.toTUID())))
	{
		addRef();
		*obj = static_cast<IAttributeList2*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

bool FAttributeListImp::setInt(const char8* key, int64 value)
{
	return list->setInt(key, value);
}

int64 FAttributeListImp::getInt(const char8* key)
{
	return list->getIntValue(key);
}

bool FAttributeListImp::getInt(const char8* key, int64* value)
{
	FStringIDAttribute* entry = list->findValue(key);
	if (entry && value)
		*value = entry->getInt();
	return entry != nullptr;
}

bool FAttributeListImp::setFloat(const char8* key, double value)
{
	return list->setFloat(key, value);
}

double FAttributeListImp::getFloat(const char8* key)
{
	FStringIDAttribute* entry = list->findValue(key);
	return entry ? entry->getFloat() : 0.0;
}

bool FAttributeListImp::getFloat(const char8* key, double* value)
{
	FStringIDAttribute* entry = list->findValue(key);
	if (entry && value)
		*value = entry->getFloat();
	return entry != nullptr;
}

bool FAttributeListImp::setString(const char8* key, const char16* text)
{
	return list->setString16(key, text, false);
}

const char16* FAttributeListImp::getString(const char8* key)
{
	return list->getString16(key);
}

bool FAttributeListImp::hasAttribute(const char8* key)
{
	return list->indexOf(key) >= 0;
}

bool FAttributeListImp::removeAttribute(const char8* key)
{
	return list->remove(key);
}

bool FAttributeListImp::isEmpty()
{
	return !list->getArray() || list->getArray()->total() == 0;
}

int32 FAttributeListImp::copyTo(IAttributeList* target)
{
	CmOrderedArray* array = list->makeArray();
	const int32 count = array->total();
	for (int32 i = 0; i < count && target; ++i)
	{
		auto* entry = static_cast<FStringIDAttribute*>(array->at(i));
		const uint16 kind = entry->getFlags() & 0x30F;
		if (kind == FAttributeValue::kText)
			target->setString(entry->getKey(), entry->getString16());
		else if (kind == FAttributeValue::kFloat)
			target->setFloat(entry->getKey(), entry->getFloat());
		else if (kind == FAttributeValue::kInteger)
			target->setInt(entry->getKey(), entry->getInt());
	}
	return count;
}

bool FAttributeListImp::setBinary(const char8* key, const void* data, int32 size)
{
	if (!key || !data || size <= 0)
		return false;
	auto* buffer = new CmBuffer(data, static_cast<uint32>(size));
	buffer->setFillSize(static_cast<uint32>(size));
	return list->setObject(key, buffer, 1);
}

CmObject* FAttributeListImp::objectOf(const char8* key) const
{
	FStringIDAttribute* entry = key ? list->findValue(key) : nullptr;
	if (!entry)
		return nullptr;
	if (CmObject* object = entry->getObjectValue())
		return object;
	return persistentObjectBehind(entry->getInterfaceValue());
}

bool FAttributeListImp::getBinary(const char8* key, const void** data, int32* size)
{
	if (!key || !data || !size)
		return false;
	CmObject* object = objectOf(key);
	if (!object || !object->isTypeOf("CmBuffer", true))
		return false;
	auto* buffer = static_cast<CmBuffer*>(object);
	*data = buffer->getData();
	*size = static_cast<int32>(buffer->getFillSize());
	return true;
}

const void* FAttributeListImp::getBinaryData(const char8* key, int32 minimumSize)
{
	CmObject* object = objectOf(key);
	if (!object || !object->isTypeOf("CmBuffer", true))
		return nullptr;
	auto* buffer = static_cast<CmBuffer*>(object);
	return static_cast<int64>(buffer->getFillSize()) >= minimumSize ? buffer->getData() : nullptr;
}

bool FAttributeListImp::setObject(const char8* key, FUnknown* object)
{
	if (!object)
	{
		list->makeArray();
		list->remove(key);
		return true;
	}
	if (CmObject* persistent = persistentObjectBehind(object))
		return list->setObject(key, persistent, 0) || true;
	auto* wrapper = new CmDelegatingUnknown(object, nullptr);
	object->release();
	list->setObject(key, wrapper, 1);
	return true;
}

CmObject* FAttributeListImp::getObject(const char8* key)
{
	return objectOf(key);
}

} // namespace Morvellan
