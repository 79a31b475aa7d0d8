// The entry handling that the list and the hash dictionary share: each is written once over the
// underlying container (Base), whose own add, remove by address and removeAll are used.
#pragma once

#include "foundation/base/containers/CmAssociation.h"

#include <memory>
#include <vector>

namespace Morvellan {

// Befriended by both dictionaries for their underlying container's own operations.
struct DictionaryEntries
{

template <class Dictionary>
static CmAssociation* findEntry(const Dictionary& dictionary, CmObject* key)
{
	if (!key)
		return nullptr;
	CmAssociation probe(key, nullptr);
	return static_cast<CmAssociation*>(dictionary.findElement(&probe));
}

template <class Dictionary>
static bool add(Dictionary& dictionary, CmObject* association)
{
	if (!association || !association->isTypeOf("CmAssociation", true) || dictionary.findElement(association))
		return false;
	return dictionary.addElement(association);
}

template <class Dictionary>
static bool addPair(Dictionary& dictionary, CmObject* key, CmObject* value)
{
	auto* entry = new CmAssociation(key, value);
	if (dictionary.findElement(entry))
	{
		entry->release();
		return false;
	}
	dictionary.addElement(entry);
	// In shared mode the container took its own reference; the one made here would never be released.
	if (dictionary.getOwnership() == CmContainer::kShared)
		entry->release();
	return true;
}

static bool releasesPairs(int16 mode)
{
	return mode == CmContainer::kOwned || mode == CmContainer::kShared;
}

template <class Dictionary>
static bool removeKey(Dictionary& dictionary, CmObject* key)
{
	CmAssociation* entry = findEntry(dictionary, key);
	if (!entry)
		return false;
	// Taken before the container lets go of the entry, which may delete it.
	CmObject* storedKey = entry->getKey();
	CmObject* storedValue = entry->getValue();
	const int16 mode = dictionary.getOwnership();
	dictionary.removeElement(entry);
	if (mode == CmContainer::kNotOwned)
		entry->release();
	if (releasesPairs(mode))
	{
		if (storedKey)
			storedKey->release();
		if (storedValue)
			storedValue->release();
	}
	return true;
}

template <class Dictionary>
static bool replaceValue(Dictionary& dictionary, CmObject* key, CmObject* value)
{
	CmAssociation* entry = findEntry(dictionary, key);
	if (!entry)
		return false;
	CmObject* old = entry->getValue();
	entry->setValue(value);
	if (old && releasesPairs(dictionary.getOwnership()))
		old->release();
	return true;
}

template <class Dictionary>
static int32 occurrencesOf(const Dictionary& dictionary, CmObject* key)
{
	if (!key)
		return 0;
	CmAssociation probe(key, nullptr);
	int32 found = 0;
	std::unique_ptr<CmIterator> it(dictionary.newIterator());
	while (!it->done())
	{
		if (probe.isEqual(it->next()))
			++found;
	}
	return found;
}

// Releases keys and values by the mode, then lets the container free every entry; answers the mode
// the dictionary had.
template <class Dictionary>
static int16 removeAll(Dictionary& dictionary)
{
	const int16 mode = dictionary.getOwnership();
	std::vector<CmObject*> pairs;
	if (releasesPairs(mode))
	{
		std::unique_ptr<CmIterator> it(dictionary.newIterator());
		while (!it->done())
		{
			auto* entry = static_cast<CmAssociation*>(it->next());
			pairs.push_back(entry->getKey());
			pairs.push_back(entry->getValue());
		}
	}
	dictionary.setOwnership(CmContainer::kOwned);
	dictionary.removeAllElements();
	// Released once the container is empty, so their destructors never meet a half-emptied one.
	for (CmObject* object : pairs)
	{
		if (object)
			object->release();
	}
	return mode;
}

// Entries of this dictionary's own for another's: clones in mode 1, else new associations of the same
// key and value, which the copy holds once more in mode 2. Sharing the very entries would let either
// dictionary free them under the other.
template <class Dictionary>
static void copyEntries(Dictionary& dictionary, const Dictionary& other)
{
	const int16 mode = other.getOwnership();
	std::unique_ptr<CmIterator> it(other.newIterator());
	dictionary.setOwnership(CmContainer::kOwned);
	while (!it->done())
	{
		auto* entry = static_cast<CmAssociation*>(it->next());
		CmAssociation* copy = mode == CmContainer::kOwned ? entry->clone() : new CmAssociation(entry->getKey(), entry->getValue());
		if (mode == CmContainer::kShared)
		{
			if (copy->getKey())
				copy->getKey()->addRef();
			if (copy->getValue())
				copy->getValue()->addRef();
		}
		dictionary.addElement(copy);
	}
	dictionary.setOwnership(mode);
}

};

} // namespace Morvellan
