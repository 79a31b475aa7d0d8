// The list and hash dictionaries: one entry per key, what find and lookup answer, which removals
// release keys and values in each mode, the mode after removeAll, and copies that own their entries.
#include "foundation/base/containers/CmDictionary.h"
#include "foundation/base/containers/CmHashDictionary.h"
#include "foundation/base/tests/ContainerTestObjects.h"
#include "foundation/base/text/CmString.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

CmString* key(const char* text)
{
	return new CmString(text, -1);
}

template <class Dictionary>
void addPairRefusesEqualKeys()
{
	Dictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	CmString* first = key("gain");
	auto* value = new TestNumber(1);
	EXPECT_TRUE(dictionary.addPair(first, value));
	CmString* twin = key("gain");
	auto* other = new TestNumber(2);
	EXPECT_FALSE(dictionary.addPair(twin, other));
	EXPECT_EQ(refs(twin), 1);
	EXPECT_EQ(dictionary.total(), 1);
	EXPECT_EQ(dictionary.lookup(twin), value);
	EXPECT_EQ(dictionary.find(twin), first);
	EXPECT_TRUE(dictionary.contains(twin));
	EXPECT_EQ(dictionary.occurrencesOf(twin), 1);
	EXPECT_FALSE(dictionary.add(twin));               // not an association
	CmAssociation repeated(twin, other);
	EXPECT_FALSE(dictionary.add(&repeated));
	// replaceValue releases the old value in owned mode and takes the new one over.
	EXPECT_TRUE(dictionary.replaceValue(twin, other));
	EXPECT_EQ(dictionary.lookup(first), other);
	CmString absent("absent", -1);
	EXPECT_FALSE(dictionary.replaceValue(&absent, nullptr));
	twin->release();
}

template <class Dictionary>
void ownedRemovalReleasesKeyAndValueOnceButRemoveCurrentNeither()
{
	Dictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	CmString* k = key("a");
	auto* v = new TestNumber(1);
	k->addRef();
	v->addRef();
	dictionary.addPair(k, v);
	CmString probe("a", -1);
	EXPECT_TRUE(dictionary.remove(&probe));
	EXPECT_EQ(refs(k), 1);
	EXPECT_EQ(refs(v), 1);
	EXPECT_FALSE(dictionary.remove(&probe));

	dictionary.addPair(k, v);
	k->addRef();
	v->addRef();
	std::unique_ptr<CmIterator> it(dictionary.newIterator());
	EXPECT_TRUE(dictionary.removeCurrent(it.get()));
	EXPECT_EQ(dictionary.total(), 0);
	EXPECT_EQ(refs(k), 2);
	EXPECT_EQ(refs(v), 2);
	k->release();
	v->release();
	k->release();
	v->release();

	// A null value is added and removed.
	EXPECT_TRUE(dictionary.addPair(key("n"), nullptr));
	CmString n("n", -1);
	EXPECT_EQ(dictionary.lookup(&n), nullptr);
	EXPECT_TRUE(dictionary.contains(&n));
	EXPECT_TRUE(dictionary.remove(&n));
	EXPECT_EQ(TestNumber::alive, 0);
}

template <class Dictionary>
void copiesOwnTheirEntries(int16 mode)
{
	SCOPED_TRACE(mode);
	auto* k = key("k");
	auto* v = new TestNumber(7);
	{
		Dictionary original;
		original.setOwnership(mode);
		original.addPair(k, v);
		if (mode == CmContainer::kNotOwned)
		{
			k->addRef();
			v->addRef();
		}
		{
			Dictionary copy(original);
			EXPECT_EQ(copy.getOwnership(), mode);
			EXPECT_EQ(copy.total(), 1);
			EXPECT_NE(copy.findEntry(k), original.findEntry(k));
			EXPECT_TRUE(copy.remove(k));
			EXPECT_EQ(copy.total(), 0);
		}
		CmString probe("k", -1);
		ASSERT_NE(original.lookup(&probe), nullptr);
		EXPECT_EQ(static_cast<TestNumber*>(original.lookup(&probe))->value, 7);
	}
	if (mode == CmContainer::kNotOwned)
	{
		EXPECT_EQ(refs(k), 2);
		k->release();
		k->release();
		v->release();
		v->release();
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

} // namespace

TEST(CmDictionaryTest, AddPairRefusesAKeyEqualToAStoredOne)
{
	addPairRefusesEqualKeys<CmDictionary>();
	addPairRefusesEqualKeys<CmHashDictionary>();
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmDictionaryTest, OwnedRemoveReleasesKeyAndValueOnceRemoveCurrentNeither)
{
	ownedRemovalReleasesKeyAndValueOnceButRemoveCurrentNeither<CmDictionary>();
	ownedRemovalReleasesKeyAndValueOnceButRemoveCurrentNeither<CmHashDictionary>();
}

TEST(CmDictionaryTest, RemoveAllKeepsTheListDictionarysSharedModeOnly)
{
	CmDictionary list;
	CmHashDictionary hashed;
	list.setOwnership(CmContainer::kShared);
	hashed.setOwnership(CmContainer::kShared);
	list.addPair(key("a"), new TestNumber(1));
	hashed.addPair(key("a"), new TestNumber(1));
	list.removeAll();
	hashed.removeAll();
	EXPECT_EQ(list.getOwnership(), CmContainer::kShared);
	EXPECT_EQ(hashed.getOwnership(), CmContainer::kNotOwned);
	EXPECT_EQ(list.total(), 0);
	EXPECT_EQ(hashed.total(), 0);
	EXPECT_EQ(hashed.count(), 10);
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmDictionaryTest, ListDictionaryKeepsInsertionOrderAndKeyOfSkipsNullValues)
{
	CmDictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	dictionary.addPair(key("z"), nullptr);
	dictionary.addPair(key("a"), new TestNumber(5));
	dictionary.addPair(key("m"), new TestNumber(5));
	std::vector<std::string> order;
	std::unique_ptr<CmIterator> it(dictionary.newIterator());
	while (!it->done())
		order.push_back(static_cast<CmString*>(static_cast<CmAssociation*>(it->next())->getKey())->narrowText());
	EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "m"}));
	TestNumber five(5);
	ASSERT_NE(dictionary.keyOf(&five), nullptr);
	EXPECT_STREQ(static_cast<CmString*>(dictionary.keyOf(&five))->narrowText(), "a");
	EXPECT_EQ(dictionary.keyOf(nullptr), nullptr);
	auto* dropped = static_cast<CmAssociation*>(dictionary.at(1));
	CmObject* droppedKey = dropped->getKey();
	CmObject* droppedValue = dropped->getValue();
	EXPECT_TRUE(dictionary.removeAt(1));
	EXPECT_EQ(dictionary.total(), 2);
	dictionary.removeAll();
	// removeAt drops the entry only, as removeCurrent does: key and value are still here.
	EXPECT_EQ(TestNumber::alive, 2);
	droppedKey->release();
	droppedValue->release();
}

TEST(CmDictionaryTest, CopiesOfEveryModeOwnTheirEntries)
{
	for (int16 mode : {int16(0), int16(1), int16(2)})
	{
		copiesOwnTheirEntries<CmDictionary>(mode);
		copiesOwnTheirEntries<CmHashDictionary>(mode);
	}
}
