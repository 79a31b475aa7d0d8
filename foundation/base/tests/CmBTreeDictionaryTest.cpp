// Associations and the sorted dictionary: comparison by key, one entry per key, lookups, and the
// release of keys, values and entries by the dictionary's mode.
#include "foundation/base/containers/CmBTreeDictionary.h"

#include "foundation/base/tests/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::vector<int32> keysOf(const CmBTreeDictionary& dictionary)
{
	std::vector<int32> keys;
	std::unique_ptr<CmIterator> it(dictionary.newIterator());
	while (!it->done())
		keys.push_back(static_cast<TestNumber*>(static_cast<CmAssociation*>(it->next())->getKey())->value);
	return keys;
}

} // namespace

TEST(CmAssociationTest, ComparesAndEqualsByKeyOnly)
{
	TestNumber key1(1), key1b(1), key2(2), value(9);
	CmAssociation a(&key1, &value), b(&key1b, nullptr), c(&key2, nullptr), noKey(nullptr, &value);
	EXPECT_TRUE(a.isEqual(&b));
	EXPECT_EQ(a.compare(&b), 0);
	EXPECT_LT(a.compare(&c), 0);
	EXPECT_GT(c.compare(&a), 0);
	EXPECT_FALSE(noKey.isEqual(&a));
	EXPECT_EQ(noKey.compare(&a), -1);
	EXPECT_EQ(noKey.compare(&noKey), -1);
	EXPECT_EQ(a.compare(&key1), -1); // not an association
	EXPECT_FALSE(a.isEqual(&key1));
	EXPECT_EQ(a.hash(7), key1.hash(7));
	EXPECT_EQ(noKey.hash(1), 0u);
}

TEST(CmAssociationTest, CopiesCloneKeyAndValue)
{
	auto* key = new TestNumber(1);
	CmAssociation original(key, nullptr);
	std::unique_ptr<CmAssociation> copy(original.clone());
	EXPECT_NE(copy->getKey(), key);
	EXPECT_TRUE(copy->isEqual(&original));
	EXPECT_EQ(copy->getValue(), nullptr);
	EXPECT_EQ(refs(key), 1); // the association holds no reference of its own
	copy->getKey()->release();
	key->release();
	EXPECT_EQ(TestNumber::alive, 0);
	EXPECT_STREQ(CmAssociation::metaClassRecord.parent->className, "CmObject");
}

TEST(CmBTreeDictionaryTest, KeepsOneEntryPerKeyInKeyOrder)
{
	CmBTreeDictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	for (int32 k : {3, 1, 2})
		EXPECT_TRUE(dictionary.addPair(new TestNumber(k), new TestNumber(k * 10)));
	EXPECT_EQ(keysOf(dictionary), (std::vector<int32>{1, 2, 3}));

	auto* duplicate = new TestNumber(2);
	auto* otherValue = new TestNumber(99);
	EXPECT_FALSE(dictionary.addPair(duplicate, otherValue));
	EXPECT_EQ(refs(duplicate), 1); // still the caller's
	TestNumber two(2);
	EXPECT_EQ(static_cast<TestNumber*>(dictionary.lookup(&two))->value, 20);
	EXPECT_NE(dictionary.find(&two), &two);
	EXPECT_EQ(static_cast<TestNumber*>(dictionary.find(&two))->value, 2); // the dictionary's own key
	EXPECT_EQ(dictionary.findEntry(&two)->getKey(), dictionary.find(&two));
	EXPECT_EQ(dictionary.occurrencesOf(&two), 1);
	CmAssociation clash(duplicate, otherValue);
	EXPECT_FALSE(dictionary.add(&clash));
	duplicate->release();
	otherValue->release();

	TestNumber notAnAssociation(5);
	EXPECT_FALSE(dictionary.add(&notAnAssociation));
	EXPECT_FALSE(dictionary.add(nullptr));
	EXPECT_EQ(dictionary.total(), 3);
}

