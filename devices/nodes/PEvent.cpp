#include "devices/nodes/PEvent.h"

#include <algorithm>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(PEvent, CmIDLink, 0)
MORV_DEFINE_CLASS_RECORD(PEventQueue, CmIDLinkedList, 0)

PEvent::PEvent(const PEvent& other)
: CmIDLink(), reserved(other.reserved), source(other.source), attached(other.attached), state(0),
  sequence(other.sequence), flags(other.flags), start(other.start), length(other.length), offset(other.offset),
  value(other.value)
{
	if (attached)
		attached->addRef();
}

PEvent& PEvent::operator=(const PEvent& other)
{
	if (this == &other)
		return *this;
	reserved = other.reserved;
	source = other.source;
	setAttachedObject(other.attached);
	state = 0;
	sequence = other.sequence;
	flags = other.flags;
	start = other.start;
	length = other.length;
	offset = other.offset;
	value = other.value;
	return *this;
}

PEvent::~PEvent()
{
	if (attached)
		attached->release();
}

void PEvent::setAttachedObject(CmObject* object)
{
	if (object)
		object->addRef();
	if (attached)
		attached->release();
	attached = object;
}

void PEvent::setEnd(double time)
{
	setLength(std::max(0.0, time - getStart()));
}

void PEvent::trimStart(double delta)
{
	setStart(getStart() + delta);
	setLength(getLength() - delta);
	setOffset(getOffset() + delta);
}

void PEvent::trimEnd(double delta)
{
	setLength(std::max(0.0, getLength() - delta));
}

PEvent* PEvent::getNextEvent() const
{
	CmIDLink* next = getNext();
	return next && next->isTypeOf("PEvent", true) ? static_cast<PEvent*>(next) : nullptr;
}

bool PEventQueue::add(CmObject* object)
{
	if (!object || !object->isTypeOf("PEvent", true))
		return false;
	return append(static_cast<PEvent*>(object));
}

bool PEventQueue::insertInOrder(PEvent* event)
{
	if (!event)
		return false;
	for (CmIDLink* at = getLast(); at; at = at->getPrevious())
		if (static_cast<PEvent*>(at)->getStart() <= event->getStart())
			return insertAfter(at, event);
	return prepend(event);
}

} // namespace Morvellan
