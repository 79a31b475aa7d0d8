// The walks the singly and the doubly linked object lists share, over any node with next and element.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstddef>
#include <vector>

namespace Morvellan {

class CmObject;

namespace ListWalk {

// The node at the position, null outside 0 to count - 1.
template <class Node>
Node* nodeAt(Node* first, int32 count, int32 position)
{
	if (position < 0 || position >= count)
		return nullptr;
	Node* node = first;
	for (int32 i = 0; i < position && node; ++i)
		node = node->next;
	return node;
}

// The first node whose element the predicate accepts, or null.
template <class Node, class Predicate>
Node* firstWhere(Node* first, Predicate accepts)
{
	for (Node* node = first; node; node = node->next)
		if (accepts(node->element))
			return node;
	return nullptr;
}

// The position of the first node whose element the predicate accepts, or -1.
template <class Node, class Predicate>
int32 indexWhere(Node* first, Predicate accepts)
{
	int32 index = 0;
	for (Node* node = first; node; node = node->next, ++index)
		if (accepts(node->element))
			return index;
	return -1;
}

template <class Node, class Predicate>
int32 countWhere(Node* first, Predicate accepts)
{
	int32 found = 0;
	for (Node* node = first; node; node = node->next)
		if (accepts(node->element))
			++found;
	return found;
}

// Frees every node from first on and answers their elements in order; the caller has already emptied the list,
// so that releasing the elements afterwards never meets a half-emptied one.
template <class Node>
std::vector<CmObject*> freeNodes(Node* first, int32 count)
{
	std::vector<CmObject*> elements;
	elements.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
	while (first)
	{
		Node* next = first->next;
		elements.push_back(first->element);
		delete first;
		first = next;
	}
	return elements;
}

// Accepts the element at that very address.
inline auto holding(const void* address)
{
	return [address](const CmObject* element) { return element == address; };
}

} // namespace ListWalk

} // namespace Morvellan
