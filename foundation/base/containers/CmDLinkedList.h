// The doubly linked object list, base of the list dictionary, with its iterator that steps both ways
// in constant time.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

struct CmDLinkedListNode
{
	CmDLinkedListNode* next;
	CmObject* element;
	CmDLinkedListNode* previous;
};

class CmDLinkedListIterator;

class CmDLinkedList : public CmContainer
{
public:
	CmDLinkedList() = default;
	// Empty, then the other's mode and elements (cloned in owned mode).
	CmDLinkedList(const CmDLinkedList& other);
	explicit CmDLinkedList(const CmContainer& other);
	CmDLinkedList& operator=(const CmContainer& other);
	CmDLinkedList& operator=(const CmDLinkedList& other) { return *this = static_cast<const CmContainer&>(other); }
	~CmDLinkedList() override;

	MORV_TYPE_TEST(CmDLinkedList, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmDLinkedList* clone() const override { return new CmDLinkedList(*this); }

	bool add(CmObject* object) override { return append(object); }
	// A node holding that very address: the first, else the last, else the first from the front.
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
	// In front of / behind the first node whose element finds itself equal to element.
	bool insertBefore(CmObject* element, CmObject* object);
	bool insertAfter(CmObject* element, CmObject* object);
	// In front of / behind the node the iterator stands on; false for an iterator of another list.
	bool insertBefore(CmDLinkedListIterator* iterator, CmObject* object);
	bool insertAfter(CmDLinkedListIterator* iterator, CmObject* object);
	bool replaceAt(int32 position, CmObject* object);
	// Hand the element to the caller together with whatever hold the list had on it.
	CmObject* removeFirst();
	CmObject* removeLast();
	// Unlinks and releases by the mode every element the predicate accepts.
	void removeIf(CmPredicate& predicate);
	// Appends every element of the other container as it is, whatever the modes.
	using CmContainer::addAll;
	bool addAll(const CmContainer* other);

	// The first element that finds itself equal to object; the container's virtual indexOf asks the
	// object instead.
	int32 indexOf(const CmObject* object) const;
	int32 indexOf(const CmIterator* iterator) const;

protected:
	friend class CmDLinkedListIterator;

	CmDLinkedListNode* nodeAt(int32 position) const;
	// Links a new node for object behind predecessor (at the front for null).
	void insertBehind(CmDLinkedListNode* predecessor, CmObject* object);
	void unlink(CmDLinkedListNode* node);

	CmDLinkedListNode* firstNode = nullptr;
	CmDLinkedListNode* lastNode = nullptr;
};

class CmDLinkedListIterator : public CmIterator
{
public:
	explicit CmDLinkedListIterator(const CmDLinkedList* list) : list(list), node(list->firstNode) {}

	bool done() const override { return node == nullptr; }
	CmObject* next() override;
	CmObject* previous() override;
	CmObject* current() const override { return node ? node->element : nullptr; }
	void first() override { node = list->firstNode; }
	void last() override { node = list->lastNode; }

private:
	friend class CmDLinkedList;

	const CmDLinkedList* list;
	CmDLinkedListNode* node;
};

} // namespace Morvellan
