// First in, first out over the singly linked list: in at the end, out at the front.
#pragma once

#include "foundation/base/containers/CmLinkedList.h"

namespace Morvellan {

class CmQueue : public CmLinkedList
{
public:
	CmQueue() = default;
	CmQueue(const CmQueue& other) : CmLinkedList(other) {}
	explicit CmQueue(const CmContainer& other) : CmLinkedList(other) {}
	CmQueue& operator=(const CmQueue& other)
	{
		CmLinkedList::operator=(other);
		return *this;
	}
	~CmQueue() override = default;

	MORV_TYPE_TEST(CmQueue, CmLinkedList)
	MORV_DECLARE_CLASS_RECORD
	CmQueue* clone() const override { return new CmQueue(*this); }

	bool enqueue(CmObject* object) { return append(object); }
	// Hands the element to the caller with the hold the queue had on it; null when empty.
	CmObject* dequeue() { return removeFirst(); }
	CmObject* front() const { return firstNode ? firstNode->element : nullptr; }
};

} // namespace Morvellan
