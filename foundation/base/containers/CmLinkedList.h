// The singly linked object list, the most used container of the program, with its iterator; the
// stack and the queue are built on it.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

// Nodes are separate heap blocks, so one element may sit in any number of lists at once.
struct CmLinkedListNode
{
	CmLinkedListNode* next;
	CmObject* element;
};

class CmLinkedList : public CmContainer
{
public:
	CmLinkedList() = default;
	// Empty, then the other's mode and elements (cloned in owned mode).
	CmLinkedList(const CmLinkedList& other);
	explicit CmLinkedList(const CmContainer& other);
	CmLinkedList& operator=(const CmContainer& other);
	CmLinkedList& operator=(const CmLinkedList& other) { return *this = static_cast<const CmContainer&>(other); }
	~CmLinkedList() override;

	MORV_TYPE_TEST(CmLinkedList, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmLinkedList* clone() const override { return new CmLinkedList(*this); }

	bool add(CmObject* object) override { return append(object); }
	// The first node holding that very address; its element is released by the mode.
	bool remove(CmObject* object) override;
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 index) override;
	using CmContainer::removeAll;
	void removeAll() override;
	CmObject* at(int32 index) const override;
	// These ask each element with the given object.
	CmObject* find(CmObject* object) const override;
	bool contains(CmObject* object) const override;
	bool containsPointer(const void* address) const override;
	int32 occurrencesOf(CmObject* object) const override;
	CmIterator* newIterator() const override;

	bool append(CmObject* object);
	bool prepend(CmObject* object);
	bool insertAt(int32 position, CmObject* object);
	// In front of / behind the first node holding that very element.
	bool insertBefore(CmObject* element, CmObject* object);
	bool insertAfter(CmObject* element, CmObject* object);
	// In front of / behind the iterator's current element (found by address).
	bool insertBefore(CmIterator* iterator, CmObject* object);
	bool insertAfter(CmIterator* iterator, CmObject* object);
	bool replaceAt(int32 position, CmObject* object);
	// Hand the element to the caller together with whatever hold the list had on it.
	CmObject* removeFirst();
	CmObject* removeLast();
	// In compare order: behind equal elements, except in front of an equal first element.
	bool addSorted(CmObject* object);
	// Appends every element of the other container as it is, whatever the modes.
	using CmContainer::addAll;
	bool addAll(const CmContainer* other);

	// The first element that finds itself equal to object; the container's virtual indexOf asks the
	// object instead.
	int32 indexOf(const CmObject* object) const;
	int32 indexOf(const CmIterator* iterator) const;
	int32 indexOfPointer(const void* address) const;

protected:
	friend class CmLinkedListIterator;

	CmLinkedListNode* nodeAt(int32 position) const;
	CmLinkedListNode* nodeHolding(const void* address, CmLinkedListNode** predecessor = nullptr) const;
	// Links a new node for object behind predecessor (at the front for null).
	void insertBehind(CmLinkedListNode* predecessor, CmObject* object);
	void unlink(CmLinkedListNode* node, CmLinkedListNode* predecessor);

	CmLinkedListNode* firstNode = nullptr;
	CmLinkedListNode* lastNode = nullptr;
};

class CmLinkedListIterator : public CmIterator
{
public:
	explicit CmLinkedListIterator(const CmLinkedList* list) : list(list), node(list->firstNode) {}

	bool done() const override { return node == nullptr; }
	CmObject* next() override;
	// Walks from the first node to find the predecessor; done from the first node.
	CmObject* previous() override;
	CmObject* current() const override { return node ? node->element : nullptr; }
	void first() override { node = list->firstNode; }
	void last() override { node = list->lastNode; }

private:
	const CmLinkedList* list;
	CmLinkedListNode* node;
};

} // namespace Morvellan
