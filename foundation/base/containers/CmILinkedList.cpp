// The intrusive lists, their links and iterators.
#include "foundation/base/containers/CmILinkedList.h"

#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmILink, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(CmIDLink, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(CmILinkedList, CmContainer, 0)
MORV_DEFINE_CLASS_RECORD(CmIDLinkedList, CmContainer, 0)

// ---- singly linked ----

CmILinkedList& CmILinkedList::operator=(const CmILinkedList& other)
{
	if (this == &other)
		return *this;
	removeAll();
	copyFrom(&other);
	return *this;
}

CmILinkedList::~CmILinkedList()
{
	removeAll();
}

bool CmILinkedList::add(CmObject* link)
{
	if (!link || !link->isTypeOf("CmILink", true))
		return false;
	return append(static_cast<CmILink*>(link));
}

bool CmILinkedList::append(CmILink* link)
{
	if (!link)
		return false;
	link->nextLink = nullptr;
	if (lastLink)
		lastLink->nextLink = link;
	else
		firstLink = link;
	lastLink = link;
	++countField;
	retainElement(link);
	return true;
}

bool CmILinkedList::prepend(CmILink* link)
{
	if (!link)
		return false;
	link->nextLink = firstLink;
	firstLink = link;
	if (!lastLink)
		lastLink = link;
	++countField;
	retainElement(link);
	return true;
}

CmILink* CmILinkedList::predecessorOf(const CmILink* link) const
{
	for (CmILink* walk = firstLink; walk; walk = walk->nextLink)
	{
		if (walk->nextLink == link)
			return walk;
	}
	return nullptr;
}

bool CmILinkedList::insertAt(int32 position, CmILink* link)
{
	if (!link || position < 0 || position >= countField)
		return false;
	if (position == 0)
		return prepend(link);
	CmILink* previous = static_cast<CmILink*>(at(position - 1));
	return insertAfter(previous, link);
}

bool CmILinkedList::insertBefore(CmILink* existing, CmILink* link)
{
	if (!existing || !link || countField == 0)
		return false;
	if (existing == firstLink)
		return prepend(link);
	CmILink* previous = predecessorOf(existing);
	return previous && insertAfter(previous, link);
}

bool CmILinkedList::insertAfter(CmILink* existing, CmILink* link)
{
	if (!existing || !link || countField == 0)
		return false;
	link->nextLink = existing->nextLink;
	existing->nextLink = link;
	if (lastLink == existing)
		lastLink = link;
	++countField;
	retainElement(link);
	return true;
}

bool CmILinkedList::insertBefore(CmIterator* iterator, CmILink* link)
{
	if (!iterator || iterator->done())
		return false;
	return insertBefore(static_cast<CmILink*>(iterator->current()), link);
}

bool CmILinkedList::insertAfter(CmIterator* iterator, CmILink* link)
{
	if (!iterator || iterator->done())
		return false;
	return insertAfter(static_cast<CmILink*>(iterator->current()), link);
}

bool CmILinkedList::unlink(CmILink* link)
{
	if (!link || countField == 0)
		return false;
	CmILink* previous = nullptr;
	if (link != firstLink)
	{
		previous = predecessorOf(link);
		if (!previous)
			return false;
	}
	if (previous)
		previous->nextLink = link->nextLink;
	else
		firstLink = link->nextLink;
	if (lastLink == link)
		lastLink = previous;
	link->nextLink = nullptr;
	--countField;
	releaseElement(link);
	return true;
}

bool CmILinkedList::remove(CmObject* object)
{
	if (!contains(object))
		return false;
	return object->isTypeOf("CmILink", true) && unlink(static_cast<CmILink*>(object));
}

bool CmILinkedList::removeMember(CmObject* object)
{
	if (!findEqual(object) || !object->isTypeOf("CmILink", true))
		return false;
	return unlink(static_cast<CmILink*>(object));
}

bool CmILinkedList::removeCurrent(CmIterator* iterator)
{
	if (!iterator || iterator->done())
		return false;
	return unlink(static_cast<CmILink*>(iterator->current()));
}

bool CmILinkedList::removeAt(int32 position)
{
	auto* link = static_cast<CmILink*>(at(position));
	return link && unlink(link);
}

