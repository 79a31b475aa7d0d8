// A played event on the player's timeline (start, length, content offset) and the time-ordered
// queue of events that tracks, the audio collector and the MIDI output keep.
#pragma once

#include "foundation/base/containers/CmILinkedList.h"

namespace Morvellan {

class PEvent : public CmIDLink
{
public:
	enum : uint16
	{
		kConvertStart = 0x0800 // the start still has to go through the transport
	};

	PEvent() = default;
	// Shares the attached object; the state starts at 0 and the copy is in no list.
	PEvent(const PEvent& other);
	PEvent& operator=(const PEvent& other);
	~PEvent() override;

	MORV_TYPE_TEST(PEvent, CmIDLink)
	MORV_DECLARE_CLASS_RECORD
	PEvent* clone() const override { return new PEvent(*this); }

	virtual void setStart(double time) { start = time; }
	virtual double getStart() const { return start; }
	virtual void setLength(double time) { length = time; }
	virtual double getLength() const { return length; }
	virtual void setEnd(double time);
	virtual double getEnd() const { return getStart() + getLength(); }
	virtual void setOffset(double time) { offset = time; }
	virtual double getOffset() const { return offset; }
	// Moves the start by delta and keeps the end and the content position where they were.
	virtual void trimStart(double delta);
	virtual void trimEnd(double delta);
	virtual PEvent* getNextEvent() const;

	void setSource(CmObject* object) { source = object; }
	CmObject* getSource() const { return source; }
	void setAttachedObject(CmObject* object);
	CmObject* getAttachedObject() const { return attached; }
	uint16 getFlags() const { return flags; }
	void setFlags(uint16 value) { flags = value; }
	int32 getState() const { return state; }
	void setState(int32 value) { state = value; }
	int32 getSequence() const { return sequence; }
	void setSequence(int32 value) { sequence = value; }
	int32 getValue() const { return value; }
	void setValue(int32 v) { value = v; }

	// Replaces a start that still needs converting through the given transport conversion; the
	// flag is cleared whenever it was set.
	template <class Convert>
	void convertStart(Convert convert)
	{
		if (!(flags & kConvertStart))
			return;
		if (start > -1.0)
			start = convert(start);
		flags = static_cast<uint16>(flags & ~kConvertStart);
	}

private:
	int64 reserved = 0;
	CmObject* source = nullptr;
	CmObject* attached = nullptr;
	int32 state = 0;
	int32 sequence = 0;
	uint16 flags = 0;
	double start = -1.0;
	double length = 0;
	double offset = 0;
	int32 value = 0;
};

class PEventQueue : public CmIDLinkedList
{
public:
	PEventQueue() { setOwnership(kShared); }
	PEventQueue(const PEventQueue& other) : CmIDLinkedList() { setOwnership(kShared); copyFrom(&other); }

	MORV_TYPE_TEST(PEventQueue, CmIDLinkedList)
	MORV_DECLARE_CLASS_RECORD
	PEventQueue* clone() const override { return new PEventQueue(*this); }

	// Only events; appended without looking at the start.
	bool add(CmObject* object) override;
	// Removal by value is refused.
	bool remove(CmObject*) override { return false; }

	// Behind the last event whose start is not later; equal starts keep their insertion order.
	bool insertInOrder(PEvent* event);
	// The earliest event with the queue's reference, null when empty.
	PEvent* takeEarliest() { return static_cast<PEvent*>(removeFirst()); }
};

} // namespace Morvellan
