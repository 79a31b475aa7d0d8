// Bookkeeping of one attribute-archive document: the objects already written with the id each was
// given, and, while reading, the instances by id and the references waiting to be resolved.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <unordered_map>
#include <vector>

namespace Morvellan {

class CmObject;
class FXmlInstance;
class FXmlReference;

// Ids are counted per document from 1, so files never carry memory addresses and every object,
// whether in memory or an archived record of it, is written under exactly one id.
class ArchiveWrittenObjects
{
public:
	ArchiveWrittenObjects() = default;
	ArchiveWrittenObjects(const ArchiveWrittenObjects&) = delete;
	ArchiveWrittenObjects& operator=(const ArchiveWrittenObjects&) = delete;
	// Gives back the references held on the written objects.
	~ArchiveWrittenObjects();

	// What is written for an object: a reference stands for its target instance, an instance whose
	// object has been made for that object, an unmade instance for its stored attributes (shared by
	// its copies). Null for an unresolved reference or null object.
	static CmObject* identityOf(CmObject* object);

	// The id given to the identity, 0 when it has not been written yet.
	uint64 idOf(CmObject* identity) const;
	// Enters the identity (a reference is added) and answers its new id.
	uint64 enter(CmObject* identity);

private:
	std::unordered_map<CmObject*, uint64> ids;
	uint64 lastId = 0;
};

class ArchiveReadObjects
{
public:
	ArchiveReadObjects() = default;
	ArchiveReadObjects(const ArchiveReadObjects&) = delete;
	ArchiveReadObjects& operator=(const ArchiveReadObjects&) = delete;
	// Instances and references are held for the read only.
	~ArchiveReadObjects();

	// Around the reading of the stored attributes of the instance with this id.
	void enterRecord(uint64 id) { openRecords.push_back(id); }
	void leaveRecord() { openRecords.pop_back(); }
	// The first instance of an id is the one references find; it is added once its record is read.
	void addInstance(FXmlInstance* instance);
	FXmlInstance* findInstance(uint64 id) const;
	void addPendingReference(FXmlReference* reference);
	// Gives every pending reference the instance of its id, when one was read, unless the reference
	// lies inside a record that the instance already leads to (through the records it holds and the
	// references they resolved): a reference to a record still being read (its own or an enclosing
	// one), or one that would otherwise close a circle, would keep every record of the circle alive
	// for ever, and stays unresolved. References to records that ended before them always resolve
	// first; only the few that point ahead are checked.
	void resolveReferences();

private:
	struct Pending
	{
		FXmlReference* reference;
		bool nested;
		uint64 enclosing;
		uint64 instancesBefore;
	};
	struct Entry
	{
		FXmlInstance* instance;
		uint64 order;
	};
	// Whether a chain of held records and resolved references leads from one id to the other.
	bool leadsTo(uint64 from, uint64 to) const;

	std::unordered_map<uint64, Entry> instances;
	std::vector<Pending> pending;
	std::vector<uint64> openRecords;
	// Per id, the ids its record holds or refers to.
	std::unordered_map<uint64, std::vector<uint64>> links;
	uint64 instancesRead = 0;
};

} // namespace Morvellan
