// The object B-tree: insertion with node splits, search, removal with borrowing and merging, and
// the in-order iterator.
#include "foundation/base/containers/CmBTree.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmBTree, CmContainer, 0)

CmBTree::CmBTree(int32 order) : order(order < 4 ? 3 : order) {}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(other), order(other.order)
{
	copyFrom(&other);
}

CmBTree::CmBTree(const CmContainer& other) : order(3)
{
	copyFrom(&other);
}

CmBTree& CmBTree::operator=(const CmBTree& other)
{
	if (this == &other)
		return *this;
	removeAll();
	order = other.order;
	copyFrom(&other);
	return *this;
}

CmBTree::~CmBTree()
{
	CmBTree::removeAll();
}

CmBTreeNode* CmBTree::newNode(CmBTreeNode* parent) const
{
	// One block: the node, then its key slots, then its child slots, all zeroed.
	const size_t bytes = sizeof(CmBTreeNode) + static_cast<size_t>(order) * sizeof(CmObject*)
						 + (static_cast<size_t>(order) + 1) * sizeof(CmBTreeNode*);
	auto* node = static_cast<CmBTreeNode*>(std::calloc(1, bytes));
	if (!node)
		throw std::bad_alloc();
	node->keyCount = 0;
	node->parent = parent;
	node->keys = reinterpret_cast<CmObject**>(node + 1);
	node->children = reinterpret_cast<CmBTreeNode**>(node->keys + order);
	return node;
}

void CmBTree::freeNode(CmBTreeNode* node)
{
	std::free(node);
}

int32 CmBTree::childPosition(const CmBTreeNode* node, CmObject* object)
{
	const int32 k = node->keyCount;
	if (k > 8)
	{
		// Behind the last key that object is not below, by bisection.
		int32 low = 0, high = k;
		while (low < high)
		{
			const int32 mid = (low + high) >> 1;
			if (object->compare(node->keys[mid]) >= 0)
				low = mid + 1;
			else
				high = mid;
		}
		return low;
	}
	if (k == 0 || object->compare(node->keys[0]) < 0)
		return 0;
	if (object->compare(node->keys[k - 1]) >= 0)
		return k;
	// The first key is already known not to be above object: position 1 needs no further compare.
	for (int32 n = k - 1; n >= 2; --n)
	{
		if (object->compare(node->keys[n - 1]) >= 0)
			return n;
	}
	return 1;
}

int32 CmBTree::indexInParent(const CmBTreeNode* node)
{
	const CmBTreeNode* parent = node->parent;
	if (!parent)
		return -1;
	for (int32 f = 0; f <= parent->keyCount; ++f)
	{
		if (parent->children[f] == node)
			return f;
	}
	return -1;
}

void CmBTree::insertInto(CmBTreeNode* node, int32 position, CmObject* key, CmBTreeNode* rightChild)
{
	for (int32 j = node->keyCount; j > position; --j)
	{
		node->keys[j] = node->keys[j - 1];
		node->children[j + 1] = node->children[j];
	}
	node->keys[position] = key;
	node->children[position + 1] = rightChild;
	if (rightChild)
		rightChild->parent = node;
	++node->keyCount;
}

void CmBTree::splitFrom(CmBTreeNode* node)
{
	while (node->keyCount >= order)
	{
		const int32 k = node->keyCount;
		const int32 mid = k / 2;
		CmObject* middleKey = node->keys[mid];
		CmBTreeNode* sibling = newNode(node->parent);
		for (int32 j = mid + 1; j < k; ++j)
		{
			sibling->keys[j - mid - 1] = node->keys[j];
			node->keys[j] = nullptr;
		}
		for (int32 j = mid + 1; j <= k; ++j)
		{
			CmBTreeNode* child = node->children[j];
			sibling->children[j - mid - 1] = child;
			if (child)
				child->parent = sibling;
			node->children[j] = nullptr;
		}
		sibling->keyCount = k - mid - 1;
		node->keys[mid] = nullptr;
		node->keyCount = mid;

		if (!node->parent)
		{
			CmBTreeNode* newRoot = newNode(nullptr);
			newRoot->keys[0] = middleKey;
			newRoot->keyCount = 1;
			newRoot->children[0] = node;
			newRoot->children[1] = sibling;
			node->parent = newRoot;
			sibling->parent = newRoot;
			root = newRoot;
			return;
		}
		CmBTreeNode* parent = node->parent;
		insertInto(parent, indexInParent(node), middleKey, sibling);
		node = parent;
	}
}

