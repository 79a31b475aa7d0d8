// The defaults pool in memory: versions, removed names, typed access, closing, the attribute tree
// of groups and auto-savers, the pool interfaces, and moving groups and objects between pools.
#include "foundation/base/objects/IPtr.h"
#include "foundation/defaults/tests/DefaultsTestObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvellan;
using namespace DefaultsTest;

namespace {

std::u16string wide(const char16* text)
{
	return text ? std::u16string(text) : std::u16string(u"<null>");
}

int countEntries(FAttributes& tree)
{
	int count = 0;
	while (FAttributes* entry = tree.getNextAttributes("Entries"))
	{
		entry->release();
		++count;
	}
	return count;
}

// The sub-list of "Entries" whose "Group" is name, with a reference; null when none.
FAttributes* findEntry(FAttributes& tree, const char8* name)
{
	FAttributes* found = nullptr;
	while (FAttributes* entry = tree.getNextAttributes("Entries"))
	{
		const char8* group = entry->getString8("Group");
		if (!found && group && std::strcmp(group, name) == 0)
			found = entry;
		else
			entry->release();
	}
	return found;
}

} // namespace

TEST(FDefaultPool, AnotherVersionDiscardsTheStoredGroup)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	FDefaults* first = pool->getDefaults("Window", 1);
	ASSERT_NE(first, nullptr);
	first->setInt("x", 5);

	FDefaults* second = pool->getDefaults("Window", 2);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->getVersion(), 2);
	EXPECT_TRUE(second->isEmpty());
	second->setInt("x", 6);

	// The old values are gone for good, also for version 1.
	FDefaults* again = pool->getDefaults("Window", 1);
	ASSERT_NE(again, nullptr);
	EXPECT_TRUE(again->isEmpty());
	again->setInt("x", 7);

	// Without creation the other version still discards what is stored.
	EXPECT_EQ(pool->getDefaults("Window", 2, false), nullptr);
	EXPECT_EQ(pool->getDefaults("Window", 1, false), nullptr);
}

TEST(FDefaultPool, LoadsAbsentGroupsOfTheAskedVersionOnly)
{
	OPtr<SourcePool> pool(new SourcePool);
	OPtr<FDefaults> stored(new FDefaults("Mixer", 3));
	stored->setInt("faders", 24);
	pool->available = stored;

	FDefaults* loaded = pool->getDefaults("Mixer", 3, false);
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(loaded->getIntValue("faders"), 24);
	EXPECT_EQ(pool->loads, 1);
	// Held in memory now: no second load.
	EXPECT_EQ(pool->getDefaults("Mixer", 3, false), loaded);
	EXPECT_EQ(pool->loads, 1);

	OPtr<SourcePool> other(new SourcePool);
	other->available = stored;
	EXPECT_EQ(other->getDefaults("Mixer", 4, false), nullptr);
	FDefaults* made = other->getDefaults("Mixer", 4, true);
	ASSERT_NE(made, nullptr);
	EXPECT_TRUE(made->isEmpty());
	EXPECT_EQ(made->getVersion(), 4);
}

TEST(FDefaultPool, RemovedNamesAreNotLoadedUntilCreatedAgain)
{
	OPtr<SourcePool> pool(new SourcePool);
	OPtr<FDefaults> stored(new FDefaults("Recent", 0));
	stored->setString8("file", "take.wav");
	pool->available = stored;

	pool->removeDefaults("Recent");
	pool->removeDefaults("");
	pool->removeDefaults(nullptr);
	ASSERT_EQ(pool->getRemovedNames().size(), 1u);

	EXPECT_EQ(pool->getDefaults("Recent", 0, false), nullptr);
	EXPECT_EQ(pool->loads, 0);

	FDefaults* made = pool->getDefaults("Recent", 0, true);
	ASSERT_NE(made, nullptr);
	EXPECT_TRUE(made->isEmpty());
	EXPECT_EQ(pool->loads, 0);
	EXPECT_TRUE(pool->getRemovedNames().empty());

	// Removing a group held in memory drops it; the name is only loaded again once recreated.
	made->setInt("a", 1);
	pool->removeDefaults("Recent");
	EXPECT_EQ(pool->getDefaults("Recent", 0, false), nullptr);
	EXPECT_EQ(pool->loads, 0);
}

