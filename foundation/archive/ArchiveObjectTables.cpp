// Written-object ids and read-side instance lookup of attribute archives.
#include "foundation/archive/ArchiveObjectTables.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlObject.h"

namespace Morvellan {

ArchiveWrittenObjects::~ArchiveWrittenObjects()
{
	for (auto& [object, id] : ids)
		object->release();
}

CmObject* ArchiveWrittenObjects::identityOf(CmObject* object)
{
	if (object && object->isTypeOf("FXmlReference", true))
		object = static_cast<FXmlReference*>(object)->getTarget();
	if (object && object->isTypeOf("FXmlInstance", true))
	{
		auto* instance = static_cast<FXmlInstance*>(object);
		if (CmObject* made = instance->getMadeObject())
			return made;
		if (FAttributes* stored = instance->getAttributes())
			return stored;
	}
	return object;
}

uint64 ArchiveWrittenObjects::idOf(CmObject* identity) const
{
	auto found = ids.find(identity);
	return found == ids.end() ? 0 : found->second;
}

uint64 ArchiveWrittenObjects::enter(CmObject* identity)
{
	auto [position, added] = ids.emplace(identity, lastId + 1);
	if (added)
	{
		identity->addRef();
		++lastId;
	}
	return position->second;
}

ArchiveReadObjects::~ArchiveReadObjects()
{
	for (auto& [id, instance] : instances)
		instance->release();
	for (FXmlReference* reference : pending)
		reference->release();
}

void ArchiveReadObjects::addInstance(FXmlInstance* instance)
{
	if (instances.emplace(instance->getId(), instance).second)
		instance->addRef();
}

FXmlInstance* ArchiveReadObjects::findInstance(uint64 id) const
{
	auto found = instances.find(id);
	return found == instances.end() ? nullptr : found->second;
}

void ArchiveReadObjects::addPendingReference(FXmlReference* reference)
{
	reference->addRef();
	pending.push_back(reference);
}

void ArchiveReadObjects::resolveReferences()
{
	for (FXmlReference* reference : pending)
		if (FXmlInstance* instance = findInstance(reference->getId()))
			reference->setTarget(instance);
}

} // namespace Morvellan