bool CmBTree::add(CmObject* object)
{
	if (!object)
		return false;
	if (!root)
	{
		root = newNode(nullptr);
		root->keys[0] = object;
		root->keyCount = 1;
	}
	else
	{
		CmBTreeNode* node = root;
		int32 position;
		for (;;)
		{
			position = childPosition(node, object);
			CmBTreeNode* child = node->children[position];
			if (!child)
				break;
			node = child;
		}
		insertInto(node, position, object, nullptr);
		splitFrom(node);
	}
	++countField;
	retainElement(object);
	return true;
}

bool CmBTree::search(CmObject* object, CmBTreeNode*& found, int32& index) const
{
	// One compare per key looked at: the first key not below object is either the first equal one
	// of the node or the child to descend into.
	CmBTreeNode* node = root;
	while (node)
	{
		const int32 k = node->keyCount;
		int32 low = 0;
		int32 atLow = 1; // compare result at the first key not below object
		if (k <= 8)
		{
			for (; low < k; ++low)
			{
				atLow = object->compare(node->keys[low]);
				if (atLow <= 0)
					break;
			}
		}
		else
		{
			int32 high = k;
			while (low < high)
			{
				const int32 mid = (low + high) >> 1;
				const int32 c = object->compare(node->keys[mid]);
				if (c > 0)
					low = mid + 1;
				else
				{
					high = mid;
					atLow = c;
				}
			}
		}
		if (low < k && atLow == 0)
		{
			found = node;
			index = low;
			return true;
		}
		node = node->children[low];
	}
	return false;
}

bool CmBTree::locateAddress(const CmObject* address, CmBTreeNode*& found, int32& index) const
{
	auto* object = const_cast<CmObject*>(address);
	CmBTreeNode* node = root;
	while (node)
	{
		for (int32 i = 0; i < node->keyCount; ++i)
		{
			if (node->keys[i] == address)
			{
				found = node;
				index = i;
				return true;
			}
		}
		node = node->children[childPosition(node, object)];
	}
	// Equal elements may sit on both sides of a key that compares equal (a split leaves the equal
	// keys before the middle one on its left), so the compare path can miss the very element; the
	// whole tree is then searched.
	std::vector<CmBTreeNode*> pending;
	if (root)
		pending.push_back(root);
	while (!pending.empty())
	{
		node = pending.back();
		pending.pop_back();
		for (int32 i = 0; i < node->keyCount; ++i)
		{
			if (node->keys[i] == address)
			{
				found = node;
				index = i;
				return true;
			}
		}
		for (int32 i = 0; i <= node->keyCount; ++i)
		{
			if (node->children[i])
				pending.push_back(node->children[i]);
		}
	}
	return false;
}

