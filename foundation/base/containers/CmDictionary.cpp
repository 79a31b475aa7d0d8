// The list dictionary over the doubly linked list.
#include "foundation/base/containers/CmDictionary.h"

#include "foundation/base/containers/DictionaryEntries.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmDictionary, CmDLinkedList, 0)

CmDictionary::CmDictionary(const CmDictionary& other) : CmDLinkedList()
{
	copyEntries(other);
}

CmDictionary& CmDictionary::operator=(const CmDictionary& other)
{
	if (this == &other)
		return *this;
	CmDictionary::removeAll();
	copyEntries(other);
	return *this;
}

CmDictionary::~CmDictionary()
{
	CmDictionary::removeAll();
}

void CmDictionary::copyEntries(const CmDictionary& other)
{
	DictionaryEntries::copyEntries(*this, other);
}

bool CmDictionary::removeElement(CmObject* association)
{
	return CmDLinkedList::remove(association);
}

CmAssociation* CmDictionary::findEntry(CmObject* key) const
{
	return DictionaryEntries::findEntry(*this, key);
}

bool CmDictionary::add(CmObject* association)
{
	return DictionaryEntries::add(*this, association);
}

bool CmDictionary::addPair(CmObject* key, CmObject* value)
{
	return DictionaryEntries::addPair(*this, key, value);
}

bool CmDictionary::replaceValue(CmObject* key, CmObject* value)
{
	return DictionaryEntries::replaceValue(*this, key, value);
}

CmObject* CmDictionary::lookup(CmObject* key) const
{
	CmAssociation* entry = findEntry(key);
	return entry ? entry->getValue() : nullptr;
}

CmObject* CmDictionary::find(CmObject* key) const
{
	CmAssociation* entry = findEntry(key);
	return entry ? entry->getKey() : nullptr;
}

bool CmDictionary::contains(CmObject* key) const
{
	return findEntry(key) != nullptr;
}

int32 CmDictionary::occurrencesOf(CmObject* key) const
{
	return DictionaryEntries::occurrencesOf(*this, key);
}

bool CmDictionary::remove(CmObject* key)
{
	return DictionaryEntries::removeKey(*this, key);
}

bool CmDictionary::removeCurrent(CmIterator* iterator)
{
	CmObject* entry = iterator ? iterator->current() : nullptr;
	return entry && CmDLinkedList::remove(entry);
}

bool CmDictionary::removeAt(int32 position)
{
	CmObject* entry = at(position);
	return entry && CmDLinkedList::remove(entry);
}

void CmDictionary::removeAll()
{
	const int16 mode = DictionaryEntries::removeAll(*this);
	ownership = DictionaryEntries::releasesPairs(mode) ? mode : int16(kNotOwned);
}

CmObject* CmDictionary::keyOf(CmObject* value) const
{
	if (!value)
		return nullptr;
	for (CmDLinkedListNode* node = firstNode; node; node = node->next)
	{
		auto* entry = static_cast<CmAssociation*>(node->element);
		if (entry->getValue() && entry->getValue()->isEqual(value))
			return entry->getKey();
	}
	return nullptr;
}

} // namespace Morvellan