TEST(FDefaultPool, TypedValuesThroughGroupNames)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	EXPECT_TRUE(pool->setInt("G", "int", -5));
	int64 asInt64 = 0;
	EXPECT_TRUE(pool->getInt64("G", "int", asInt64));
	EXPECT_EQ(asInt64, -5); // sign-extended

	EXPECT_TRUE(pool->setInt64("G", "big", int64(1) << 40));
	EXPECT_TRUE(pool->getInt64("G", "big", asInt64));
	EXPECT_EQ(asInt64, int64(1) << 40);

	EXPECT_TRUE(pool->setFloat("G", "gain", -3.25));
	double number = 0;
	EXPECT_TRUE(pool->getFloat("G", "gain", &number));
	EXPECT_EQ(number, -3.25);

	// Texts hold numbers too.
	EXPECT_TRUE(pool->setString("G", "count", "42"));
	int32 count = 0;
	EXPECT_TRUE(pool->getInt("G", "count", &count));
	EXPECT_EQ(count, 42);
	EXPECT_TRUE(pool->setString("G", "ratio", "0.5"));
	EXPECT_TRUE(pool->getFloat("G", "ratio", number));
	EXPECT_EQ(number, 0.5);

	// An 8-bit text is given as UTF-16, and both UTF-16 families see one another.
	EXPECT_EQ(wide(pool->getString16("G", "count")), u"42");
	EXPECT_TRUE(pool->setWideString("G", "title", u"Tr\u00e4ume"));
	EXPECT_EQ(wide(pool->getString16("G", "title")), u"Tr\u00e4ume");
	EXPECT_TRUE(pool->setString16("G", "name", u"Bass"));
	EXPECT_EQ(wide(pool->getWideString("G", "name")), u"Bass");
	EXPECT_STREQ(pool->getString("G", "name"), "Bass");

	// Absent keys: false and the output untouched.
	count = 99;
	EXPECT_FALSE(pool->getInt("G", "missing", &count));
	EXPECT_EQ(count, 99);
	EXPECT_EQ(pool->getString("G", "missing"), nullptr);
}

TEST(FDefaultPool, GroupDefaultSettersStoreOnlyAbsentKeys)
{
	FDefaults group("G");
	EXPECT_TRUE(group.setDefaultInt("a", 1));
	EXPECT_FALSE(group.setDefaultInt("a", 2));
	EXPECT_FALSE(group.setDefaultFloat("a", 2.0));
	EXPECT_FALSE(group.setDefaultString8("a", "2"));
	EXPECT_EQ(group.getIntValue("a"), 1);
	EXPECT_TRUE(group.setDefaultString16("b", u"x"));
	EXPECT_FALSE(group.setDefaultWideString("b", u"y"));
	EXPECT_TRUE(group.setDefaultInt64("c", -1));
	EXPECT_EQ(group.getInt64Value("c"), -1);
	EXPECT_TRUE(group.hasKey("b"));
	EXPECT_TRUE(group.remove("b"));
	EXPECT_FALSE(group.remove("b"));
	group.removeAll();
	EXPECT_TRUE(group.isEmpty());
	EXPECT_EQ(group.getIntValue("a"), 0);
}

TEST(FDefaultPool, NamesDifferingInCaseAreTwoGroupsThatCompareEqual)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	FDefaults* upper = pool->getDefaults("Transport");
	FDefaults* lower = pool->getDefaults("transport");
	ASSERT_NE(upper, nullptr);
	ASSERT_NE(lower, nullptr);
	EXPECT_NE(upper, lower);
	EXPECT_TRUE(upper->isEqual(lower));
	EXPECT_EQ(upper->compare(lower), 0);
	EXPECT_EQ(upper->hash(97), lower->hash(97));
	FDefaults other("Transports");
	EXPECT_FALSE(upper->isEqual(&other));
}

