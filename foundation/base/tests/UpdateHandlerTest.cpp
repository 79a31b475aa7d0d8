// Change notification through the update handler: order, removals while notifying, the deferred queue.
#include "foundation/base/objects/UpdateHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace Morvellan {
namespace {

using Log = std::vector<std::string>;

class Subject : public FObject
{
public:
	Subject(Log& log, std::string name) : log(log), name(std::move(name)) {}
	void onChangeDelivered(int32 message) override { log.push_back(name + " delivered " + std::to_string(message)); }

	Log& log;
	std::string name;
};

std::string nameOf(FUnknown* changed)
{
	auto* subject = dynamic_cast<Subject*>(FObject::objectFromUnknown(changed));
	return subject ? subject->name : "?";
}

class Follower : public FObject
{
public:
	Follower(Log& log, std::string name) : log(log), name(std::move(name)) {}
	void update(FUnknown* changed, int32 message) override
	{
		log.push_back(name + " " + nameOf(changed) + " " + std::to_string(message));
		if (action)
			action(message);
	}

	Log& log;
	std::string name;
	std::function<void(int32)> action;
};

// Installs a fresh handler as the global one for each test and puts back whatever was installed before.
class UpdateHandlerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		previous = FObject::getUpdateHandler();
		if (previous)
			FObject::uninstallUpdateHandler(previous);
		handler = new UpdateHandler;
		ASSERT_EQ(FObject::getUpdateHandler(), static_cast<IUpdateHandler*>(handler));
	}
	void TearDown() override
	{
		handler->release();
		EXPECT_EQ(FObject::getUpdateHandler(), nullptr);
		if (previous)
			FObject::installUpdateHandler(previous);
	}

	UpdateHandler* handler = nullptr;
	IUpdateHandler* previous = nullptr;
	Log log;
};

TEST_F(UpdateHandlerTest, ChangedCallsDependentsInOrderThenTheObjectUnlessItIsGoingAway)
{
	struct Case
	{
		int32 message;
		Log expected;
	};
	const Case cases[] = {
	    {1, {"A X 1", "B X 1", "C X 1", "X delivered 1"}},
	    {2, {"A X 2", "B X 2", "C X 2"}},
	};
	Subject x(log, "X");
	Follower a(log, "A"), b(log, "B"), c(log, "C");
	x.addDependent(&a);
	x.addDependent(&b);
	x.addDependent(&c);
	for (const Case& test : cases)
	{
		SCOPED_TRACE(test.message);
		log.clear();
		x.changed(test.message);
		EXPECT_EQ(log, test.expected);
	}
	EXPECT_EQ(handler->notifyDependentsNow(&x, 5), resultOk);

	// Without dependents the object still hears of its change, and the call answers that nobody was told.
	Subject lonely(log, "L");
	log.clear();
	EXPECT_EQ(handler->notifyDependentsNow(&lonely, 4), resultFalse);
	EXPECT_EQ(log, (Log{"L delivered 4"}));
	x.removeDependent(nullptr);
}

TEST_F(UpdateHandlerTest, DependentRemovedDuringNotificationIsSkippedAndOneAddedIsNotCalled)
{
	Subject x(log, "X");
	Follower a(log, "A"), b(log, "B"), c(log, "C"), d(log, "D");
	struct Case
	{
		const char* how;
		std::function<void()> removeB;
	};
	const Case cases[] = {
	    {"by its object", [&] { x.removeDependent(&b); }},
	    // Without an object the dependent leaves every running notification, also from another thread.
	    {"everywhere, from another thread", [&] { std::thread([&] { handler->removeDependent(nullptr, &b); }).join(); }},
	    // The nested call's own record goes when it ends; the running outer call must still see the removal.
	    {"after a nested notification of the same object",
	     [&] {
		     x.changed(9);
		     x.removeDependent(&b);
	     }},
	};
	for (const Case& test : cases)
	{
		SCOPED_TRACE(test.how);
		x.addDependent(&a);
		x.addDependent(&b);
		x.addDependent(&c);
		bool done = false;
		a.action = [&](int32 message) {
			if (done || message != 1)
				return;
			done = true;
			test.removeB();
			x.addDependent(&d);
		};
		log.clear();
		x.changed(1);
		std::erase_if(log, [](const std::string& line) { return line.ends_with(" 9"); });
		EXPECT_EQ(log, (Log{"A X 1", "C X 1", "X delivered 1"}));
		log.clear();
		x.changed(1);
		EXPECT_EQ(log, (Log{"A X 1", "C X 1", "D X 1", "X delivered 1"}));
		x.removeDependent(nullptr);
		EXPECT_EQ(handler->getDependentCount(nullptr), 0u);
	}
}

