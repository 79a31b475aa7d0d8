// The sorted dictionary over the B-tree: entries by key, and the release of keys and values by the
// dictionary's ownership mode.
#include "foundation/base/containers/CmBTreeDictionary.h"

#include <memory>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmBTreeDictionary, CmBTree, 0)

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmBTree(other)
{
	holdSharedKeysAndValues();
}

CmBTreeDictionary& CmBTreeDictionary::operator=(const CmBTreeDictionary& other)
{
	if (this == &other)
		return *this;
	CmBTree::operator=(other);
	holdSharedKeysAndValues();
	return *this;
}

CmBTreeDictionary::~CmBTreeDictionary()
{
	CmBTreeDictionary::removeAll();
}

void CmBTreeDictionary::holdSharedKeysAndValues()
{
	if (ownership != kShared)
		return;
	CmBTreeIterator it(this);
	while (!it.done())
	{
		auto* entry = static_cast<CmAssociation*>(it.next());
		if (entry->getKey())
			entry->getKey()->addRef();
		if (entry->getValue())
			entry->getValue()->addRef();
	}
}

CmAssociation* CmBTreeDictionary::findEntry(CmObject* key) const
{
	if (!key)
		return nullptr;
	CmAssociation probe(key, nullptr);
	return static_cast<CmAssociation*>(CmBTree::find(&probe));
}

bool CmBTreeDictionary::add(CmObject* association)
{
	if (!association || !association->isTypeOf("CmAssociation", true) || CmBTree::find(association))
		return false;
	return CmBTree::add(association);
}

bool CmBTreeDictionary::addPair(CmObject* key, CmObject* value)
{
	auto* entry = new CmAssociation(key, value);
	if (CmBTree::find(entry))
	{
		entry->release();
		return false;
	}
	CmBTree::add(entry);
	// In shared mode the tree took its own reference; the one made here would never be released.
	if (ownership == kShared)
		entry->release();
	return true;
}

bool CmBTreeDictionary::replaceValue(CmObject* key, CmObject* value)
{
	CmAssociation* entry = findEntry(key);
	if (!entry)
		return false;
	CmObject* old = entry->getValue();
	entry->setValue(value);
	releaseElement(old);
	return true;
}

CmObject* CmBTreeDictionary::lookup(CmObject* key) const
{
	CmAssociation* entry = findEntry(key);
	return entry ? entry->getValue() : nullptr;
}

CmObject* CmBTreeDictionary::find(CmObject* key) const
{
	CmAssociation* entry = findEntry(key);
	return entry ? entry->getKey() : nullptr;
}

bool CmBTreeDictionary::contains(CmObject* key) const
{
	return findEntry(key) != nullptr;
}

int32 CmBTreeDictionary::occurrencesOf(CmObject* key) const
{
	if (!key)
		return 0;
	CmAssociation probe(key, nullptr);
	int32 found = 0;
	CmBTreeIterator it(this);
	while (!it.done())
	{
		if (probe.compare(it.next()) == 0)
			++found;
	}
	return found;
}

bool CmBTreeDictionary::remove(CmObject* key)
{
	CmAssociation* entry = findEntry(key);
	if (!entry)
		return false;
	// Taken before the tree lets go of the entry, which may delete it.
	CmObject* storedKey = entry->getKey();
	CmObject* storedValue = entry->getValue();
	const bool keepsEntry = ownership == kNotOwned;
	removeAddress(entry);
	releaseElement(storedKey);
	releaseElement(storedValue);
	if (keepsEntry)
		entry->release();
	return true;
}

void CmBTreeDictionary::removeAll()
{
	if (ownership == kOwned || ownership == kShared)
	{
		CmBTreeIterator it(this);
		while (!it.done())
		{
			auto* entry = static_cast<CmAssociation*>(it.next());
			releaseElement(entry->getKey());
			releaseElement(entry->getValue());
		}
	}
	const int16 mode = ownership;
	ownership = kOwned;
	CmBTree::removeAll();
	ownership = (mode == kOwned || mode == kShared) ? mode : int16(kNotOwned);
}

} // namespace Morvellan