TEST(FDefaultPool, ClosedPoolRefusesEverything)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	pool->setInt("G", "a", 1);
	Counter saver;
	pool->addAutoSaver(&saver);
	pool->close();

	EXPECT_EQ(pool->getDefaults("G"), nullptr);
	EXPECT_FALSE(pool->setInt("G", "a", 1));
	EXPECT_FALSE(pool->setInt64("G", "a", 1));
	EXPECT_FALSE(pool->setFloat("G", "a", 1));
	EXPECT_FALSE(pool->setString("G", "a", "1"));
	EXPECT_FALSE(pool->setString16("G", "a", u"1"));
	EXPECT_FALSE(pool->setWideString("G", "a", u"1"));
	EXPECT_FALSE(pool->setObject("G", "a", static_cast<FUnknown*>(nullptr)));
	EXPECT_FALSE(pool->setObject("G", "a", static_cast<CmObject*>(nullptr), 0));
	int32 value = 0;
	int64 value64 = 0;
	double number = 0;
	EXPECT_FALSE(pool->getInt("G", "a", &value));
	EXPECT_FALSE(pool->getInt64("G", "a", value64));
	EXPECT_FALSE(pool->getFloat("G", "a", &number));
	EXPECT_EQ(pool->getString("G", "a"), nullptr);
	EXPECT_EQ(pool->getString16("G", "a"), nullptr);
	EXPECT_EQ(pool->getWideString("G", "a"), nullptr);
	EXPECT_EQ(pool->getObject("G", "a"), nullptr);

	// No auto-saver is left to store.
	OPtr<FAttributes> tree(new FAttributes);
	pool->storeAttributes(*tree);
	EXPECT_EQ(tree->countAttributes(), 0);
}

TEST(FDefaultPool, TreeHoldsGroupsWithValuesAndTheAutoSavers)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	pool->getDefaults("Plain")->setInt("a", 1);
	FDefaults* versioned = pool->getDefaults("Versioned", 3);
	versioned->setString16("t", u"wide");
	versioned->setObject("obj", new Counter(8));
	versioned->getValues().setPointer("raw", versioned, FAttributeValue::kCreateTransient);
	pool->getDefaults("EmptyWithVersion", 2);
	int32 unused = 0;
	EXPECT_FALSE(pool->getInt("Untouched", "a", &unused)); // leaves an empty group behind
	pool->getDefaults("OnlyTransient")->getValues().setInt("t", 1, FAttributeValue::kCreateTransient);

	Counter saver(17);
	Refuser refuser;
	pool->addAutoSaver(&saver);
	pool->addAutoSaver(&refuser);

	OPtr<FAttributes> tree(new FAttributes);
	ASSERT_TRUE(pool->storeAttributes(*tree));
	EXPECT_EQ(countEntries(*tree), 3);

	OPtr<FAttributes> plain(findEntry(*tree, "Plain"));
	ASSERT_TRUE(plain);
	EXPECT_FALSE(plain->hasAttribute("Version"));
	ASSERT_NE(plain->getAttributes("Values"), nullptr);
	EXPECT_EQ(plain->getAttributes("Values")->getIntValue("a"), 1);

	OPtr<FAttributes> withVersion(findEntry(*tree, "Versioned"));
	ASSERT_TRUE(withVersion);
	EXPECT_EQ(withVersion->getIntValue("Version"), 3);
	FAttributes* values = withVersion->getAttributes("Values");
	ASSERT_NE(values, nullptr);
	EXPECT_EQ(values->countAttributes(), 2); // the pointer is not stored
	EXPECT_EQ(wide(values->getString16("t")), u"wide");

	// Transient entries are not stored: the group is written without values.
	OPtr<FAttributes> transient(findEntry(*tree, "OnlyTransient"));
	ASSERT_TRUE(transient);
	EXPECT_FALSE(transient->hasAttribute("Values"));

	FAttributes* savers = tree->getAttributes("AutoSavers");
	ASSERT_NE(savers, nullptr);
	EXPECT_EQ(savers->countAttributes(), 1);
	ASSERT_NE(savers->getAttributes("Counter"), nullptr);
	EXPECT_EQ(savers->getAttributes("Counter")->getIntValue("n"), 17);

	// Back into a fresh pool, with the auto-savers restored from what the tree kept.
	OPtr<SourcePool> restored(new SourcePool);
	ASSERT_TRUE(restored->restoreAttributes(*tree));
	FDefaults* back = restored->getDefaults("Versioned", 3, false);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(wide(back->getString16("t")), u"wide");
	auto* counter = static_cast<Counter*>(back->getObject("obj", "Counter"));
	ASSERT_NE(counter, nullptr);
	EXPECT_EQ(counter->n, 8);
	EXPECT_EQ(back->getObject("obj", "FDefaults"), nullptr);
	EXPECT_FALSE(back->hasKey("raw"));
	ASSERT_NE(restored->getDefaults("Plain", 0, false), nullptr);
	EXPECT_EQ(restored->getDefaults("EmptyWithVersion", 2, false), nullptr);

	Counter fresh;
	restored->addAutoSaver(&fresh);
	ASSERT_NE(restored->getLoadedAutoSaverAttributes(), nullptr);
	restored->restoreAutoSaversFrom(*restored->getLoadedAutoSaverAttributes());
	EXPECT_EQ(fresh.n, 17);

	// A restore replaces every group held before.
	OPtr<FAttributes> empty(new FAttributes);
	restored->restoreAttributes(*empty);
	EXPECT_EQ(restored->getDefaults("Plain", 0, false), nullptr);
	EXPECT_EQ(restored->getLoadedAutoSaverAttributes(), nullptr);
}