class CountingFollower : public FObject
{
public:
	void update(FUnknown*, int32) override { order = (*next)++; }
	int* next = nullptr;
	int order = -1;
};

TEST_F(UpdateHandlerTest, NotificationReachesEveryDependentOfALargeSetInOrder)
{
	Subject x(log, "X");
	std::vector<CountingFollower> followers(11000);
	int next = 0;
	for (CountingFollower& follower : followers)
	{
		follower.next = &next;
		x.addDependent(&follower);
	}
	EXPECT_EQ(handler->getDependentCount(&x), 11000u);
	x.changed(1);
	ASSERT_EQ(next, 11000);
	for (int i = 0; i < 11000; ++i)
		ASSERT_EQ(followers[i].order, i);
	x.removeDependent(nullptr);
}

TEST_F(UpdateHandlerTest, DeferredChangesAreQueuedOnceAndDeliveredInQueueOrder)
{
	Subject x(log, "X"), y(log, "Y");
	Follower a(log, "A"), b(log, "B");
	x.addDependent(&a);
	y.addDependent(&b);
	for (auto [subject, message] : {std::pair{&x, 1}, {&x, 1}, {&x, 3}, {&y, 1}, {&x, 1}})
		subject->postDeferredChange(message);
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(handler->deliverQueuedUpdates(nullptr), resultOk);
	EXPECT_EQ(log, (Log{"A X 1", "X delivered 1", "A X 3", "X delivered 3", "B Y 1", "Y delivered 1"}));

	// Delivered entries leave the queue and its index: the same change can be queued again.
	log.clear();
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_TRUE(log.empty());
	x.postDeferredChange(1);
	x.postDeferredChange(1);
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"A X 1", "X delivered 1"}));
	x.removeDependent(nullptr);
	y.removeDependent(nullptr);
}

TEST_F(UpdateHandlerTest, DeferredChangeOfObjectWithoutDependentsIsDeliveredAtOnce)
{
	Subject z(log, "Z");
	EXPECT_EQ(handler->queueDeferredUpdate(&z, 4), resultOk);
	EXPECT_EQ(log, (Log{"Z delivered 4"}));
	z.postDeferredChange(2); // going away: nobody to tell, nothing to deliver
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"Z delivered 4"}));
}

TEST_F(UpdateHandlerTest, ChangeQueuedForAnObjectBeingNotifiedIsPostponedToTheNextDelivery)
{
	Subject x(log, "X"), y(log, "Y");
	Follower a(log, "A"), b(log, "B");
	x.addDependent(&a);
	y.addDependent(&b);
	a.action = [&](int32 message) {
		if (message == 1)
		{
			x.postDeferredChange(7);
			y.postDeferredChange(5);
			handler->deliverQueuedUpdates(nullptr);
		}
		else if (message == 7)
		{
			y.postDeferredChange(6);
		}
	};
	x.changed(1);
	// The nested delivery told Y's dependents but kept X's change for later.
	EXPECT_EQ(log, (Log{"A X 1", "B Y 5", "Y delivered 5", "X delivered 1"}));

	// Changes queued while a delivery runs are delivered by that same delivery.
	log.clear();
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"A X 7", "X delivered 7", "B Y 6", "Y delivered 6"}));
	log.clear();
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_TRUE(log.empty());
	x.removeDependent(nullptr);
	y.removeDependent(nullptr);
}

TEST_F(UpdateHandlerTest, DeliveringOneObjectLeavesTheOthersQueuedInOrder)
{
	Subject x(log, "X"), y(log, "Y");
	Follower a(log, "A"), b(log, "B");
	x.addDependent(&a);
	y.addDependent(&b);
	for (auto [subject, message] : {std::pair{&x, 1}, {&y, 1}, {&x, 3}, {&y, 4}})
		subject->postDeferredChange(message);
	EXPECT_EQ(handler->deliverQueuedUpdates(&x), resultOk);
	EXPECT_EQ(log, (Log{"A X 1", "X delivered 1", "A X 3", "X delivered 3"}));
	log.clear();
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"B Y 1", "Y delivered 1", "B Y 4", "Y delivered 4"}));

	log.clear();
	y.postDeferredChange(5);
	EXPECT_EQ(handler->dropQueuedUpdates(&y), resultOk);
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_TRUE(log.empty());
	x.removeDependent(nullptr);
	y.removeDependent(nullptr);
}

