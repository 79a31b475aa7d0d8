// Template FUnknown family: query order, counting with the destroy hook, and AutoPtr.
#include "foundation/base/objects/AutoPtr.h"
#include "foundation/base/objects/FUnknownImpl.h"
#include "foundation/base/tests/RacingReleases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Morvellan {
namespace {

class IBase : public FUnknown
{
public:
	static constexpr FUID iid{0x11111111, 0x22222222, 0x33333333, 0x44444444};
	virtual int32 baseValue() = 0;
};

class IFirst : public IBase
{
public:
	static constexpr FUID iid{0x55555555, 0x66666666, 0x77777777, 0x88888888};
	virtual int32 firstValue() = 0;
};

class ISecond : public FUnknown
{
public:
	static constexpr FUID iid{0x99999999, 0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC};
	virtual int32 secondValue() = 0;
};

const FUID unknownId(1, 2, 3, 4);

struct Trace
{
	std::string events;
	int32 countInDestructor = 0;
};

using Counted = FUnknownImpl::Detail::QueryInterfaceEnd<FUnknownImpl::Detail::RefCounted>;

class Component : public FUnknownImpl::ImplementsImpl<Counted, FUnknownImpl::Directly<IFirst, ISecond>,
                                                      FUnknownImpl::Indirectly<IBase>>
{
public:
	explicit Component(Trace& trace) : trace(trace) {}
	~Component() override
	{
		trace.events += "destructor;";
		trace.countInDestructor = count.load();
		addRef();
		release();
	}
	void beforeDestruction() override { trace.events += "hook(" + std::to_string(count.load()) + ");"; }

	int32 baseValue() override { return 1; }
	int32 firstValue() override { return 2; }
	int32 secondValue() override { return 3; }
	int32 references() const { return count.load(); }

	Trace& trace;
};

TEST(FUnknownImplTest, QueriesAnswerTheMatchingSubObjects)
{
	Trace trace;
	auto* component = new Component(trace);
	IFirst* first = component;
	ISecond* second = component;
	ASSERT_NE(static_cast<void*>(first), static_cast<void*>(second));

	struct Case
	{
		const FUID& id;
		void* expected;
	};
	const Case cases[] = {
	    {IFirst::iid, first},
	    {ISecond::iid, second},
	    {FUnknown::iid, static_cast<FUnknown*>(first)}, // the first direct interface
	    {IBase::iid, static_cast<IBase*>(first)},       // through the direct interface that derives from it
	};
	int32 expectedCount = 1;
	for (const Case& c : cases)
	{
		void* out = nullptr;
		EXPECT_EQ(second->queryInterface(c.id, &out), resultOk);
		EXPECT_EQ(out, c.expected);
		EXPECT_EQ(component->references(), ++expectedCount);
	}
	void* ignored = nullptr;
	second->queryInterface(IBase::iid, &ignored);
	EXPECT_EQ(static_cast<IBase*>(ignored)->baseValue(), 1);

	void* out = &trace;
	EXPECT_EQ(first->queryInterface(unknownId, &out), resultNoInterface);
	EXPECT_EQ(out, nullptr);
	EXPECT_EQ(first->queryInterface(IFirst::iid, nullptr), resultInvalidArgument);
	EXPECT_EQ(component->references(), expectedCount + 1);

	while (first->release() != 0)
	{
	}
	EXPECT_EQ(trace.events, "hook(0);destructor;");
}

TEST(FUnknownImplTest, LastReleaseRunsHookThenDestroysOnceUnderTheGuard)
{
	Trace trace;
	auto* component = new Component(trace);
	ISecond* second = component;
	EXPECT_EQ(second->addRef(), 2u);
	EXPECT_EQ(second->release(), 1u);
	EXPECT_EQ(trace.events, "");
	EXPECT_EQ(second->release(), 0u);
	EXPECT_EQ(trace.events, "hook(0);destructor;");
	EXPECT_EQ(trace.countInDestructor, -1000);
}

TEST(FUnknownImplTest, ReleaseAnswersTheCountItsOwnDecrementLeft)
{
	std::vector<Trace> traces(20000);
	size_t made = 0;
	std::vector<uint32> answers = Testing::racingReleaseAnswers(
	    20000,
	    [&] {
		    auto* component = new Component(traces[made++]);
		    component->addRef();
		    return component;
	    },
	    [](Component* component) { return static_cast<ISecond*>(component)->release(); });
	EXPECT_EQ(std::count(answers.begin(), answers.end(), 1u), 20000);
	for (const Trace& trace : traces)
		ASSERT_EQ(trace.events, "hook(0);destructor;");
}

TEST(FUnknownImplTest, AutoPtrOwnsOneReferenceAndResetReleasesIt)
{
	Trace trace;
	{
		Core::AutoPtr<Component> owner(new Component(trace));
		EXPECT_EQ(owner->references(), 1);
		Core::AutoPtr<Component> copy = owner;
		EXPECT_EQ(owner->references(), 2);
		copy.reset();
		EXPECT_EQ(copy.get(), nullptr);
		EXPECT_EQ(owner->references(), 1);
		copy.reset(); // null: nothing
		Core::AutoPtr<Component> moved = std::move(owner);
		EXPECT_EQ(owner.get(), nullptr);
		EXPECT_EQ(moved->references(), 1);
		EXPECT_EQ(trace.events, "");
	}
	EXPECT_EQ(trace.events, "hook(0);destructor;");

	Core::AutoPtr<Component> detached(new Component(trace));
	Component* raw = detached.detach();
	EXPECT_EQ(detached.get(), nullptr);
	EXPECT_EQ(raw->release(), 0u);
}

} // namespace
} // namespace Morvellan