TEST(FDefaultPool, RestoreKeepsTheLastGroupOfARepeatedName)
{
	OPtr<FAttributes> tree(new FAttributes);
	for (int64 n : {1, 2})
	{
		FDefaults group("Twice");
		group.setInt("n", static_cast<int32>(n));
		tree->queueObject("Entries", &group);
	}
	OPtr<FDefaultPool> pool(new FDefaultPool);
	pool->restoreAttributes(*tree);
	FDefaults* group = pool->getDefaults("Twice", 0, false);
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->getIntValue("n"), 2);
}

TEST(FDefaultPool, AnswersAllThreePoolInterfacesWithOnePointer)
{
	char8 text[33];
	IDefaultPool::iid.toString(text);
	EXPECT_STREQ(text, "14960B00A15411D5BECC00A0C9A636BC");
	IDefaultPool2::iid.toString(text);
	EXPECT_STREQ(text, "6A534E7EFB5C424C8FA860356CAA9C13");
	IDefaultPool3::iid.toString(text);
	EXPECT_STREQ(text, "1464F3B408D64A65AFB8066A898649A4");

	OPtr<FDefaultPool> pool(new FDefaultPool);
	void* faces[3] = {};
	ASSERT_EQ(pool->queryInterface(IDefaultPool::iid, &faces[0]), resultOk);
	ASSERT_EQ(pool->queryInterface(IDefaultPool2::iid, &faces[1]), resultOk);
	ASSERT_EQ(pool->queryInterface(IDefaultPool3::iid, &faces[2]), resultOk);
	EXPECT_EQ(faces[0], faces[1]);
	EXPECT_EQ(faces[1], faces[2]);
	auto* face = static_cast<IDefaultPool3*>(faces[0]);
	face->setInt("G", "a", 3);
	int32 value = 0;
	EXPECT_TRUE(pool->getInt("G", "a", &value));
	EXPECT_EQ(value, 3);
	for (void* each : faces)
		static_cast<IDefaultPool3*>(each)->release();
	void* other = nullptr;
	EXPECT_EQ(pool->queryInterface(FObject::iid, &other), resultOk);
	EXPECT_EQ(other, static_cast<FObject*>(pool.get()));
	static_cast<FObject*>(other)->release();
}

TEST(FDefaultPool, InterfaceObjectsAreStoredAsObjectsOrInterfaces)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	auto* counter = new Counter(4);
	IPtr<Counter> watch(counter);
	ASSERT_TRUE(pool->setObject("G", "counter", static_cast<FUnknown*>(static_cast<FObject*>(counter))));
	EXPECT_EQ(pool->getObject("G", "counter", "Counter", 0), counter);
	EXPECT_EQ(pool->getObject("G", "counter"), static_cast<FUnknown*>(static_cast<FObject*>(counter)));
	EXPECT_EQ(pool->getDefaults("G")->getObject("counter"), counter);

	// Handed over through another interface, a CmObject is still stored as the object.
	OPtr<FDefaultPool> inner(new FDefaultPool);
	void* face = nullptr;
	inner->queryInterface(IDefaultPool3::iid, &face);
	ASSERT_TRUE(pool->setObject("G", "pool", static_cast<FUnknown*>(static_cast<IDefaultPool3*>(face))));
	EXPECT_EQ(pool->getDefaults("G")->getObject("pool"), inner.get());

	// The same object handed over again is held once.
	counter->addRef();
	pool->setObject("G", "counter", counter, 0);
	ASSERT_TRUE(pool->setObject("G", "counter", static_cast<FUnknown*>(nullptr)));
	EXPECT_FALSE(pool->getDefaults("G")->hasKey("counter"));
	EXPECT_EQ(pool->getObject("G", "counter"), nullptr);
}

