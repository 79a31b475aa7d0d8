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
	for (auto& [id, entry] : instances)
		entry.instance->release();
	for (const Pending& entry : pending)
		entry.reference->release();
}

void ArchiveReadObjects::addInstance(FXmlInstance* instance)
{
	++instancesRead;
	if (instances.emplace(instance->getId(), Entry{instance, instancesRead}).second)
		instance->addRef();
}

FXmlInstance* ArchiveReadObjects::findInstance(uint64 id) const
{
	auto found = instances.find(id);
	return found == instances.end() ? nullptr : found->second.instance;
}

void ArchiveReadObjects::addPendingReference(FXmlReference* reference)
{
	reference->addRef();
	pending.push_back(Pending{reference, openRecords > 0, instancesRead});
}

void ArchiveReadObjects::resolveReferences()
{
	for (const Pending& entry : pending)
	{
		auto found = instances.find(entry.reference->getId());
		if (found == instances.end())
			continue;
		if (entry.nested && found->second.order > entry.instancesBefore)
			continue;
		entry.reference->setTarget(found->second.instance);
	}
}

} // namespace Morvellan
