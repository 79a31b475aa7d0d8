// Identity records of archived objects and the on-demand making of an instance's object.
#include "foundation/archive/FXmlObject.h"

#include "foundation/archive/ArchiveErrorHook.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/MetaClass.h"

#include <cstdint>

namespace Morvellan {

bool FXmlObject::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("FXmlObject", true))
		return false;
	return static_cast<FXmlObject*>(other)->id == id;
}

int32 FXmlObject::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("FXmlObject", true))
		return CmObject::compare(other);
	return static_cast<int32>(static_cast<uint32>(id) - static_cast<uint32>(static_cast<FXmlObject*>(other)->id));
}

uint32 FXmlObject::hash(uint32 tableSize) const
{
	return tableSize ? static_cast<uint32>((id / 16) % tableSize) : 0;
}

uint32 archiveObjectHash(const CmObject* object, uint32 bucketCount)
{
	if (!bucketCount)
		return 0;
	uint64 value = object && object->isTypeOf("FXmlObject", true) ? static_cast<const FXmlObject*>(object)->getId()
	                                                                : reinterpret_cast<std::uintptr_t>(object);
	return static_cast<uint32>((value / 16) % bucketCount);
}

const char8* archiveClassName(CmObject* object)
{
	// Classes without a record of their own answer their base's, whose name would be wrong here.
	MetaClass* record = object->metaClass();
	if (record && record->className && isEqualString(record->className, object->className()) && record->storageName)
		return record->storageName;
	return object->className();
}

FXmlInstance::FXmlInstance(uint64 id, const char8* className, FAttributes* attributes)
    : FXmlObject(id), attributes(attributes), storedClassName(className ? className : "")
{
}

FXmlInstance::FXmlInstance(const FXmlInstance& other)
    : FXmlObject(other), object(other.object), attributes(other.attributes), storedClassName(other.storedClassName)
{
	if (object)
		object->addRef();
	if (attributes)
		attributes->addRef();
}

FXmlInstance::~FXmlInstance()
{
	if (attributes)
		attributes->release();
	if (object)
		object->release();
}

CmObject* FXmlInstance::getObject()
{
	if (object || making)
		return object;
	if (!attributes)
		return nullptr;
	if (storedClassName.length() == 0)
	{
		// Nothing can be made; the attributes would only keep what they refer to alive.
		attributes->release();
		attributes = nullptr;
		return nullptr;
	}
	const char8* name = storedClassName.narrowText();
	FUnknown* made = ClassFactory::instance()->createInstance(name);
	FObject* behind = made ? FObject::objectFromUnknown(made) : nullptr;
	if (behind && behind->isTypeOf("CmObject", true))
	{
		// A record that reaches itself while its object is made finds no object: the object is
		// handed out only once it is whole, and never to its own attributes.
		making = true;
		auto* candidate = static_cast<CmObject*>(behind);
		if (candidate->restoreAttributes(*attributes))
			object = candidate;
		else
			candidate->release();
		making = false;
	}
	else
	{
		if (made)
			made->release();
		reportArchiveError(kErrorUnknownClass, name);
	}
	attributes->release();
	attributes = nullptr;
	return object;
}

bool FXmlInstance::isClass(const char8* name)
{
	return name && isEqualString(storedClassName.narrowText(), name);
}

FXmlReference::FXmlReference(const FXmlReference& other) : FXmlObject(other), target(other.target)
{
	if (target)
		target->addRef();
}

FXmlReference::~FXmlReference()
{
	if (target)
		target->release();
}

CmObject* FXmlReference::getObject()
{
	return target ? target->getObject() : nullptr;
}

FAttributes* FXmlReference::getAttributes()
{
	return target ? target->getAttributes() : nullptr;
}

bool FXmlReference::isClass(const char8* name)
{
	return target && target->isClass(name);
}

void FXmlReference::setTarget(FXmlInstance* instance)
{
	if (target || !instance)
		return;
	instance->addRef();
	target = instance;
}

} // namespace Morvellan