TEST(FDefaultPool, ForeignInterfacesAreKeptAsOwnedInterfaces)
{
	struct Plain : FUnknown
	{
		tresult queryInterface(const TUID, void** obj) override
		{
			*obj = nullptr;
			return resultNoInterface;
		}
		uint32 addRef() override { return ++count; }
		uint32 release() override { return --count; }
		int32 count = 1;
	} plain;

	{
		OPtr<FDefaultPool> pool(new FDefaultPool);
		ASSERT_TRUE(pool->setObject("G", "plain", &plain));
		EXPECT_EQ(pool->getObject("G", "plain"), &plain);
		EXPECT_EQ(pool->getDefaults("G")->getStoredPointer("plain"), &plain);
		EXPECT_EQ(pool->getDefaults("G")->getObject("plain"), nullptr);
		EXPECT_EQ(plain.count, 1);
	}
	EXPECT_EQ(plain.count, 0); // the pool released the reference it took over
}

TEST(FDefaultPool, CloneSharesTheGroups)
{
	OPtr<FDefaultPool> pool(new FDefaultPool);
	pool->setInt("G", "a", 1);
	pool->removeDefaults("Gone");
	OPtr<FDefaultPool> copy(static_cast<FDefaultPool*>(pool->clone()));
	EXPECT_EQ(copy->getDefaults("G", 0, false), pool->getDefaults("G", 0, false));
	pool.reset();
	EXPECT_EQ(copy->getDefaults("G", 0, false)->getIntValue("a"), 1);
}

TEST(FDefaultPool, GroupsAndObjectsMoveBetweenPools)
{
	OPtr<FDefaultPool> source(new FDefaultPool);
	OPtr<FDefaultPool> target(new FDefaultPool);
	FDefaults* old = source->getDefaults("Old", 2);
	old->setInt("a", 5);
	old->setObject("obj", new Counter(9));

	FDefaultPool::migrateGroup(*source, *target, String("Old"), 2);
	FDefaults* moved = FDefaultPool::findDefaults(*target, String("Old"), 2);
	ASSERT_NE(moved, nullptr);
	EXPECT_EQ(moved->getIntValue("a"), 5);
	EXPECT_EQ(moved->getVersion(), 2);
	ASSERT_NE(moved->getObject("obj", "Counter"), nullptr);
	EXPECT_EQ(FDefaultPool::findDefaults(*source, String("Old"), 2), nullptr);

	// A group the target already has is left alone.
	source->getDefaults("Old", 2)->setInt("a", 6);
	FDefaultPool::migrateGroup(*source, *target, String("Old"), 2);
	EXPECT_EQ(moved->getIntValue("a"), 5);
	EXPECT_NE(FDefaultPool::findDefaults(*source, String("Old"), 2), nullptr);

	// Single objects.
	FDefaults* from = source->getDefaults("Objects");
	from->setObject("c", new Counter(1));
	OPtr<FDefaultPool> third(new FDefaultPool);
	CmObject* object = FDefaultPool::migrateObject(*source, *third, String("Objects"), "c", "Counter", 0);
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(third->getDefaults("Objects")->getObject("c"), object);
	EXPECT_FALSE(from->hasKey("c"));
	// Nothing moves once the target has the group.
	from->setObject("c", new Counter(2));
	EXPECT_EQ(FDefaultPool::migrateObject(*source, *third, String("Objects"), "c", "Counter", 0), nullptr);
	EXPECT_TRUE(from->hasKey("c"));

	// moveObject answers the target's own object when it has one.
	FDefaults* to = third->getDefaults("Objects");
	EXPECT_EQ(FDefaultPool::moveObject(*from, *to, "c", "Counter"), object);
	EXPECT_TRUE(from->hasKey("c"));
	to->remove("c");
	CmObject* second = FDefaultPool::moveObject(*from, *to, "c", "Counter");
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(static_cast<Counter*>(second)->n, 2);
	EXPECT_FALSE(from->hasKey("c"));
}