bool CmBTree::removeKey(CmBTreeNode* node, int32 index)
{
	--countField;
	if (node->children[0])
	{
		// An inner key is replaced by its in-order successor, which is then taken from its leaf.
		CmBTreeNode* leaf = node->children[index + 1];
		while (leaf->children[0])
			leaf = leaf->children[0];
		node->keys[index] = leaf->keys[0];
		node = leaf;
		index = 0;
	}
	for (int32 j = index; j < node->keyCount - 1; ++j)
	{
		node->keys[j] = node->keys[j + 1];
		node->children[j + 1] = node->children[j + 2];
	}
	node->keys[node->keyCount - 1] = nullptr;
	node->children[node->keyCount] = nullptr;
	--node->keyCount;

	const int32 minimum = minimumKeys();
	bool consistent = true;
	while (node != root && node->keyCount < minimum)
	{
		CmBTreeNode* parent = node->parent;
		const int32 f = indexInParent(node);
		if (!parent || parent->keyCount == 0 || f < 0)
		{
			consistent = false;
			break;
		}
		CmBTreeNode* right = f + 1 <= parent->keyCount ? parent->children[f + 1] : nullptr;
		if (right)
		{
			// The separating key comes down, with the sibling's first child behind it.
			node->keys[node->keyCount] = parent->keys[f];
			node->children[node->keyCount + 1] = right->children[0];
			if (right->children[0])
				right->children[0]->parent = node;
			++node->keyCount;
			if (right->keyCount > minimum)
			{
				parent->keys[f] = right->keys[0];
				for (int32 j = 0; j < right->keyCount - 1; ++j)
					right->keys[j] = right->keys[j + 1];
				for (int32 j = 0; j < right->keyCount; ++j)
					right->children[j] = right->children[j + 1];
				right->keys[right->keyCount - 1] = nullptr;
				right->children[right->keyCount] = nullptr;
				--right->keyCount;
				break;
			}
			for (int32 j = 0; j < right->keyCount; ++j)
			{
				node->keys[node->keyCount + j] = right->keys[j];
				CmBTreeNode* child = right->children[j + 1];
				node->children[node->keyCount + 1 + j] = child;
				if (child)
					child->parent = node;
			}
			node->keyCount += right->keyCount;
			freeNode(right);
			for (int32 j = f; j < parent->keyCount - 1; ++j)
			{
				parent->keys[j] = parent->keys[j + 1];
				parent->children[j + 1] = parent->children[j + 2];
			}
			parent->keys[parent->keyCount - 1] = nullptr;
			parent->children[parent->keyCount] = nullptr;
			--parent->keyCount;
			node = parent;
			continue;
		}

		CmBTreeNode* left = f > 0 ? parent->children[f - 1] : nullptr;
		if (!left)
		{
			consistent = false;
			break;
		}
		if (left->keyCount > minimum)
		{
			for (int32 j = node->keyCount; j > 0; --j)
				node->keys[j] = node->keys[j - 1];
			for (int32 j = node->keyCount + 1; j > 0; --j)
				node->children[j] = node->children[j - 1];
			node->keys[0] = parent->keys[f - 1];
			CmBTreeNode* moved = left->children[left->keyCount];
			node->children[0] = moved;
			if (moved)
				moved->parent = node;
			++node->keyCount;
			parent->keys[f - 1] = left->keys[left->keyCount - 1];
			left->keys[left->keyCount - 1] = nullptr;
			left->children[left->keyCount] = nullptr;
			--left->keyCount;
			break;
		}
		left->keys[left->keyCount] = parent->keys[f - 1];
		left->children[left->keyCount + 1] = node->children[0];
		if (node->children[0])
			node->children[0]->parent = left;
		++left->keyCount;
		for (int32 j = 0; j < node->keyCount; ++j)
		{
			left->keys[left->keyCount + j] = node->keys[j];
			CmBTreeNode* child = node->children[j + 1];
			left->children[left->keyCount + 1 + j] = child;
			if (child)
				child->parent = left;
		}
		left->keyCount += node->keyCount;
		freeNode(node);
		for (int32 j = f - 1; j < parent->keyCount - 1; ++j)
		{
			parent->keys[j] = parent->keys[j + 1];
			parent->children[j + 1] = parent->children[j + 2];
		}
		parent->keys[parent->keyCount - 1] = nullptr;
		parent->children[parent->keyCount] = nullptr;
		--parent->keyCount;
		node = parent;
	}

	if (root && root->keyCount == 0)
	{
		CmBTreeNode* newRoot = root->children[0];
		freeNode(root);
		root = newRoot;
		if (root)
			root->parent = nullptr;
	}
	return consistent;
}

bool CmBTree::removeAddress(CmObject* address)
{
	CmBTreeNode* node = nullptr;
	int32 index = 0;
	if (!address || !locateAddress(address, node, index))
		return false;
	const bool consistent = removeKey(node, index);
	// Released once the tree is whole again, so that the element's destructor never meets it half-way.
	releaseElement(address);
	return consistent;
}

