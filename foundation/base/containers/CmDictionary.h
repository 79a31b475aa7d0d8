// The list dictionary: associations kept in insertion order in a doubly linked list, one entry per
// key. Its ownership mode governs keys and values: in modes 1 and 2 they are handed over and released
// with their entry; the entries always belong to the dictionary.
#pragma once

#include "foundation/base/containers/CmAssociation.h"
#include "foundation/base/containers/CmDLinkedList.h"

namespace Morvellan {

struct DictionaryEntries;

class CmDictionary : public CmDLinkedList
{
public:
	CmDictionary() = default;
	// The other's mode; clones of its entries in mode 1, else entries of its own for the same keys
	// and values (held once more in mode 2).
	CmDictionary(const CmDictionary& other);
	CmDictionary& operator=(const CmDictionary& other);
	~CmDictionary() override;

	MORV_TYPE_TEST(CmDictionary, CmDLinkedList)
	MORV_DECLARE_CLASS_RECORD
	CmDictionary* clone() const override { return new CmDictionary(*this); }

	// Takes an association; refused for another kind of object or a key already present.
	bool add(CmObject* association) override;
	// Removes the key's entry, releases its key and value by the mode and frees the entry.
	bool remove(CmObject* key) override;
	// Drops the entry as an element (released in modes 1 and 2); its key and value stay.
	bool removeCurrent(CmIterator* iterator) override;
	// Drops the entry at the position like removeCurrent.
	bool removeAt(int32 position) override;
	using CmContainer::removeAll;
	// Releases keys and values (modes 1 and 2) and frees every entry; modes 1 and 2 are kept.
	void removeAll() override;
	// The dictionary's own key object equal to key (not the value).
	CmObject* find(CmObject* key) const override;
	bool contains(CmObject* key) const override;
	int32 occurrencesOf(CmObject* key) const override;

	// False when the key is present; key and value then stay the caller's.
	bool addPair(CmObject* key, CmObject* value);
	// The old value is released by the mode; no reference is added to the new one.
	bool replaceValue(CmObject* key, CmObject* value);
	CmObject* lookup(CmObject* key) const;
	CmAssociation* findEntry(CmObject* key) const;
	// The key of the first entry whose value is not null and equal to value.
	CmObject* keyOf(CmObject* value) const;

private:
	friend struct DictionaryEntries;
	// The underlying container's own operations on entries.
	CmObject* findElement(CmObject* association) const { return CmDLinkedList::find(association); }
	bool addElement(CmObject* association) { return CmDLinkedList::add(association); }
	bool removeElement(CmObject* association);
	void removeAllElements() { CmDLinkedList::removeAll(); }
	void copyEntries(const CmDictionary& other);
};

} // namespace Morvellan
