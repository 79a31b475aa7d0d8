// Base object: reference counting and its destruction guard, queries, type tests and change hooks.
#include "foundation/base/objects/FObject.h"

#include "foundation/base/objects/IUpdateHandler.h"
#include "foundation/base/tests/RacingReleases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace Morvellan {
namespace {

// Records what the counting and the hooks did, so tests can look after the object is gone.
struct Trace
{
	int destroyed = 0;
	int32 countInDestructor = 0;
	int32 countAfterPairInDestructor = 0;
	std::vector<int32> delivered;
};

class TracedObject : public FObject
{
public:
	explicit TracedObject(Trace& trace) : trace(trace) {}
	~TracedObject() override
	{
		trace.destroyed++;
		trace.countInDestructor = refCount.load();
		// Code run by the destructor may take and drop a reference; that must not destroy again.
		addRef();
		release();
		trace.countAfterPairInDestructor = refCount.load();
	}
	void onChangeDelivered(int32 message) override { trace.delivered.push_back(message); }

	int32 count() const { return refCount.load(); }

	Trace& trace;
};

class DerivedObject : public TracedObject
{
public:
	using TracedObject::TracedObject;
	MORV_TYPE_TEST(DerivedObject, TracedObject)
};

class MostDerivedObject : public DerivedObject
{
public:
	using DerivedObject::DerivedObject;
	MORV_TYPE_TEST(MostDerivedObject, DerivedObject)
};

TEST(FObjectTest, CountStartsAtOneAndLastReleaseDestroysOnce)
{
	Trace trace;
	auto* object = new TracedObject(trace);
	EXPECT_EQ(object->count(), 1);
	EXPECT_EQ(object->addRef(), 2u);
	EXPECT_EQ(object->release(), 1u);
	EXPECT_EQ(trace.destroyed, 0);
	EXPECT_EQ(object->release(), 0u);
	EXPECT_EQ(trace.destroyed, 1);
	EXPECT_EQ(trace.countInDestructor, -1000);
	EXPECT_EQ(trace.countAfterPairInDestructor, -1000);
}

TEST(FObjectTest, CountingIsSafeAcrossThreads)
{
	Trace trace;
	auto* object = new TracedObject(trace);
	auto churn = [object] {
		for (int i = 0; i < 100000; ++i)
		{
			object->addRef();
			object->release();
		}
	};
	std::vector<std::thread> threads;
	for (int i = 0; i < 4; ++i)
		threads.emplace_back(churn);
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(object->count(), 1);
	EXPECT_EQ(trace.destroyed, 0);
	object->release();
	EXPECT_EQ(trace.destroyed, 1);
}

TEST(FObjectTest, ReleaseAnswersTheCountItsOwnDecrementLeft)
{
	Trace trace;
	std::vector<uint32> answers = Testing::racingReleaseAnswers(
	    20000,
	    [&trace] {
		    auto* object = new TracedObject(trace);
		    object->addRef();
		    return object;
	    },
	    [](TracedObject* object) { return object->release(); });
	EXPECT_EQ(trace.destroyed, 20000);
	EXPECT_EQ(std::count(answers.begin(), answers.end(), 1u), 20000);
}

TEST(FObjectTest, CopyStartsWithItsOwnSingleReference)
{
	Trace trace;
	auto* original = new TracedObject(trace);
	original->addRef();
	auto* copy = new TracedObject(*original);
	EXPECT_EQ(copy->count(), 1);
	copy->release();
	original->release();
	original->release();
	EXPECT_EQ(trace.destroyed, 2);
}

TEST(FObjectTest, QueryAnswersItsThreeIdsWithItselfAndAddsAReferenceEach)
{
	Trace trace;
	auto* object = new TracedObject(trace);
	void* asUnknown = nullptr;
	void* asDependent = nullptr;
	void* asObject = nullptr;
	EXPECT_EQ(object->queryInterface(FUnknown::iid, &asUnknown), resultOk);
	EXPECT_EQ(object->queryInterface(IDependent::iid, &asDependent), resultOk);
	EXPECT_EQ(object->queryInterface(FObject::iid, &asObject), resultOk);
	EXPECT_EQ(asUnknown, static_cast<void*>(object));
	EXPECT_EQ(asDependent, asUnknown);
	EXPECT_EQ(asObject, asUnknown);
	EXPECT_EQ(object->count(), 4);

	void* other = &trace;
	EXPECT_EQ(object->queryInterface(IUpdateHandler::iid, &other), resultNoInterface);
	EXPECT_EQ(other, nullptr);
	EXPECT_EQ(object->queryInterface(FUnknown::iid, nullptr), resultInvalidArgument);
	EXPECT_EQ(object->count(), 4);
	for (int i = 0; i < 4; ++i)
		object->release();
	EXPECT_EQ(trace.destroyed, 1);
}

TEST(FObjectTest, TypeTestsGoByClassNameAndAskBaseClassesOnlyWhenTold)
{
	Trace trace;
	auto* plain = new FObject;
	auto* derived = new MostDerivedObject(trace);
	struct Case
	{
		const FObject* object;
		const char8* name;
		bool own;
		bool withBases;
	};
	const Case cases[] = {
	    {plain, "FObject", true, true},
	    {plain, "fobject", false, false},
	    {plain, nullptr, false, false},
	    {plain, "", false, false},
	    {derived, "MostDerivedObject", true, true},
	    {derived, "DerivedObject", false, true},
	    {derived, "FObject", false, true},
	    {derived, "TracedObject", false, false}, // no type test of its own: not in the chain
	    {derived, nullptr, false, false},
	};
	for (const Case& c : cases)
	{
		const char8* shown = c.name ? c.name : "(null)";
		EXPECT_EQ(c.object->isTypeOf(c.name, false), c.own) << shown;
		EXPECT_EQ(c.object->isA(c.name), c.own) << shown;
		EXPECT_EQ(c.object->isTypeOf(c.name, true), c.withBases) << shown;
	}
	EXPECT_STREQ(plain->className(), "FObject");
	EXPECT_STREQ(derived->className(), "MostDerivedObject");
	plain->release();
	derived->release();
}

TEST(FObjectTest, ObjectFromUnknownFindsTheObjectWithoutKeepingAReference)
{
	Trace trace;
	auto* object = new MostDerivedObject(trace);
	EXPECT_EQ(FObject::objectFromUnknown(static_cast<FUnknown*>(object)), object);
	EXPECT_EQ(object->count(), 1);
	EXPECT_EQ(FObject::objectFromUnknown(nullptr), nullptr);
	EXPECT_TRUE(object->isSameInstance(object));
	FObject other;
	EXPECT_FALSE(object->isSameInstance(&other));
	EXPECT_FALSE(object->isSameInstance(nullptr));
	object->release();
}

TEST(FObjectTest, ChangesWithoutUpdateHandlerAreDeliveredToTheObjectItself)
{
	ASSERT_EQ(FObject::getUpdateHandler(), nullptr);
	Trace trace;
	auto* object = new TracedObject(trace);
	object->changed(5);
	EXPECT_EQ(trace.delivered, std::vector<int32>{5});
	object->postDeferredChange(7);
	EXPECT_EQ(trace.delivered, (std::vector<int32>{5, 7}));
	object->addDependent(object);
	object->removeDependent(object);
	object->release();
}

// Stands in for the update handler: records the calls that objects forward to it.
class RecordingHandler : public IUpdateHandler
{
public:
	struct Call
	{
		const char* what;
		FUnknown* object;
		IDependent* dependent;
		int32 message;
		bool operator==(const Call&) const = default;
	};
	std::vector<Call> calls;

	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult addDependent(FUnknown* object, IDependent* dependent) override
	{
		calls.push_back({"add", object, dependent, 0});
		return resultOk;
	}
	tresult removeDependent(FUnknown* object, IDependent* dependent) override
	{
		calls.push_back({"remove", object, dependent, 0});
		return resultOk;
	}
	tresult notifyDependentsNow(FUnknown* object, int32 message) override
	{
		calls.push_back({"notify", object, nullptr, message});
		return resultOk;
	}
	tresult queueDeferredUpdate(FUnknown* object, int32 message) override
	{
		calls.push_back({"queue", object, nullptr, message});
		return resultOk;
	}
};

TEST(FObjectTest, ChangesAndDependentsGoThroughTheInstalledUpdateHandler)
{
	RecordingHandler handler, second;
	ASSERT_TRUE(FObject::installUpdateHandler(&handler));
	EXPECT_FALSE(FObject::installUpdateHandler(&second)); // the first one stays
	EXPECT_EQ(FObject::getUpdateHandler(), &handler);

	Trace trace;
	auto* object = new TracedObject(trace);
	auto* follower = new TracedObject(trace);
	object->addDependent(follower);
	object->changed(5);
	object->postDeferredChange(3);
	object->removeDependent(follower);
	FUnknown* self = object;
	using Call = RecordingHandler::Call;
	EXPECT_EQ(handler.calls, (std::vector<Call>{{"add", self, follower, 0},
	                                             {"notify", self, nullptr, 5},
	                                             {"queue", self, nullptr, 3},
	                                             {"remove", self, follower, 0}}));
	EXPECT_TRUE(trace.delivered.empty()); // delivery is the handler's business now

	FObject::uninstallUpdateHandler(&second); // not installed: no effect
	EXPECT_EQ(FObject::getUpdateHandler(), &handler);
	FObject::uninstallUpdateHandler(&handler);
	EXPECT_EQ(FObject::getUpdateHandler(), nullptr);
	object->release();
	follower->release();
}

TEST(FObjectTest, IsEqualStringComparesWholeTexts)
{
	struct Case
	{
		const char8* a;
		const char8* b;
		bool equal;
	};
	const Case cases[] = {
	    {nullptr, "x", false}, {"x", nullptr, false}, {nullptr, nullptr, false},
	    {"ab", "abc", false},  {"abc", "ab", false},  {"", "", true},
	    {"Ab", "ab", false},   {"abc", "abc", true},
	};
	for (const Case& c : cases)
		EXPECT_EQ(isEqualString(c.a, c.b), c.equal) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
}

} // namespace
} // namespace Morvellan
