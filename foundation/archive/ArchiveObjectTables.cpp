// Written-object ids and read-side instance lookup of attribute archives.
#include "foundation/archive/ArchiveObjectTables.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlObject.h"

#include <unordered_set>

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
	if (!openRecords.empty())
		links[openRecords.back()].push_back(instance->getId());
}

FXmlInstance* ArchiveReadObjects::findInstance(uint64 id) const
{
	auto found = instances.find(id);
	return found == instances.end() ? nullptr : found->second.instance;
}

void ArchiveReadObjects::addPendingReference(FXmlReference* reference)
{
	reference->addRef();
	const bool nested = !openRecords.empty();
	pending.push_back(Pending{reference, nested, nested ? openRecords.back() : 0, instancesRead});
}

bool ArchiveReadObjects::leadsTo(uint64 from, uint64 to) const
{
	std::vector<uint64> stack{from};
	std::unordered_set<uint64> seen{from};
	while (!stack.empty())
	{
		uint64 id = stack.back();
		stack.pop_back();
		if (id == to)
			return true;
		auto found = links.find(id);
		if (found == links.end())
			continue;
		for (uint64 next : found->second)
			if (seen.insert(next).second)
				stack.push_back(next);
	}
	return false;
}

void ArchiveReadObjects::resolveReferences()
{
	// Links to records that ended before the reference was read only ever point back in the order
	// in which records end, so they alone can never close a circle.
	std::vector<const Pending*> ahead;
	for (const Pending& entry : pending)
	{
		auto found = instances.find(entry.reference->getId());
		if (found == instances.end())
			continue;
		if (!entry.nested)
			entry.reference->setTarget(found->second.instance);
		else if (found->second.order <= entry.instancesBefore)
		{
			links[entry.enclosing].push_back(found->first);
			entry.reference->setTarget(found->second.instance);
		}
		else
			ahead.push_back(&entry);
	}
	for (const Pending* entry : ahead)
	{
		const uint64 target = entry->reference->getId();
		if (leadsTo(target, entry->enclosing))
			continue;
		links[entry->enclosing].push_back(target);
		entry->reference->setTarget(findInstance(target));
	}
}

} // namespace Morvellan