void CmILinkedList::removeAll()
{
	std::vector<CmObject*> dropped;
	if (ownership == kOwned || ownership == kShared)
	{
		for (CmILink* link = firstLink; link; link = link->nextLink)
			dropped.push_back(link);
	}
	firstLink = lastLink = nullptr;
	countField = 0;
	for (CmObject* link : dropped)
		releaseElement(link);
}

CmILink* CmILinkedList::removeFirst()
{
	CmILink* link = firstLink;
	if (!link)
		return nullptr;
	firstLink = link->nextLink;
	if (!firstLink)
		lastLink = nullptr;
	link->nextLink = nullptr;
	--countField;
	return link;
}

CmILink* CmILinkedList::removeLast()
{
	CmILink* link = lastLink;
	if (!link)
		return nullptr;
	CmILink* previous = link == firstLink ? nullptr : predecessorOf(link);
	if (previous)
		previous->nextLink = nullptr;
	else
		firstLink = nullptr;
	lastLink = previous;
	link->nextLink = nullptr;
	--countField;
	return link;
}

CmObject* CmILinkedList::at(int32 position) const
{
	if (position < 0 || position >= countField)
		return nullptr;
	CmILink* link = firstLink;
	for (int32 i = 0; i < position && link; ++i)
		link = link->nextLink;
	return link;
}

CmILink* CmILinkedList::findEqual(CmObject* object) const
{
	if (!object)
		return nullptr;
	for (CmILink* link = firstLink; link; link = link->nextLink)
	{
		if (link->isEqual(object))
			return link;
	}
	return nullptr;
}

int32 CmILinkedList::countEqual(CmObject* object) const
{
	if (!object)
		return 0;
	int32 found = 0;
	for (CmILink* link = firstLink; link; link = link->nextLink)
	{
		if (link->isEqual(object))
			++found;
	}
	return found;
}

int32 CmILinkedList::indexOf(CmObject* object) const
{
	if (!object)
		return -1;
	int32 index = 0;
	for (CmILink* link = firstLink; link; link = link->nextLink, ++index)
	{
		if (link->isEqual(object))
			return index;
	}
	return -1;
}

int32 CmILinkedList::indexOf(const CmIterator* iterator) const
{
	const CmObject* current = iterator ? iterator->current() : nullptr;
	int32 index = 0;
	for (CmILink* link = firstLink; current && link; link = link->nextLink, ++index)
	{
		if (link == current)
			return index;
	}
	return -1;
}

bool CmILinkedList::replaceAt(int32 position, CmILink* link)
{
	auto* old = static_cast<CmILink*>(at(position));
	if (!old || !link)
		return false;
	CmILink* previous = position == 0 ? nullptr : static_cast<CmILink*>(at(position - 1));
	if (previous)
		previous->nextLink = link;
	else
		firstLink = link;
	if (lastLink == old)
		lastLink = link;
	link->nextLink = old->nextLink;
	old->nextLink = nullptr;
	retainElement(link);
	releaseElement(old);
	return true;
}

CmIterator* CmILinkedList::newIterator() const
{
	return new CmILinkedListIterator(this);
}

CmObject* CmILinkedListIterator::next()
{
	CmILink* current = link;
	if (current)
		link = current->nextLink;
	return current;
}

CmObject* CmILinkedListIterator::previous()
{
	CmILink* current = link;
	if (!current)
		return nullptr;
	link = current == list->firstLink ? nullptr : list->predecessorOf(current);
	return current;
}

// ---- doubly linked ----

CmIDLinkedList& CmIDLinkedList::operator=(const CmIDLinkedList& other)
{
	if (this == &other)
		return *this;
	removeAll();
	copyFrom(&other);
	return *this;
}

CmIDLinkedList::~CmIDLinkedList()
{
	removeAll();
}

bool CmIDLinkedList::add(CmObject* link)
{
	if (!link || !link->isTypeOf("CmIDLink", true))
		return false;
	return append(static_cast<CmIDLink*>(link));
}

void CmIDLinkedList::linkBetween(CmIDLink* previous, CmIDLink* link, CmIDLink* next)
{
	link->previousLink = previous;
	link->nextLink = next;
	if (previous)
		previous->nextLink = link;
	else
		firstLink = link;
	if (next)
		next->previousLink = link;
	else
		lastLink = link;
	++countField;
	retainElement(link);
}

bool CmIDLinkedList::append(CmIDLink* link)
{
	if (!link)
		return false;
	linkBetween(lastLink, link, nullptr);
	return true;
}

