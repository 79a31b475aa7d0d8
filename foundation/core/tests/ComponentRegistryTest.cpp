// The component registry: name order, listeners, factories and the typed helpers.
#include "foundation/core/ComponentContext.h"
#include "foundation/core/ComponentRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvellan::Core {
namespace {

std::vector<std::string> events;

struct Thing
{
	static constexpr const char* kComponentName = "Test::IThing";
	explicit Thing(std::string label) : label(std::move(label)) {}
	virtual ~Thing() { events.push_back("delete " + label); }
	std::string label;
};

AnyData thing(const char* name, const char* label)
{
	return AnyData(name, new Thing(label), [](void* object) { delete static_cast<Thing*>(object); });
}

void record(void* owner, void* object, int teardown)
{
	events.push_back(std::string(static_cast<const char*>(owner)) + " " +
	                 (object ? static_cast<Thing*>(object)->label : std::string("null")) + " " + std::to_string(teardown));
}

class ComponentRegistryTest : public ::testing::Test
{
protected:
	void SetUp() override { events.clear(); }
};

TEST_F(ComponentRegistryTest, ClearDestroysInByteOrderAndTellsEveryListenerWithTeardown)
{
	ComponentRegistry registry;
	char ownerA[] = "a";
	char ownerB[] = "b";
	registry.add(thing("Time::IProcessTimers", "timers"));
	registry.add(thing("Lego::IComponents", "components"));
	registry.add(thing("IStudio", "studio"));
	registry.addListener("IStudio", {ownerA, &record});
	registry.addListener("Alert::IDialog", {ownerB, &record}); // no object
	registry.clear();
	EXPECT_EQ(events, (std::vector<std::string>{"b null 1", "delete studio", "a null 1", "delete components",
	                                            "delete timers"}));
	EXPECT_TRUE(registry.isEmpty());

	// The listeners went with their entries.
	events.clear();
	registry.add(thing("IStudio", "again"));
	EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(ComponentRegistryTest, DestructionTearsDownLikeClear)
{
	{
		ComponentRegistry registry;
		registry.add(thing("b", "b"));
		registry.add(thing("B", "B"));
		registry.add(thing("Ba", "Ba"));
		registry.add(thing("B:", "B:"));
	}
	// Upper case before lower case, ':' before letters, the shorter of two equal prefixes first.
	EXPECT_EQ(events, (std::vector<std::string>{"delete B", "delete B:", "delete Ba", "delete b"}));
}

TEST_F(ComponentRegistryTest, AddOverANameDestroysTheOldObjectAndTellsOnlyTheNewOne)
{
	ComponentRegistry registry;
	char owner[] = "l";
	registry.add(thing("IStudio", "first"));
	AnyRef current = registry.addListener("IStudio", {owner, &record});
	EXPECT_EQ(static_cast<Thing*>(current.pointer)->label, "first");
	registry.add(thing("IStudio", "second"));
	EXPECT_EQ(events, (std::vector<std::string>{"delete first", "l second 0"}));

	events.clear();
	registry.remove("IStudio");
	registry.remove("IStudio");
	EXPECT_EQ(events, (std::vector<std::string>{"delete second", "l null 0"}));
	EXPECT_EQ(registry.find("IStudio").pointer, nullptr);
	EXPECT_EQ(registry.find("IStudio").name, nullptr);
	EXPECT_FALSE(registry.isEmpty()); // the listened-to entry stays
}

TEST_F(ComponentRegistryTest, ListenersTwiceAreCalledTwiceAndRemovedTogether)
{
	ComponentRegistry registry;
	char owner[] = "x";
	char other[] = "y";
	registry.addListener("N", {owner, &record});
	registry.addListener("N", {other, &record});
	registry.addListener("N", {owner, &record});
	registry.add(thing("N", "n"));
	EXPECT_EQ(events, (std::vector<std::string>{"x n 0", "y n 0", "x n 0"}));
	events.clear();
	registry.removeListener("N", owner);
	registry.removeListener("Unknown", owner);
	registry.remove("N");
	EXPECT_EQ(events, (std::vector<std::string>{"delete n", "y null 0"}));
}

// A listener that subscribes more listeners while being told moves the buffer under the walk.
TEST_F(ComponentRegistryTest, ListenerAddingListenersDuringANoticeIsSafe)
{
	static ComponentRegistry* registry = nullptr;
	static int calls = 0;
	calls = 0;
	auto grow = [](void*, void*, int) {
		++calls;
		for (int i = 0; i < 10; ++i)
			registry->addListener("N", {nullptr, [](void*, void*, int) {}});
	};
	{
		ComponentRegistry local;
		registry = &local;
		for (int i = 0; i < 3; ++i)
			local.addListener("N", {nullptr, grow});
		local.add(thing("N", "n"));
		EXPECT_EQ(calls, 3);
	} // the teardown notices grow the list again while the registry empties
	EXPECT_EQ(calls, 6);
	registry = nullptr;
}

// A deleter that registers another component while the registry clears: that one is torn down too.
TEST_F(ComponentRegistryTest, DeleterRegisteringDuringClearIsTornDownInItsTurn)
{
	static ComponentRegistry* registry = nullptr;
	ComponentRegistry local;
	registry = &local;
	local.add(AnyData("M", new Thing("m"), [](void* object) {
		delete static_cast<Thing*>(object);
		registry->add(thing("A", "late-a"));
		registry->add(thing("Z", "late-z"));
	}));
	local.add(thing("C", "c"));
	local.clear();
	EXPECT_EQ(events, (std::vector<std::string>{"delete c", "delete m", "delete late-a", "delete late-z"}));
	EXPECT_TRUE(local.isEmpty());
	registry = nullptr;
}

TEST_F(ComponentRegistryTest, FactoriesCreateReplaceAndRemove)
{
	struct Param
	{
		int value;
	};
	ComponentRegistry registry;
	registry.addFactory("Test::Param", Components::makeFactory<Param, Thing>("Test::IThing", [](const Param& p) {
		return new Thing("made " + std::to_string(p.value));
	}));
	Param param{7};
	{
		AnyData made = registry.create({"Test::Param", &param});
		EXPECT_STREQ(made.name, "Test::IThing");
		EXPECT_EQ(static_cast<Thing*>(made.object)->label, "made 7");
	}
	EXPECT_EQ(events, std::vector<std::string>{"delete made 7"});

	EXPECT_EQ(registry.create({"Other::Param", &param}).object, nullptr);
	registry.addFactory("Test::Param", Components::makeFactory<Param, Thing>("Test::IThing", [](const Param&) {
		return std::unique_ptr<Thing>();
	}));
	EXPECT_EQ(registry.create({"Test::Param", &param}).object, nullptr);
	EXPECT_NE(registry.findFactory("Test::Param"), nullptr);
	EXPECT_TRUE(registry.removeFactory("Test::Param"));
	EXPECT_FALSE(registry.removeFactory("Test::Param"));
	EXPECT_TRUE(registry.isEmpty());
}

TEST_F(ComponentRegistryTest, TypedLookupRejectsAnotherRegisteredName)
{
	ComponentRegistry registry;
	// Registered under the looked-up key, but the envelope names another type.
	static const char key[] = "Test::IThing";
	AnyData data("Test::IOther", new Thing("other"), [](void* object) { delete static_cast<Thing*>(object); });
	registry.add(std::move(data));
	EXPECT_EQ(findComponent<Thing>(registry), nullptr);
	registry.add(thing(key, "right"));
	ASSERT_NE(findComponent<Thing>(registry), nullptr);
	EXPECT_EQ(findComponent<Thing>(registry)->label, "right");
}

TEST_F(ComponentRegistryTest, ComponentRefBoundBeforeRegistrationFollowsAddRemoveAndTeardown)
{
	auto* context = new ComponentContext;
	ComponentRef<Thing> ref;
	ref.bind(context);
	EXPECT_EQ(ref.get(), nullptr);
	context->registry().add(thing("Test::IThing", "t"));
	ASSERT_NE(ref.get(), nullptr);
	EXPECT_EQ(ref->label, "t");
	context->registry().remove("Test::IThing");
	EXPECT_EQ(ref.get(), nullptr);
	context->registry().add(thing("Test::IThing", "u"));
	EXPECT_EQ(ref->label, "u");
	EXPECT_TRUE(context->terminate());
	context->dispose(); // teardown notice: the reference forgets the context
	EXPECT_EQ(ref.get(), nullptr);
	EXPECT_EQ(ref.boundContext(), nullptr);
	ref.unbind();
}

TEST_F(ComponentRegistryTest, MoveAssignmentDropsTheTargetsObjectsWithoutNotices)
{
	ComponentRegistry target;
	char owner[] = "t";
	target.addListener("Old", {owner, &record});
	target.add(thing("Old", "old"));
	events.clear();
	ComponentRegistry source;
	source.add(thing("New", "new"));
	target = std::move(source);
	EXPECT_EQ(events, std::vector<std::string>{"delete old"});
	EXPECT_NE(target.find("New").pointer, nullptr);
	EXPECT_TRUE(source.isEmpty());
}

} // namespace
} // namespace Morvellan::Core
