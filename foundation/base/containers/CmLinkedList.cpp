// The singly linked object list and its iterator.
#include "foundation/base/containers/CmLinkedList.h"

#include "foundation/base/containers/ListWalk.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmLinkedList, CmContainer, 0)

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmContainer(other)
{
	copyFrom(&other);
}

CmLinkedList::CmLinkedList(const CmContainer& other)
{
	copyFrom(&other);
}

CmLinkedList& CmLinkedList::operator=(const CmContainer& other)
{
	if (&other == this)
		return *this;
	removeAll();
	copyFrom(&other);
	return *this;
}

CmLinkedList::~CmLinkedList()
{
	removeAll();
}

void CmLinkedList::insertBehind(CmLinkedListNode* predecessor, CmObject* object)
{
	auto* node = new CmLinkedListNode{nullptr, object};
	if (predecessor)
	{
		node->next = predecessor->next;
		predecessor->next = node;
		if (lastNode == predecessor)
			lastNode = node;
	}
	else
	{
		node->next = firstNode;
		firstNode = node;
		if (!lastNode)
			lastNode = node;
	}
	++countField;
	retainElement(object);
}

void CmLinkedList::unlink(CmLinkedListNode* node, CmLinkedListNode* predecessor)
{
	if (predecessor)
		predecessor->next = node->next;
	else
		firstNode = node->next;
	if (lastNode == node)
		lastNode = predecessor;
	--countField;
	delete node;
}

CmLinkedListNode* CmLinkedList::nodeAt(int32 position) const
{
	return ListWalk::nodeAt(firstNode, countField, position);
}

CmLinkedListNode* CmLinkedList::nodeHolding(const void* address, CmLinkedListNode** predecessor) const
{
	CmLinkedListNode* previous = nullptr;
	for (CmLinkedListNode* node = firstNode; node; previous = node, node = node->next)
	{
		if (node->element == address)
		{
			if (predecessor)
				*predecessor = previous;
			return node;
		}
	}
	return nullptr;
}

bool CmLinkedList::append(CmObject* object)
{
	if (!object)
		return false;
	insertBehind(lastNode, object);
	return true;
}

bool CmLinkedList::prepend(CmObject* object)
{
	if (!object)
		return false;
	insertBehind(nullptr, object);
	return true;
}

bool CmLinkedList::insertAt(int32 position, CmObject* object)
{
	if (position < 0 || position > countField)
		return false;
	if (position == countField)
		return append(object);
	if (position == 0)
		return prepend(object);
	if (!object)
		return false;
	// In front of the first node holding the same element as the node at the position.
	CmLinkedListNode* target = nodeAt(position);
	if (!target || !target->element)
		return false;
	CmLinkedListNode* predecessor = nullptr;
	if (!nodeHolding(target->element, &predecessor))
		return false;
	insertBehind(predecessor, object);
	return true;
}

bool CmLinkedList::insertBefore(CmObject* element, CmObject* object)
{
	if (!element || !object)
		return false;
	CmLinkedListNode* predecessor = nullptr;
	if (!nodeHolding(element, &predecessor))
		return false;
	insertBehind(predecessor, object);
	return true;
}

bool CmLinkedList::insertAfter(CmObject* element, CmObject* object)
{
	if (!element || !object)
		return false;
	CmLinkedListNode* node = nodeHolding(element);
	if (!node)
		return false;
	insertBehind(node, object);
	return true;
}

bool CmLinkedList::insertBefore(CmIterator* iterator, CmObject* object)
{
	if (!object || !iterator || iterator->done() || countField == 0)
		return false;
	return insertBefore(iterator->current(), object);
}

bool CmLinkedList::insertAfter(CmIterator* iterator, CmObject* object)
{
	if (!object || !iterator || iterator->done() || countField == 0)
		return false;
	return insertAfter(iterator->current(), object);
}

bool CmLinkedList::replaceAt(int32 position, CmObject* object)
{
	CmLinkedListNode* node = nodeAt(position);
	if (!node || !object)
		return false;
	CmObject* old = node->element;
	node->element = object;
	retainElement(object);
	releaseElement(old);
	return true;
}