TEST_F(UpdateHandlerTest, RemovingAnObjectsDependentsDropsItsQueueButRemovingADependentEverywhereDoesNot)
{
	Subject x(log, "X"), y(log, "Y");
	Follower a(log, "A"), b(log, "B"), c(log, "C");
	x.addDependent(&a);
	x.addDependent(&c);
	y.addDependent(&b);
	y.addDependent(&c);
	x.postDeferredChange(1);
	y.postDeferredChange(1);
	x.postDeferredChange(3);

	x.removeDependent(nullptr);
	EXPECT_EQ(handler->getDependentCount(&x), 0u);
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"B Y 1", "C Y 1", "Y delivered 1"}));

	// A dependent leaving everything it follows takes no queued change with it.
	log.clear();
	y.postDeferredChange(2);
	EXPECT_EQ(handler->removeDependent(nullptr, &c), resultOk);
	EXPECT_EQ(handler->getDependentCount(&y), 1u);
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"B Y 2"}));
	y.removeDependent(nullptr);
	EXPECT_EQ(handler->getDependentCount(nullptr), 0u);
}

TEST_F(UpdateHandlerTest, AChangeLeftQueuedByADependentLeavingEverywhereIsStillQueuedOnce)
{
	Subject y(log, "Y");
	Follower b(log, "B"), c(log, "C");
	y.addDependent(&c);
	y.postDeferredChange(1);
	// Its only dependent leaves without naming it: the change stays queued.
	EXPECT_EQ(handler->removeDependent(nullptr, &c), resultOk);
	EXPECT_EQ(handler->getDependentCount(&y), 0u);
	y.addDependent(&b);
	y.postDeferredChange(1); // already queued
	y.postDeferredChange(3);
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_EQ(log, (Log{"B Y 1", "Y delivered 1", "B Y 3", "Y delivered 3"}));
	// Delivered and dropped with its last dependent: nothing of it is left behind.
	log.clear();
	y.postDeferredChange(1);
	y.removeDependent(nullptr);
	handler->deliverQueuedUpdates(nullptr);
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(handler->getDependentCount(nullptr), 0u);
}

class ThreadFollower : public FObject
{
public:
	void update(FUnknown*, int32 message) override
	{
		if (message == 1)
			immediate++;
	}
	std::atomic<int> immediate{0};
};

TEST_F(UpdateHandlerTest, ThreadsNotifyingAtOnceEachSeeOnlyTheirOwnChanges)
{
	constexpr int threadCount = 4;
	constexpr int rounds = 2000;
	// The subjects outlive every delivery the main thread may still be making of their queued changes.
	std::vector<FObject> subjects(threadCount);
	std::vector<ThreadFollower> followers(threadCount);
	std::atomic<int> running{threadCount};
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
	{
		threads.emplace_back([&, t] {
			FObject& subject = subjects[t];
			for (int i = 0; i < rounds; ++i)
			{
				subject.addDependent(&followers[t]);
				subject.postDeferredChange(3);
				subject.changed(1);
				subject.removeDependent(i % 2 ? nullptr : &followers[t]);
			}
			running--;
		});
	}
	while (running.load() > 0)
		handler->deliverQueuedUpdates(nullptr);
	for (std::thread& thread : threads)
		thread.join();
	handler->deliverQueuedUpdates(nullptr);
	for (int t = 0; t < threadCount; ++t)
		EXPECT_EQ(followers[t].immediate.load(), rounds) << "thread " << t;
	EXPECT_EQ(handler->getDependentCount(nullptr), 0u);
}

// Answers no interface at all, so it has no key.
class Keyless : public FUnknown
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
};

// An object outside the FObject family: keyed by its FUnknown answer, and it has no onChangeDelivered.
class PlainUnknown : public FUnknown
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		*obj = iidEqual(id, FUnknown::iid.toTUID()) ? this : nullptr;
		if (!*obj)
			return resultNoInterface;
		addRef();
		return resultOk;
	}
	uint32 addRef() override { return ++count; }
	uint32 release() override { return --count; }
	uint32 count = 1;
};

