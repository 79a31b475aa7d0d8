// Lists whose elements carry their own links, so that linking, unlinking and moving an element costs
// no allocation: the singly linked CmILinkedList of CmILinks and the doubly linked CmIDLinkedList of
// CmIDLinks. A link is in one such list at a time.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

class CmILink : public CmObject
{
public:
	CmILink() = default;
	// A new link of the class whose link pointer is a copy of the other's.
	CmILink(const CmILink& other) : CmObject(other), nextLink(other.nextLink) {}
	CmILink& operator=(const CmILink&) { return *this; }

	MORV_TYPE_TEST(CmILink, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmILink* clone() const override { return new CmILink(*this); }

	CmILink* getNext() const { return nextLink; }

private:
	friend class CmILinkedList;
	friend class CmILinkedListIterator;

	CmILink* nextLink = nullptr;
};

class CmIDLink : public CmObject
{
public:
	CmIDLink() = default;
	CmIDLink(const CmIDLink& other) : CmObject(other), nextLink(other.nextLink), previousLink(other.previousLink) {}
	CmIDLink& operator=(const CmIDLink&) { return *this; }

	MORV_TYPE_TEST(CmIDLink, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmIDLink* clone() const override { return new CmIDLink(*this); }

	CmIDLink* getNext() const { return nextLink; }
	CmIDLink* getPrevious() const { return previousLink; }

private:
	friend class CmIDLinkedList;
	friend class CmIDLinkedListIterator;

	CmIDLink* nextLink = nullptr;
	CmIDLink* previousLink = nullptr;
};

// The container slots find, contains and occurrencesOf answer nothing here, so remove through the
// slot removes nothing; lists derived from these supply them. Removal goes through unlink and the
// calls built on it.
class CmILinkedList : public CmContainer
{
public:
	CmILinkedList() = default;
	CmILinkedList(const CmILinkedList& other) : CmContainer(other) { copyFrom(&other); }
	explicit CmILinkedList(const CmContainer& other) { copyFrom(&other); }
	CmILinkedList& operator=(const CmILinkedList& other);
	~CmILinkedList() override;

	MORV_TYPE_TEST(CmILinkedList, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmILinkedList* clone() const override { return new CmILinkedList(*this); }

	// Refuses objects that are not links.
	bool add(CmObject* link) override;
	bool remove(CmObject* object) override;
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 position) override;
	using CmContainer::removeAll;
	void removeAll() override;
	CmObject* at(int32 position) const override;
	CmObject* find(CmObject*) const override { return nullptr; }
	bool contains(CmObject*) const override { return false; }
	int32 occurrencesOf(CmObject*) const override { return 0; }
	CmIterator* newIterator() const override;

	bool append(CmILink* link);
	bool prepend(CmILink* link);
	// In front of the link at the position; a position at or above the count is refused.
	bool insertAt(int32 position, CmILink* link);
	// Walks to the predecessor; false when the existing link is not in the list.
	bool insertBefore(CmILink* existing, CmILink* link);
	// Behind the existing link, which is taken to be in this list.
	bool insertAfter(CmILink* existing, CmILink* link);
	bool insertBefore(CmIterator* iterator, CmILink* link);
	bool insertAfter(CmIterator* iterator, CmILink* link);
	// Removes the link, clears its pointer and releases it by the mode; false when not in the list.
	bool unlink(CmILink* link);
	// When some link is equal to object, unlinks object itself.
	bool removeMember(CmObject* object);
	// Unlinked and handed to the caller with the list's hold; the link's next is cleared.
	CmILink* removeFirst();
	CmILink* removeLast();
	CmILink* findEqual(CmObject* object) const;
	bool containsEqual(CmObject* object) const { return findEqual(object) != nullptr; }
	int32 countEqual(CmObject* object) const;
	int32 indexOf(CmObject* object) const override;
	int32 indexOf(const CmIterator* iterator) const;
	bool replaceAt(int32 position, CmILink* link);

	CmILink* getFirst() const { return firstLink; }
	CmILink* getLast() const { return lastLink; }

protected:
	friend class CmILinkedListIterator;

	CmILink* predecessorOf(const CmILink* link) const;

