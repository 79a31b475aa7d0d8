// The doubly linked object list and its iterator.
#include "foundation/base/containers/CmDLinkedList.h"

#include "foundation/base/containers/ListWalk.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmDLinkedList, CmContainer, 0)

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmContainer(other)
{
	copyFrom(&other);
}

CmDLinkedList::CmDLinkedList(const CmContainer& other)
{
	copyFrom(&other);
}

CmDLinkedList& CmDLinkedList::operator=(const CmContainer& other)
{
	if (&other == this)
		return *this;
	removeAll();
	copyFrom(&other);
	return *this;
}

CmDLinkedList::~CmDLinkedList()
{
	removeAll();
}

void CmDLinkedList::insertBehind(CmDLinkedListNode* predecessor, CmObject* object)
{
	CmDLinkedListNode* successor = predecessor ? predecessor->next : firstNode;
	auto* node = new CmDLinkedListNode{successor, object, predecessor};
	if (predecessor)
		predecessor->next = node;
	else
		firstNode = node;
	if (successor)
		successor->previous = node;
	else
		lastNode = node;
	++countField;
	retainElement(object);
}

void CmDLinkedList::unlink(CmDLinkedListNode* node)
{
	if (node->previous)
		node->previous->next = node->next;
	else
		firstNode = node->next;
	if (node->next)
		node->next->previous = node->previous;
	else
		lastNode = node->previous;
	--countField;
	delete node;
}

CmDLinkedListNode* CmDLinkedList::nodeAt(int32 position) const
{
	return ListWalk::nodeAt(firstNode, countField, position);
}

bool CmDLinkedList::append(CmObject* object)
{
	if (!object)
		return false;
	insertBehind(lastNode, object);
	return true;
}

bool CmDLinkedList::prepend(CmObject* object)
{
	if (!object)
		return false;
	insertBehind(nullptr, object);
	return true;
}

bool CmDLinkedList::insertAt(int32 position, CmObject* object)
{
	if (position < 0 || position > countField)
		return false;
	if (position == countField)
		return append(object);
	if (position == 0)
		return prepend(object);
	if (!object)
		return false;
	insertBehind(nodeAt(position)->previous, object);
	return true;
}

bool CmDLinkedList::insertBefore(CmObject* element, CmObject* object)
{
	if (!element || !object)
		return false;
	CmDLinkedListNode* node = ListWalk::firstWhere(firstNode, [element](CmObject* held) { return held->isEqual(element); });
	if (!node)
		return false;
	insertBehind(node->previous, object);
	return true;
}

bool CmDLinkedList::insertAfter(CmObject* element, CmObject* object)
{
	if (!element || !object)
		return false;
	CmDLinkedListNode* node = ListWalk::firstWhere(firstNode, [element](CmObject* held) { return held->isEqual(element); });
	if (!node)
		return false;
	insertBehind(node, object);
	return true;
}

bool CmDLinkedList::insertBefore(CmDLinkedListIterator* iterator, CmObject* object)
{
	if (!object || !iterator || iterator->done() || countField == 0 || iterator->list != this)
		return false;
	insertBehind(iterator->node->previous, object);
	return true;
}

bool CmDLinkedList::insertAfter(CmDLinkedListIterator* iterator, CmObject* object)
{
	if (!object || !iterator || iterator->done() || countField == 0 || iterator->list != this)
		return false;
	insertBehind(iterator->node, object);
	return true;
}

bool CmDLinkedList::replaceAt(int32 position, CmObject* object)
{
	CmDLinkedListNode* node = nodeAt(position);
	if (!node || !object)
		return false;
	CmObject* old = node->element;
	node->element = object;
	retainElement(object);
	releaseElement(old);
	return true;
}

bool CmDLinkedList::remove(CmObject* object)
{
	if (!object || countField == 0)
		return false;
	CmDLinkedListNode* node = nullptr;
	if (firstNode->element == object)
		node = firstNode;
	else if (lastNode->element == object)
		node = lastNode;
	else
		node = ListWalk::firstWhere(firstNode, ListWalk::holding(object));
	if (!node)
		return false;
	unlink(node);
	releaseElement(object);
	return true;
}

bool CmDLinkedList::removeCurrent(CmIterator* iterator)
{
	CmObject* current = iterator ? iterator->current() : nullptr;
	return current && remove(current);
}

bool CmDLinkedList::removeAt(int32 position)
{
	CmObject* element = at(position);
	return element && remove(element);
}

void CmDLinkedList::removeAll()
{
	// Emptied before the elements are released, so an element's destructor never meets a list that
	// still holds freed elements.
	CmDLinkedListNode* nodes = firstNode;
	const int32 count = countField;
	firstNode = lastNode = nullptr;
	countField = 0;
	for (CmObject* element : ListWalk::freeNodes(nodes, count))
		releaseElement(element);
}

CmObject* CmDLinkedList::removeFirst()
{
	if (!firstNode)
		return nullptr;
	CmObject* element = firstNode->element;
	unlink(firstNode);
	return element;
}

CmObject* CmDLinkedList::removeLast()
{
	if (!lastNode)
		return nullptr;
	CmObject* element = lastNode->element;
	unlink(lastNode);
	return element;
}

void CmDLinkedList::removeIf(CmPredicate& predicate)
{
	CmDLinkedListNode* node = firstNode;
	while (node)
	{
		CmDLinkedListNode* next = node->next;
		CmObject* element = node->element;
		if (predicate.test(element))
		{
			unlink(node);
			releaseElement(element);
		}
		node = next;
	}
}

bool CmDLinkedList::addAll(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
		add(element);
	return true;
}

CmObject* CmDLinkedList::at(int32 position) const
{
	CmDLinkedListNode* node = nodeAt(position);
	return node ? node->element : nullptr;
}

CmObject* CmDLinkedList::find(CmObject* object) const
{
	if (!object)
		return nullptr;
	CmDLinkedListNode* node = ListWalk::firstWhere(firstNode, [object](CmObject* element) { return element->isEqual(object); });
	return node ? node->element : nullptr;
}

bool CmDLinkedList::contains(CmObject* object) const
{
	return find(object) != nullptr;
}

bool CmDLinkedList::containsPointer(const void* address) const
{
	return address && ListWalk::firstWhere(firstNode, ListWalk::holding(address));
}

int32 CmDLinkedList::occurrencesOf(CmObject* object) const
{
	if (!object)
		return 0;
	return ListWalk::countWhere(firstNode, [object](CmObject* element) { return element->isEqual(object); });
}

int32 CmDLinkedList::indexOf(const CmObject* object) const
{
	if (!object)
		return -1;
	auto* asked = const_cast<CmObject*>(object);
	return ListWalk::indexWhere(firstNode, [asked](CmObject* element) { return element->isEqual(asked); });
}

int32 CmDLinkedList::indexOf(const CmIterator* iterator) const
{
	const CmObject* current = iterator ? iterator->current() : nullptr;
	if (!current)
		return -1;
	return ListWalk::indexWhere(firstNode, ListWalk::holding(current));
}

CmIterator* CmDLinkedList::newIterator() const
{
	return new CmDLinkedListIterator(this);
}

CmObject* CmDLinkedListIterator::next()
{
	if (!node)
		return nullptr;
	CmObject* element = node->element;
	node = node->next;
	return element;
}

CmObject* CmDLinkedListIterator::previous()
{
	if (!node)
		return nullptr;
	CmObject* element = node->element;
	node = node->previous;
	return element;
}

} // namespace Morvellan