bool CmBTree::remove(CmObject* object)
{
	CmBTreeNode* node = nullptr;
	int32 index = 0;
	if (!object || !search(object, node, index))
		return false;
	CmObject* stored = node->keys[index];
	const bool consistent = removeKey(node, index);
	releaseElement(stored);
	return consistent;
}

bool CmBTree::removeCurrent(CmIterator* iterator)
{
	return iterator && removeAddress(iterator->current());
}

bool CmBTree::removeAt(int32 index)
{
	return removeAddress(at(index));
}

void CmBTree::removeAll()
{
	// Nodes are freed before any element is released; the elements are released by the mode like in
	// every other container, so an owned element still held elsewhere survives.
	std::vector<CmObject*> dropped;
	dropped.reserve(static_cast<size_t>(countField > 0 ? countField : 0));
	std::vector<CmBTreeNode*> pending;
	if (root)
		pending.push_back(root);
	while (!pending.empty())
	{
		CmBTreeNode* node = pending.back();
		pending.pop_back();
		for (int32 i = 0; i < node->keyCount; ++i)
			dropped.push_back(node->keys[i]);
		for (int32 i = 0; i <= node->keyCount; ++i)
		{
			if (node->children[i])
				pending.push_back(node->children[i]);
		}
		freeNode(node);
	}
	root = nullptr;
	countField = 0;
	for (CmObject* element : dropped)
		releaseElement(element);
}

CmObject* CmBTree::find(CmObject* object) const
{
	CmBTreeNode* node = nullptr;
	int32 index = 0;
	if (!object || !search(object, node, index))
		return nullptr;
	return node->keys[index];
}

bool CmBTree::contains(CmObject* object) const
{
	return find(object) != nullptr;
}

int32 CmBTree::occurrencesOf(CmObject* object) const
{
	if (!object)
		return 0;
	int32 found = 0;
	CmBTreeIterator it(this);
	while (!it.done())
	{
		if (object->compare(it.next()) == 0)
			++found;
	}
	return found;
}

CmIterator* CmBTree::newIterator() const
{
	return new CmBTreeIterator(this);
}

int32 CmBTree::depth() const
{
	int32 levels = 0;
	for (const CmBTreeNode* node = root; node; node = node->children[0])
		++levels;
	return levels;
}

void CmBTreeIterator::first()
{
	node = tree->root;
	if (node)
	{
		while (node->children[0])
			node = node->children[0];
	}
	index = 0;
}

void CmBTreeIterator::last()
{
	node = tree->root;
	if (!node)
		return;
	while (node->children[node->keyCount])
		node = node->children[node->keyCount];
	index = node->keyCount - 1;
}

CmObject* CmBTreeIterator::next()
{
	if (!node)
		return nullptr;
	CmObject* element = node->keys[index];
	if (CmBTreeNode* child = node->children[index + 1])
	{
		while (child->children[0])
			child = child->children[0];
		node = child;
		index = 0;
		return element;
	}
	if (index + 1 < node->keyCount)
	{
		++index;
		return element;
	}
	for (;;)
	{
		CmBTreeNode* parent = node->parent;
		if (!parent)
		{
			node = nullptr;
			break;
		}
		int32 f = 0;
		while (f <= parent->keyCount && parent->children[f] != node)
			++f;
		node = parent;
		if (f < parent->keyCount)
		{
			index = f;
			break;
		}
	}
	return element;
}

CmObject* CmBTreeIterator::previous()
{
	if (!node)
		return nullptr;
	CmObject* element = node->keys[index];
	if (CmBTreeNode* child = node->children[index])
	{
		while (child->children[child->keyCount])
			child = child->children[child->keyCount];
		node = child;
		index = child->keyCount - 1;
		return element;
	}
	if (index > 0)
	{
		--index;
		return element;
	}
	for (;;)
	{
		CmBTreeNode* parent = node->parent;
		if (!parent)
		{
			node = nullptr;
			break;
		}
		int32 f = 0;
		while (f <= parent->keyCount && parent->children[f] != node)
			++f;
		node = parent;
		if (f > 0 && f <= parent->keyCount)
		{
			index = f - 1;
			break;
		}
	}
	return element;
}

} // namespace Morvellan