	CmILink* firstLink = nullptr;
	CmILink* lastLink = nullptr;
};

class CmIDLinkedList : public CmContainer
{
public:
	CmIDLinkedList() = default;
	CmIDLinkedList(const CmIDLinkedList& other) : CmContainer(other) { copyFrom(&other); }
	explicit CmIDLinkedList(const CmContainer& other) { copyFrom(&other); }
	CmIDLinkedList& operator=(const CmIDLinkedList& other);
	~CmIDLinkedList() override;

	MORV_TYPE_TEST(CmIDLinkedList, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmIDLinkedList* clone() const override { return new CmIDLinkedList(*this); }

	bool add(CmObject* link) override;
	bool remove(CmObject* object) override;
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 position) override;
	using CmContainer::removeAll;
	void removeAll() override;
	CmObject* at(int32 position) const override;
	CmObject* find(CmObject*) const override { return nullptr; }
	bool contains(CmObject*) const override { return false; }
	int32 occurrencesOf(CmObject*) const override { return 0; }
	CmIterator* newIterator() const override;

	bool append(CmIDLink* link);
	bool prepend(CmIDLink* link);
	// Position 0 prepends, position count appends, in between in front of the link there.
	bool insertAt(int32 position, CmIDLink* link);
	// Both take the existing link to be in this list.
	bool insertBefore(CmIDLink* existing, CmIDLink* link);
	bool insertAfter(CmIDLink* existing, CmIDLink* link);
	bool insertBefore(CmIterator* iterator, CmIDLink* link);
	bool insertAfter(CmIterator* iterator, CmIDLink* link);
	// In compare order: behind equal links, except in front of a first link it equals.
	bool addSorted(CmIDLink* link);
	// Removes the link, clears its pointers and releases it by the mode; false for a link that is
	// not linked. Which list a linked link is in cannot be told: it must be this one.
	bool unlink(CmIDLink* link);
	bool removeMember(CmObject* object);
	// Unlinked and handed to the caller with the list's hold; its own pointers are left as they were.
	CmIDLink* removeFirst();
	CmIDLink* removeLast();
	CmIDLink* findEqual(CmObject* object) const;
	bool containsEqual(CmObject* object) const { return findEqual(object) != nullptr; }
	int32 countEqual(CmObject* object) const;
	int32 indexOf(CmObject* object) const override;
	int32 indexOf(const CmIterator* iterator) const;
	bool replaceAt(int32 position, CmIDLink* link);
	// Moving links between lists adds and releases nothing.
	bool takeAll(CmIDLinkedList& other);
	void swap(CmIDLinkedList& other);
	bool appendList(CmIDLinkedList& other);
	bool prependList(CmIDLinkedList& other);

	CmIDLink* getFirst() const { return firstLink; }
	CmIDLink* getLast() const { return lastLink; }

protected:
	friend class CmIDLinkedListIterator;

	CmIDLink* linkAt(int32 position) const;
	void linkBetween(CmIDLink* previous, CmIDLink* link, CmIDLink* next);

	CmIDLink* firstLink = nullptr;
	CmIDLink* lastLink = nullptr;
};

class CmILinkedListIterator : public CmIterator
{
public:
	explicit CmILinkedListIterator(const CmILinkedList* list) : list(list), link(list->firstLink) {}

	bool done() const override { return link == nullptr; }
	CmObject* next() override;
	// Walks from the first link to the predecessor.
	CmObject* previous() override;
	CmObject* current() const override { return link; }
	void first() override { link = list->firstLink; }
	void last() override { link = list->lastLink; }

private:
	const CmILinkedList* list;
	CmILink* link;
};

class CmIDLinkedListIterator : public CmIterator
{
public:
	explicit CmIDLinkedListIterator(const CmIDLinkedList* list) : list(list), link(list->firstLink) {}

	bool done() const override { return link == nullptr; }
	CmObject* next() override;
	CmObject* previous() override;
	CmObject* current() const override { return link; }
	void first() override { link = list->firstLink; }
	void last() override { link = list->lastLink; }
	// Stands on the object when it is a CmIDLink, without checking that it is in the list.
	bool seek(const CmObject* object) override;

private:
	const CmIDLinkedList* list;
	CmIDLink* link;
};

} // namespace Morvellan