bool CmIDLinkedList::prepend(CmIDLink* link)
{
	if (!link)
		return false;
	linkBetween(nullptr, link, firstLink);
	return true;
}

CmIDLink* CmIDLinkedList::linkAt(int32 position) const
{
	if (position < 0 || position >= countField)
		return nullptr;
	CmIDLink* link = firstLink;
	for (int32 i = 0; i < position && link; ++i)
		link = link->nextLink;
	return link;
}

bool CmIDLinkedList::insertAt(int32 position, CmIDLink* link)
{
	if (!link || position < 0 || position > countField)
		return false;
	if (position == countField)
		return append(link);
	CmIDLink* next = linkAt(position);
	linkBetween(next->previousLink, link, next);
	return true;
}

bool CmIDLinkedList::insertBefore(CmIDLink* existing, CmIDLink* link)
{
	if (!existing || !link || countField == 0)
		return false;
	linkBetween(existing->previousLink, link, existing);
	return true;
}

bool CmIDLinkedList::insertAfter(CmIDLink* existing, CmIDLink* link)
{
	if (!existing || !link || countField == 0)
		return false;
	linkBetween(existing, link, existing->nextLink);
	return true;
}

bool CmIDLinkedList::insertBefore(CmIterator* iterator, CmIDLink* link)
{
	if (!iterator || iterator->done())
		return false;
	return insertBefore(static_cast<CmIDLink*>(iterator->current()), link);
}

bool CmIDLinkedList::insertAfter(CmIterator* iterator, CmIDLink* link)
{
	if (!iterator || iterator->done())
		return false;
	return insertAfter(static_cast<CmIDLink*>(iterator->current()), link);
}

bool CmIDLinkedList::addSorted(CmIDLink* link)
{
	if (!link)
		return false;
	if (!firstLink)
		return append(link);
	if (link->compare(lastLink) < 0)
	{
		if (link->compare(firstLink) <= 0)
			return prepend(link);
		for (CmIDLink* walk = firstLink; walk; walk = walk->nextLink)
		{
			if (link->compare(walk) < 0)
				return insertBefore(walk, link);
		}
	}
	return append(link);
}

bool CmIDLinkedList::unlink(CmIDLink* link)
{
	if (!link || countField == 0)
		return false;
	if (link != firstLink && !link->previousLink)
		return false;
	if (link != lastLink && !link->nextLink)
		return false;
	if (link->previousLink)
		link->previousLink->nextLink = link->nextLink;
	else
		firstLink = link->nextLink;
	if (link->nextLink)
		link->nextLink->previousLink = link->previousLink;
	else
		lastLink = link->previousLink;
	link->nextLink = link->previousLink = nullptr;
	--countField;
	releaseElement(link);
	return true;
}

bool CmIDLinkedList::remove(CmObject* object)
{
	if (!contains(object))
		return false;
	return object->isTypeOf("CmIDLink", true) && unlink(static_cast<CmIDLink*>(object));
}

bool CmIDLinkedList::removeMember(CmObject* object)
{
	if (!findEqual(object) || !object->isTypeOf("CmIDLink", true))
		return false;
	return unlink(static_cast<CmIDLink*>(object));
}

bool CmIDLinkedList::removeCurrent(CmIterator* iterator)
{
	if (!iterator || iterator->done())
		return false;
	return unlink(static_cast<CmIDLink*>(iterator->current()));
}

bool CmIDLinkedList::removeAt(int32 position)
{
	CmIDLink* link = linkAt(position);
	return link && unlink(link);
}

void CmIDLinkedList::removeAll()
{
	std::vector<CmObject*> dropped;
	if (ownership == kOwned || ownership == kShared)
	{
		for (CmIDLink* link = firstLink; link; link = link->nextLink)
			dropped.push_back(link);
	}
	firstLink = lastLink = nullptr;
	countField = 0;
	for (CmObject* link : dropped)
		releaseElement(link);
}

CmIDLink* CmIDLinkedList::removeFirst()
{
	CmIDLink* link = firstLink;
	if (!link)
		return nullptr;
	firstLink = link->nextLink;
	if (firstLink)
		firstLink->previousLink = nullptr;
	else
		lastLink = nullptr;
	--countField;
	return link;
}