bool CmLinkedList::remove(CmObject* object)
{
	if (!object || countField == 0)
		return false;
	CmLinkedListNode* predecessor = nullptr;
	CmLinkedListNode* node = nodeHolding(object, &predecessor);
	if (!node)
		return false;
	unlink(node, predecessor);
	releaseElement(object);
	return true;
}

bool CmLinkedList::removeCurrent(CmIterator* iterator)
{
	CmObject* current = iterator ? iterator->current() : nullptr;
	return current && remove(current);
}

bool CmLinkedList::removeAt(int32 position)
{
	CmObject* element = at(position);
	return element && remove(element);
}

void CmLinkedList::removeAll()
{
	// Emptied first, then released, so an element's destructor never meets a half-emptied list.
	CmLinkedListNode* nodes = firstNode;
	const int32 count = countField;
	firstNode = lastNode = nullptr;
	countField = 0;
	for (CmObject* element : ListWalk::freeNodes(nodes, count))
		releaseElement(element);
}

CmObject* CmLinkedList::removeFirst()
{
	if (!firstNode)
		return nullptr;
	CmObject* element = firstNode->element;
	unlink(firstNode, nullptr);
	return element;
}

CmObject* CmLinkedList::removeLast()
{
	if (!lastNode)
		return nullptr;
	CmLinkedListNode* predecessor = nullptr;
	for (CmLinkedListNode* node = firstNode; node != lastNode; node = node->next)
		predecessor = node;
	CmObject* element = lastNode->element;
	unlink(lastNode, predecessor);
	return element;
}

bool CmLinkedList::addSorted(CmObject* object)
{
	if (!object)
		return false;
	if (countField == 0)
		return add(object);
	if (object->compare(lastNode->element) < 0)
	{
		if (object->compare(firstNode->element) <= 0)
			return prepend(object);
		for (CmLinkedListNode* previous = firstNode; previous->next; previous = previous->next)
		{
			if (object->compare(previous->next->element) < 0)
			{
				insertBehind(previous, object);
				return true;
			}
		}
	}
	return append(object);
}

bool CmLinkedList::addAll(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
		add(element);
	return true;
}

CmObject* CmLinkedList::at(int32 position) const
{
	CmLinkedListNode* node = nodeAt(position);
	return node ? node->element : nullptr;
}

CmObject* CmLinkedList::find(CmObject* object) const
{
	if (!object)
		return nullptr;
	CmLinkedListNode* node = ListWalk::firstWhere(firstNode, [object](CmObject* element) { return element->isEqual(object); });
	return node ? node->element : nullptr;
}

bool CmLinkedList::contains(CmObject* object) const
{
	return find(object) != nullptr;
}

bool CmLinkedList::containsPointer(const void* address) const
{
	return address && nodeHolding(address);
}

int32 CmLinkedList::occurrencesOf(CmObject* object) const
{
	if (!object)
		return 0;
	return ListWalk::countWhere(firstNode, [object](CmObject* element) { return element->isEqual(object); });
}

int32 CmLinkedList::indexOf(const CmObject* object) const
{
	if (!object)
		return -1;
	auto* asked = const_cast<CmObject*>(object);
	return ListWalk::indexWhere(firstNode, [asked](CmObject* element) { return element->isEqual(asked); });
}

int32 CmLinkedList::indexOf(const CmIterator* iterator) const
{
	return iterator ? indexOfPointer(iterator->current()) : -1;
}

int32 CmLinkedList::indexOfPointer(const void* address) const
{
	if (!address)
		return -1;
	return ListWalk::indexWhere(firstNode, ListWalk::holding(address));
}

CmIterator* CmLinkedList::newIterator() const
{
	return new CmLinkedListIterator(this);
}

CmObject* CmLinkedListIterator::next()
{
	if (!node)
		return nullptr;
	CmObject* element = node->element;
	node = node->next;
	return element;
}

CmObject* CmLinkedListIterator::previous()
{
	if (!node)
		return nullptr;
	CmObject* element = node->element;
	CmLinkedListNode* predecessor = list->firstNode;
	if (node == predecessor)
		predecessor = nullptr;
	while (predecessor && predecessor->next != node)
		predecessor = predecessor->next;
	node = predecessor;
	return element;
}

} // namespace Morvellan
