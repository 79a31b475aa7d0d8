// The sorted dictionary: a B-tree of associations ordered by key, one entry per key. Its ownership
// mode governs keys and values: in modes 1 and 2 they are handed over and released with their entry.
#pragma once

#include "foundation/base/containers/CmAssociation.h"
#include "foundation/base/containers/CmBTree.h"

namespace Morvellan {

class CmBTreeDictionary : public CmBTree
{
public:
	explicit CmBTreeDictionary(int32 order = 3) : CmBTree(order) {}
	// The other's order, then its mode and entries (cloned with their keys and values in owned mode).
	CmBTreeDictionary(const CmBTreeDictionary& other);
	CmBTreeDictionary& operator=(const CmBTreeDictionary& other);
	~CmBTreeDictionary() override;

	MORV_TYPE_TEST(CmBTreeDictionary, CmBTree)
	MORV_DECLARE_CLASS_RECORD
	CmBTreeDictionary* clone() const override { return new CmBTreeDictionary(*this); }

	// Takes an association; refused for another kind of object or a key already present.
	bool add(CmObject* association) override;
	// Removes the key's entry and releases its key and value by the mode.
	bool remove(CmObject* key) override;
	using CmContainer::removeAll;
	// Releases keys and values (modes 1 and 2) and frees every entry; the mode is kept (0 for others).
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

private:
	// A shared copy holds the same entries; each dictionary then needs its own hold on their keys
	// and values, which it releases on removal.
	void holdSharedKeysAndValues();
};

} // namespace Morvellan