CmIDLink* CmIDLinkedList::removeLast()
{
	CmIDLink* link = lastLink;
	if (!link)
		return nullptr;
	lastLink = link->previousLink;
	if (lastLink)
		lastLink->nextLink = nullptr;
	else
		firstLink = nullptr;
	--countField;
	return link;
}

CmObject* CmIDLinkedList::at(int32 position) const
{
	return linkAt(position);
}

CmIDLink* CmIDLinkedList::findEqual(CmObject* object) const
{
	if (!object)
		return nullptr;
	for (CmIDLink* link = firstLink; link; link = link->nextLink)
	{
		if (link->isEqual(object))
			return link;
	}
	return nullptr;
}

int32 CmIDLinkedList::countEqual(CmObject* object) const
{
	if (!object)
		return 0;
	int32 found = 0;
	for (CmIDLink* link = firstLink; link; link = link->nextLink)
	{
		if (link->isEqual(object))
			++found;
	}
	return found;
}

int32 CmIDLinkedList::indexOf(CmObject* object) const
{
	if (!object)
		return -1;
	int32 index = 0;
	for (CmIDLink* link = firstLink; link; link = link->nextLink, ++index)
	{
		if (link->isEqual(object))
			return index;
	}
	return -1;
}

int32 CmIDLinkedList::indexOf(const CmIterator* iterator) const
{
	const CmObject* current = iterator ? iterator->current() : nullptr;
	int32 index = 0;
	for (CmIDLink* link = firstLink; current && link; link = link->nextLink, ++index)
	{
		if (link == current)
			return index;
	}
	return -1;
}

bool CmIDLinkedList::replaceAt(int32 position, CmIDLink* link)
{
	CmIDLink* old = linkAt(position);
	if (!old || !link)
		return false;
	link->previousLink = old->previousLink;
	link->nextLink = old->nextLink;
	if (old->previousLink)
		old->previousLink->nextLink = link;
	else
		firstLink = link;
	if (old->nextLink)
		old->nextLink->previousLink = link;
	else
		lastLink = link;
	old->previousLink = old->nextLink = nullptr;
	retainElement(link);
	releaseElement(old);
	return true;
}

bool CmIDLinkedList::takeAll(CmIDLinkedList& other)
{
	if (&other == this)
		return true;
	removeAll();
	ownership = other.ownership;
	firstLink = other.firstLink;
	lastLink = other.lastLink;
	countField = other.countField;
	other.firstLink = other.lastLink = nullptr;
	other.countField = 0;
	return true;
}

void CmIDLinkedList::swap(CmIDLinkedList& other)
{
	std::swap(firstLink, other.firstLink);
	std::swap(lastLink, other.lastLink);
	std::swap(countField, other.countField);
	std::swap(ownership, other.ownership);
}

bool CmIDLinkedList::appendList(CmIDLinkedList& other)
{
	if (&other == this)
		return false;
	if (!firstLink)
		return takeAll(other);
	if (!other.firstLink)
		return true;
	lastLink->nextLink = other.firstLink;
	other.firstLink->previousLink = lastLink;
	lastLink = other.lastLink;
	countField += other.countField;
	other.firstLink = other.lastLink = nullptr;
	other.countField = 0;
	return true;
}

bool CmIDLinkedList::prependList(CmIDLinkedList& other)
{
	if (&other == this)
		return false;
	if (!firstLink)
		return takeAll(other);
	if (!other.firstLink)
		return true;
	other.lastLink->nextLink = firstLink;
	firstLink->previousLink = other.lastLink;
	firstLink = other.firstLink;
	countField += other.countField;
	other.firstLink = other.lastLink = nullptr;
	other.countField = 0;
	return true;
}

CmIterator* CmIDLinkedList::newIterator() const
{
	return new CmIDLinkedListIterator(this);
}

CmObject* CmIDLinkedListIterator::next()
{
	CmIDLink* current = link;
	if (current)
		link = current->nextLink;
	return current;
}

CmObject* CmIDLinkedListIterator::previous()
{
	CmIDLink* current = link;
	if (current)
		link = current->previousLink;
	return current;
}

bool CmIDLinkedListIterator::seek(const CmObject* object)
{
	if (object && object->isTypeOf("CmIDLink", true))
		link = const_cast<CmIDLink*>(static_cast<const CmIDLink*>(object));
	else
		link = nullptr;
	return true;
}

} // namespace Morvellan
