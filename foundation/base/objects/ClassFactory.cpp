// The class registry: two fixed-size hash tables of class records, creation by name or id, class names
// of objects.
#include "foundation/base/objects/ClassFactory.h"

#include "foundation/base/objects/IPersistent.h"
#include "foundation/base/text/IString.h"
#include "foundation/base/objects/Singleton.h"

#include <cstring>

namespace Morvellan {

namespace {

// Constant-initialised, so registrations from any unit's static initialiser find it in order.
constinit FObject* factoryInstance = nullptr;

} // namespace

ClassFactory* ClassFactory::instance(bool create)
{
	return singletonInstance<ClassFactory>(factoryInstance, create);
}

ClassFactory::ClassFactory()
: byName(kNameBuckets, &MetaClasses::hashByName), byId(kIdBuckets, &MetaClasses::hashByCID)
{
}

// The tables free their own nodes; the records are static and outlive the factory.
ClassFactory::~ClassFactory() = default;

void ClassFactory::registerClass(MetaClass* record)
{
	if (!record)
		return;
	if (record->className)
		byName.add(MetaClasses::SorterByName{record});
	if (record->classId.isValid())
		byId.add(MetaClasses::SorterByCID{record});
}

void ClassFactory::unregisterClass(MetaClass* record)
{
	if (!record)
		return;
	if (record->className)
		byName.remove(MetaClasses::SorterByName{record});
	if (record->classId.isValid())
		byId.remove(MetaClasses::SorterByCID{record});
}

MetaClass* ClassFactory::findClassByName(const char8* name) const
{
	if (!name)
		return nullptr;
	MetaClass key(name, nullptr, nullptr, nullptr, 0); // filled, never registered
	return byName.lookup(MetaClasses::SorterByName{&key}).record;
}

MetaClass* ClassFactory::findClassById(const char8* classId) const
{
	MetaClass key(nullptr, nullptr, classId, nullptr, 0);
	return byId.lookup(MetaClasses::SorterByCID{&key}).record;
}

MetaClass* ClassFactory::findByNameOrIdText(const char8* name) const
{
	if (MetaClass* record = findClassByName(name))
		return record;
	FUID id;
	if (!id.fromString(name) || !id.isValid())
		return nullptr;
	return findClassById(id.toTUID());
}

FUnknown* ClassFactory::createInstance(const char8* name) const
{
	MetaClass* record = findByNameOrIdText(name);
	return record ? record->createInstanceOf(nullptr) : nullptr;
}

FUnknown* ClassFactory::createInstance(const FUID& classId) const
{
	MetaClass* record = findClassById(classId.toTUID());
	return record ? record->createInstanceOf(nullptr) : nullptr;
}

FUnknown* ClassFactory::createInstanceOf(const char8* name, const char8* expectedClass) const
{
	MetaClass* record = findByNameOrIdText(name);
	return record ? record->createInstanceOf(expectedClass) : nullptr;
}

bool ClassFactory::getClassName(FUnknown* object, IStringResult* result, bool storageName) const
{
	if (!object || !result)
		return false;

	if (FObject* fobject = FObject::objectFromUnknown(object))
	{
		const char8* name = fobject->className();
		if (!storageName)
		{
			result->setText(name);
			return true;
		}
		if (MetaClass* record = findClassByName(name))
		{
			result->setText(record->storageName);
			return true;
		}
	}

	void* obj = nullptr;
	if (object->queryInterface(IPersistent::iid.toTUID(), &obj) != resultOk || !obj)
		return false;
	auto* persistent = static_cast<IPersistent*>(obj);
	char8 idBytes[16] = {};
	tresult rc = persistent->getPersistentClassId(idBytes);
	persistent->release();
	if (rc != resultOk)
		return false;
	if (storageName && !findClassById(idBytes))
		return false;
	FUID id;
	id.copyFrom(idBytes);
	char8 text[33];
	id.toString(text);
	result->setText(text);
	return true;
}

} // namespace Morvellan
