// The sorted container: a B-tree of objects ordered by their compare, with logarithmic insertion,
// search and removal and an in-order iterator. Equal elements are kept, in the order they came.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

// A plain heap node owned by its tree. The key block has one slot more than a node keeps, so that a
// key can be inserted before the node is split.
struct CmBTreeNode
{
	int32 keyCount;
	CmBTreeNode* parent;
	CmObject** keys;        // order slots
	CmBTreeNode** children; // order + 1 slots, all null in a leaf
};

class CmBTree : public CmContainer
{
public:
	// The order is the most children a node may have; anything below 4 gives 3.
	explicit CmBTree(int32 order = 3);
	// The other's order, then its mode and elements (cloned in owned mode).
	CmBTree(const CmBTree& other);
	// Order 3, then the other's mode and elements.
	explicit CmBTree(const CmContainer& other);
	CmBTree& operator=(const CmBTree& other);
	~CmBTree() override;

	MORV_TYPE_TEST(CmBTree, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmBTree* clone() const override { return new CmBTree(*this); }

	bool add(CmObject* object) override;
	// The stored element that compares equal (0) with object; released by the mode.
	bool remove(CmObject* object) override;
	// The very element the iterator stands on, searched along its compare path first.
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 index) override;
	using CmContainer::removeAll;
	// Frees every node and releases the elements by the mode.
	void removeAll() override;
	// By compare, not by isEqual.
	CmObject* find(CmObject* object) const override;
	bool contains(CmObject* object) const override;
	int32 occurrencesOf(CmObject* object) const override;
	CmIterator* newIterator() const override;

	// Levels of nodes; 0 for an empty tree.
	int32 depth() const;
	int32 getOrder() const { return order; }

protected:
	friend class CmBTreeIterator;

	// Takes an element out of the tree without releasing it; false when the tree is inconsistent.
	bool removeKey(CmBTreeNode* node, int32 index);
	// The node and index holding the very address: along its compare path, else anywhere.
	bool locateAddress(const CmObject* address, CmBTreeNode*& node, int32& index) const;
	// Takes the very address out of the tree and releases it by the mode.
	bool removeAddress(CmObject* address);

private:
	CmBTreeNode* newNode(CmBTreeNode* parent) const;
	static void freeNode(CmBTreeNode* node);
	static int32 childPosition(const CmBTreeNode* node, CmObject* object);
	static int32 indexInParent(const CmBTreeNode* node);
	bool search(CmObject* object, CmBTreeNode*& node, int32& index) const;
	static void insertInto(CmBTreeNode* node, int32 position, CmObject* key, CmBTreeNode* rightChild);
	void splitFrom(CmBTreeNode* node);
	int32 minimumKeys() const { return order / 2 - (order % 2 == 0 ? 1 : 0); }

	int32 order;
	CmBTreeNode* root = nullptr;
};

class CmBTreeIterator : public CmIterator
{
public:
	explicit CmBTreeIterator(const CmBTree* tree) : tree(tree) { first(); }

	bool done() const override { return node == nullptr; }
	CmObject* next() override;
	CmObject* previous() override;
	CmObject* current() const override { return node ? node->keys[index] : nullptr; }
	void first() override;
	void last() override;

private:
	const CmBTree* tree;
	CmBTreeNode* node = nullptr;
	int32 index = 0;
};

} // namespace Morvellan