TEST_F(UpdateHandlerTest, NullAndKeylessArgumentsAnswerFalseAndChangeNothing)
{
	Subject x(log, "X");
	Follower a(log, "A");
	Keyless keyless;
	const tresult results[] = {
	    handler->addDependent(nullptr, &a),
	    handler->addDependent(&x, nullptr),
	    handler->addDependent(&keyless, &a),
	    handler->removeDependent(nullptr, nullptr),
	    handler->removeDependent(&keyless, nullptr),
	    handler->notifyDependentsNow(nullptr, 1),
	    handler->notifyDependentsNow(&keyless, 1),
	    handler->queueDeferredUpdate(nullptr, 1),
	    handler->queueDeferredUpdate(&keyless, 1),
	    handler->dropQueuedUpdates(nullptr),
	    handler->dropQueuedUpdates(&keyless),
	};
	for (size_t i = 0; i < std::size(results); ++i)
		EXPECT_EQ(results[i], resultFalse) << "call " << i;
	EXPECT_EQ(handler->getDependentCount(nullptr), 0u);
	EXPECT_EQ(handler->getDependentCount(&keyless), 0u);
	EXPECT_TRUE(log.empty());
}

TEST_F(UpdateHandlerTest, ObjectAnsweringOnlyFUnknownIsKeyedByThatAnswer)
{
	PlainUnknown plain;
	FUnknown* told = nullptr;
	struct Spy : FObject
	{
		FUnknown** told;
		void update(FUnknown* changed, int32) override { *told = changed; }
	} spy;
	spy.told = &told;
	EXPECT_EQ(handler->addDependent(&plain, &spy), resultOk);
	EXPECT_EQ(handler->notifyDependentsNow(&plain, 1), resultOk);
	EXPECT_EQ(told, &plain);
	EXPECT_EQ(plain.count, 1u); // the key's reference is held only while the call runs
	handler->removeDependent(&plain, nullptr);
	EXPECT_EQ(handler->getDependentCount(nullptr), 0u);
}

TEST_F(UpdateHandlerTest, KeysThatShareAShardAreKeptApart)
{
	// Two objects whose addresses differ only above bit 19 land in the same one of the 256 maps.
	constexpr size_t apart = size_t(1) << 20;
	void* block = std::aligned_alloc(apart, 2 * apart);
	ASSERT_NE(block, nullptr);
	auto* first = new (block) Subject(log, "P");
	auto* second = new (static_cast<char*>(block) + apart) Subject(log, "Q");
	Follower a(log, "A"), b(log, "B");
	first->addDependent(&a);
	second->addDependent(&b);
	second->addDependent(&b);
	EXPECT_EQ(handler->getDependentCount(first), 1u);
	EXPECT_EQ(handler->getDependentCount(second), 2u);
	first->changed(1);
	EXPECT_EQ(log, (Log{"A P 1", "P delivered 1"}));
	first->removeDependent(nullptr);
	EXPECT_EQ(handler->getDependentCount(second), 2u);
	second->removeDependent(nullptr);
	first->~Subject();
	second->~Subject();
	std::free(block);
}

TEST_F(UpdateHandlerTest, HandlerAnswersBothInterfacesAsItsSubObjects)
{
	void* obj = nullptr;
	ASSERT_EQ(handler->queryInterface(IUpdateHandler::iid, &obj), resultOk);
	EXPECT_EQ(obj, static_cast<IUpdateHandler*>(handler));
	static_cast<IUpdateHandler*>(obj)->release();
	ASSERT_EQ(handler->queryInterface(IUpdateManager::iid, &obj), resultOk);
	EXPECT_EQ(obj, static_cast<IUpdateManager*>(handler));
	static_cast<IUpdateManager*>(obj)->release();
	EXPECT_STREQ(handler->className(), "UpdateHandler");
	EXPECT_TRUE(handler->isTypeOf("FObject", true));
	EXPECT_FALSE(handler->isTypeOf("FObject", false));
	EXPECT_EQ(FObject::objectFromUnknown(static_cast<IUpdateManager*>(handler)), handler);
}

TEST(UpdateHandlerSingletonTest, FirstInstanceBecomesTheGlobalHandler)
{
	IUpdateHandler* previous = FObject::getUpdateHandler();
	if (previous)
		FObject::uninstallUpdateHandler(previous);
	UpdateHandler* made = UpdateHandler::instance(true);
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(UpdateHandler::instance(false), made);
	EXPECT_EQ(UpdateHandler::instance(true), made);
	// Installed by its constructor, unless this process made the singleton earlier.
	if (!previous)
	{
		EXPECT_EQ(FObject::getUpdateHandler(), static_cast<IUpdateHandler*>(made));
	}
	// Leave the process as found: other tests install handlers of their own.
	FObject::uninstallUpdateHandler(static_cast<IUpdateHandler*>(made));
	if (previous)
		FObject::installUpdateHandler(previous);
}

} // namespace
} // namespace Morvellan