TEST(CmBTreeDictionaryTest, RemovalReleasesKeysAndValuesByMode)
{
	for (int16 mode : {int16(0), int16(1), int16(2)})
	{
		SCOPED_TRACE(mode);
		auto* key = new TestNumber(1);
		auto* value = new TestNumber(10);
		key->addRef(); // the test keeps a hold to watch the counts
		value->addRef();
		CmBTreeDictionary dictionary;
		dictionary.setOwnership(mode);
		ASSERT_TRUE(dictionary.addPair(key, value));
		EXPECT_EQ(refs(key), 2); // handed over, no reference added
		EXPECT_EQ(refs(value), 2);
		TestNumber probe(1);
		ASSERT_TRUE(dictionary.remove(&probe));
		EXPECT_FALSE(dictionary.remove(&probe));
		EXPECT_EQ(refs(key), mode == 0 ? 2 : 1);
		EXPECT_EQ(refs(value), mode == 0 ? 2 : 1);
		while (key->release() > 0)
		{
		}
		while (value->release() > 0)
		{
		}
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmBTreeDictionaryTest, RemoveCurrentDropsTheEntryButNotItsKeyAndValue)
{
	CmBTreeDictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	auto* key = new TestNumber(1);
	auto* value = new TestNumber(10);
	dictionary.addPair(key, value);
	std::unique_ptr<CmIterator> it(dictionary.newIterator());
	EXPECT_TRUE(dictionary.removeCurrent(it.get()));
	EXPECT_TRUE(dictionary.isEmpty());
	EXPECT_EQ(refs(key), 1);
	EXPECT_EQ(refs(value), 1);
	key->release();
	value->release();
}

TEST(CmBTreeDictionaryTest, ReplaceValueReleasesTheOldValueByMode)
{
	CmBTreeDictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	auto* old = new TestNumber(10);
	old->addRef();
	dictionary.addPair(new TestNumber(1), old);
	TestNumber key(1), absent(2);
	auto* replacement = new TestNumber(11);
	EXPECT_TRUE(dictionary.replaceValue(&key, replacement));
	EXPECT_FALSE(dictionary.replaceValue(&absent, replacement));
	EXPECT_EQ(refs(old), 1);
	EXPECT_EQ(refs(replacement), 1);
	EXPECT_EQ(dictionary.lookup(&key), replacement);
	old->release();
}

TEST(CmBTreeDictionaryTest, RemoveAllFreesEntriesAndKeepsSharedMode)
{
	for (int16 mode : {int16(0), int16(1), int16(2)})
	{
		SCOPED_TRACE(mode);
		std::vector<TestNumber*> kept;
		{
			CmBTreeDictionary dictionary;
			dictionary.setOwnership(mode);
			for (int32 k : {5, 3, 8, 1, 4})
			{
				auto* key = new TestNumber(k);
				auto* value = new TestNumber(k * 10);
				if (mode == 0)
				{
					kept.push_back(key);
					kept.push_back(value);
				}
				dictionary.addPair(key, value);
			}
			dictionary.removeAll();
			EXPECT_EQ(dictionary.getOwnership(), mode);
			EXPECT_TRUE(dictionary.isEmpty());
			EXPECT_EQ(TestNumber::alive, mode == 0 ? 10 : 0);
			auto* last = new TestNumber(1);
			if (mode == 0)
				kept.push_back(last);
			dictionary.addPair(last, nullptr);
		}
		// Destruction empties the same way: only the unowned keys and values are left.
		EXPECT_EQ(TestNumber::alive, static_cast<int32>(kept.size()));
		for (TestNumber* n : kept)
			n->release();
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmBTreeDictionaryTest, CopiesCloneOwnedEntriesAndShareSharedOnesSafely)
{
	CmBTreeDictionary owned;
	owned.setOwnership(CmContainer::kOwned);
	owned.addPair(new TestNumber(2), new TestNumber(20));
	owned.addPair(new TestNumber(1), new TestNumber(10));
	{
		std::unique_ptr<CmBTreeDictionary> copy(owned.clone());
		EXPECT_EQ(keysOf(*copy), (std::vector<int32>{1, 2}));
		EXPECT_NE(copy->at(0), owned.at(0));
		EXPECT_EQ(TestNumber::alive, 8);
	}
	EXPECT_EQ(TestNumber::alive, 4);

	CmBTreeDictionary shared;
	shared.setOwnership(CmContainer::kShared);
	auto* key = new TestNumber(7);
	shared.addPair(key, nullptr);
	{
		CmBTreeDictionary copy(shared);
		EXPECT_EQ(copy.at(0), shared.at(0));
		EXPECT_EQ(refs(key), 2); // each dictionary releases its own hold on the key
	}
	EXPECT_EQ(refs(key), 1);
	EXPECT_TRUE(CmBTreeDictionary().isTypeOf("CmBTree", true));
	EXPECT_STREQ(CmBTreeDictionary::metaClassRecord.parent->className, "CmBTree");
}
