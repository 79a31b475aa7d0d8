// The hash dictionary over the hash table.
#include "foundation/base/containers/CmHashDictionary.h"

#include "foundation/base/containers/DictionaryEntries.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmHashDictionary, CmHashTable, 0)

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmHashTable(other.count())
{
	hashFunction = other.hashFunction;
	autoGrow = other.autoGrow;
	copyEntries(other);
}

CmHashDictionary& CmHashDictionary::operator=(const CmHashDictionary& other)
{
	if (this == &other)
		return *this;
	CmHashDictionary::removeAll();
	freeBuckets();
	hashFunction = other.hashFunction;
	if (other.count() > 0)
		resize(other.count());
	copyEntries(other);
	return *this;
}

CmHashDictionary::~CmHashDictionary()
{
	CmHashDictionary::removeAll();
}

void CmHashDictionary::copyEntries(const CmHashDictionary& other)
{
	DictionaryEntries::copyEntries(*this, other);
}

bool CmHashDictionary::removeElement(CmObject* association)
{
	return removeIdentical(association);
}

CmAssociation* CmHashDictionary::findEntry(CmObject* key) const
{
	return DictionaryEntries::findEntry(*this, key);
}

bool CmHashDictionary::add(CmObject* association)
{
	return DictionaryEntries::add(*this, association);
}

bool CmHashDictionary::addPair(CmObject* key, CmObject* value)
{
	return DictionaryEntries::addPair(*this, key, value);
}

bool CmHashDictionary::replaceValue(CmObject* key, CmObject* value)
{
	return DictionaryEntries::replaceValue(*this, key, value);
}

CmObject* CmHashDictionary::lookup(CmObject* key) const
{
	CmAssociation* entry = findEntry(key);
	return entry ? entry->getValue() : nullptr;
}

CmObject* CmHashDictionary::find(CmObject* key) const
{
	CmAssociation* entry = findEntry(key);
	return entry ? entry->getKey() : nullptr;
}

bool CmHashDictionary::contains(CmObject* key) const
{
	return findEntry(key) != nullptr;
}

int32 CmHashDictionary::occurrencesOf(CmObject* key) const
{
	return DictionaryEntries::occurrencesOf(*this, key);
}

bool CmHashDictionary::remove(CmObject* key)
{
	return DictionaryEntries::removeKey(*this, key);
}

bool CmHashDictionary::removeCurrent(CmIterator* iterator)
{
	return CmHashTable::removeCurrent(iterator);
}

void CmHashDictionary::removeAll()
{
	DictionaryEntries::removeAll(*this);
	ownership = kNotOwned;
}

} // namespace Morvellan
