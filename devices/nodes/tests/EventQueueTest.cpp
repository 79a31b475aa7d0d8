#include "devices/nodes/PEvent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan;

namespace {

PEvent* makeEvent(double start, int32 tag)
{
	auto* event = new PEvent;
	event->setStart(start);
	event->setValue(tag);
	return event;
}

void insert(PEventQueue& queue, double start, int32 tag)
{
	PEvent* event = makeEvent(start, tag);
	queue.insertInOrder(event);
	event->release();
}

} // namespace

TEST(EventQueueTest, EqualStartsLeaveInInsertionOrder)
{
	PEventQueue queue;
	insert(queue, 5, 1);
	insert(queue, 1, 2);
	insert(queue, 5, 3);
	insert(queue, 3, 4);
	std::vector<std::pair<double, int32>> taken;
	while (PEvent* event = queue.takeEarliest())
	{
		taken.emplace_back(event->getStart(), event->getValue());
		event->release();
	}
	std::vector<std::pair<double, int32>> expected{{1, 2}, {3, 4}, {5, 1}, {5, 3}};
	EXPECT_EQ(taken, expected);
}

TEST(EventQueueTest, AddAppendsAndRefusesOthers)
{
	PEventQueue queue;
	insert(queue, 10, 1);
	PEvent* early = makeEvent(0, 2);
	EXPECT_TRUE(queue.add(early));
	EXPECT_EQ(queue.getLast(), early);
	EXPECT_FALSE(queue.remove(early));
	EXPECT_EQ(queue.total(), 2);
	CmObject other;
	EXPECT_FALSE(queue.add(&other));
	early->release();
	// Earlier than all: becomes first.
	insert(queue, -5, 3);
	EXPECT_EQ(static_cast<PEvent*>(queue.getFirst())->getValue(), 3);
}

TEST(EventQueueTest, TimingEdits)
{
	PEvent event;
	EXPECT_EQ(event.getStart(), -1.0);
	EXPECT_EQ(event.getEnd(), -1.0);
	event.setStart(10);
	event.setLength(4);
	event.setOffset(1);
	event.trimStart(2.0);
	EXPECT_EQ(event.getStart(), 12);
	EXPECT_EQ(event.getLength(), 2);
	EXPECT_EQ(event.getOffset(), 3);
	event.setEnd(5);
	EXPECT_EQ(event.getLength(), 0);
	event.setLength(3);
	event.trimEnd(5);
	EXPECT_EQ(event.getLength(), 0);
}

TEST(EventQueueTest, CopySharesAttachedAndResetsState)
{
	auto* payload = new CmObject;
	PEvent event;
	event.setAttachedObject(payload);
	event.setState(7);
	event.setFlags(PEvent::kConvertStart);
	{
		PEvent copy(event);
		EXPECT_EQ(copy.getAttachedObject(), payload);
		EXPECT_EQ(copy.getState(), 0);
		EXPECT_EQ(copy.getNext(), nullptr);
		copy.setStart(4);
		copy.convertStart([](double t) { return t * 2; });
		EXPECT_EQ(copy.getStart(), 8);
		EXPECT_EQ(copy.getFlags() & PEvent::kConvertStart, 0);
	}
	event.convertStart([](double) { return 99.0; }); // start -1: only the flag goes
	EXPECT_EQ(event.getStart(), -1.0);
	EXPECT_EQ(event.getFlags(), 0);
	payload->release();
}
