// Last in, first out over the singly linked list: push and pop at the front.
#pragma once

#include "foundation/base/containers/CmLinkedList.h"

namespace Morvellan {

class CmStack : public CmLinkedList
{
public:
	CmStack() = default;
	CmStack(const CmStack& other) : CmLinkedList(other) {}
	explicit CmStack(const CmContainer& other) : CmLinkedList(other) {}
	CmStack& operator=(const CmStack& other)
	{
		CmLinkedList::operator=(other);
		return *this;
	}
	~CmStack() override = default;

	MORV_TYPE_TEST(CmStack, CmLinkedList)
	MORV_DECLARE_CLASS_RECORD
	CmStack* clone() const override { return new CmStack(*this); }

	bool push(CmObject* object) { return prepend(object); }
	// The pops hand the element to the caller with the hold the stack had on it; null when empty.
	CmObject* pop() { return removeFirst(); }
	CmObject* popBottom() { return removeLast(); }
	CmObject* top() const { return firstNode ? firstNode->element : nullptr; }
};

} // namespace Morvellan
