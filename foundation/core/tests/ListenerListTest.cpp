// Listener lists: changes while a notification runs.
#include "foundation/core/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Morvellan::Model {
namespace {

struct Listener
{
	std::function<bool(Listener*)> onNotice = [](Listener*) { return true; };
	int calls = 0;
};

class RecordingList : public ListenerList<Listener>
{
public:
	using ListenerList::ListenerList;
	std::vector<std::string> log;

protected:
	void onAdd(void* listener) override { log.push_back("add " + name(listener)); }
	void onRemove(void* listener) override { log.push_back("remove " + name(listener)); }

private:
	std::string name(void* listener) { return std::to_string(reinterpret_cast<uintptr_t>(listener) & 0xffff); }
};

int32 tell(RecordingList& list)
{
	return list.notifyEach([](Listener* listener) {
		++listener->calls;
		return listener->onNotice(listener);
	});
}

TEST(ListenerListTest, SelfRemovalDuringNoticeIsNotCalledAgainAndLeavesAfterTheOutermostNotice)
{
	RecordingList list(true);
	Listener a, b;
	bool removed = false;
	a.onNotice = [&](Listener* self) {
		removed = list.remove(self);
		// A nested notice on the reentrant list skips the marked entry and drops nothing.
		if (self->calls == 1)
		{
			EXPECT_EQ(tell(list), ListenerListBase::kCompleted);
		}
		return true;
	};
	list.add(&a);
	list.add(&b);
	list.log.clear();
	EXPECT_EQ(tell(list), ListenerListBase::kCompleted);
	EXPECT_TRUE(removed);
	EXPECT_EQ(a.calls, 1);
	EXPECT_EQ(b.calls, 2);
	ASSERT_EQ(list.log.size(), 1u); // onRemove only after the outermost notice
	EXPECT_FALSE(list.contains(&a));
	EXPECT_EQ(list.size(), 1u);
}

TEST(ListenerListTest, AddedDuringNoticeIsCalledFromTheNextNotice)
{
	RecordingList list;
	Listener a, late;
	// Many adds move the array while the notice walks it.
	std::vector<Listener> extra(50);
	a.onNotice = [&](Listener*) {
		list.add(&late);
		for (Listener& e : extra)
			list.add(&e);
		return true;
	};
	list.add(&a);
	tell(list);
	EXPECT_EQ(late.calls, 0);
	EXPECT_EQ(list.log.size(), 52u); // onAdd at once
	a.onNotice = [](Listener*) { return true; };
	tell(list);
	EXPECT_EQ(late.calls, 1);
}

TEST(ListenerListTest, RemoveAndAddAgainWithinANoticeLeavesOneEntry)
{
	RecordingList list;
	Listener a;
	a.onNotice = [&](Listener* self) {
		EXPECT_TRUE(list.remove(self));
		EXPECT_TRUE(list.add(self));
		return true;
	};
	list.add(&a);
	list.log.clear();
	tell(list);
	EXPECT_EQ(list.size(), 1u);
	EXPECT_TRUE(list.contains(&a));
	ASSERT_EQ(list.log.size(), 2u);
	EXPECT_EQ(list.log[0].substr(0, 3), "add");
	EXPECT_EQ(list.log[1].substr(0, 6), "remove");
}

TEST(ListenerListTest, ResultsOfRefusedStoppedAndEmptyNotices)
{
	RecordingList list; // not reentrant
	Listener a, b, c;
	EXPECT_EQ(tell(list), ListenerListBase::kCompleted);
	EXPECT_TRUE(list.add(&a));
	EXPECT_FALSE(list.add(&a));
	list.add(&b);
	list.add(&c);
	EXPECT_EQ(list.log.size(), 3u);
	a.onNotice = [&](Listener*) {
		EXPECT_TRUE(list.isBlocked());
		EXPECT_EQ(tell(list), ListenerListBase::kRefused);
		return true;
	};
	b.onNotice = [](Listener*) { return false; };
	EXPECT_EQ(tell(list), ListenerListBase::kStopped);
	EXPECT_EQ(a.calls, 1);
	EXPECT_EQ(b.calls, 1);
	EXPECT_EQ(c.calls, 0);
	EXPECT_FALSE(list.remove(nullptr));
}

TEST(ListenerListTest, EveryoneRemovedDuringNoticeMakesTheListEmpty)
{
	RecordingList list(true);
	Listener a, b;
	a.onNotice = [&](Listener*) {
		list.removeAll();
		EXPECT_TRUE(list.isEmpty());
		EXPECT_EQ(tell(list), ListenerListBase::kCompleted);
		return true;
	};
	list.add(&a);
	list.add(&b);
	list.add(nullptr); // skipped
	tell(list);
	EXPECT_EQ(b.calls, 0);
	EXPECT_TRUE(list.isEmpty());
	EXPECT_EQ(list.size(), 0u);
}

TEST(ListenerListTest, DeleteWhenIdleDeletesTheListAfterTheNotice)
{
	auto* list = new RecordingList;
	Listener a;
	a.onNotice = [&](Listener*) {
		list->setDeleteWhenIdle();
		return true;
	};
	list->add(&a);
	EXPECT_EQ(tell(*list), ListenerListBase::kCompleted); // ASan reports a leak when the list stays
}

} // namespace
} // namespace Morvellan::Model

namespace Morvellan::Model {
namespace {

struct Counted
{
	int references = 1;
	void addRef() { ++references; }
	void release() { --references; }
};

TEST(ListenerListTest, CountedListenersAreHeldWhileListed)
{
	Counted a, b;
	{
		CountedListenerList<Counted> list;
		list.add(&a);
		list.add(&b);
		EXPECT_EQ(a.references, 2);
		list.notifyEach([&](Counted* listener) { list.remove(listener); });
		EXPECT_EQ(a.references, 1); // released when the notice ended
		list.add(&b);
		EXPECT_EQ(b.references, 2);
	}
	EXPECT_EQ(b.references, 1); // the destructor removes all
}

} // namespace
} // namespace Morvellan::Model
