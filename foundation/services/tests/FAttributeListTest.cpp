// Keyed attribute lists: the store pattern, lookups, copies and the binary form of their entries.
#include "foundation/base/containers/CmArray.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/text/CmString.h"
#include "foundation/services/FStrIDAttributeList.h"
#include "foundation/services/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Morvellan;
using namespace ValuesTest;
using V = FAttributeValue;

std::vector<std::string> keysOf(const FStrIDAttributeList& list)
{
	std::vector<std::string> keys;
	if (CmOrderedArray* array = list.getArray())
		for (int32 i = 0; i < array->total(); ++i)
			keys.push_back(static_cast<FStringIDAttribute*>(array->at(i))->getKey());
	return keys;
}

TEST(FAttributeListTest, ALookupInAnEmptyListAnswersAbsent)
{
	FStrIDAttributeList list;
	int64 out = 5;
	EXPECT_EQ(list.findValue("a"), nullptr);
	EXPECT_EQ(list.indexOf("a"), -1);
	EXPECT_FALSE(list.remove("a"));
	EXPECT_EQ(list.getIntValue("a"), 0);
	EXPECT_FALSE(list.getInt("a", &out));
	EXPECT_EQ(out, 5);
	EXPECT_EQ(list.getString16("a"), nullptr);
	EXPECT_EQ(list.getObject("a"), nullptr);
	EXPECT_EQ(list.getArray(), nullptr);
}

TEST(FAttributeListTest, SettersKeepKeysSortedAndReplaceInPlace)
{
	FStrIDAttributeList list;
	EXPECT_TRUE(list.setInt("b", 1, V::kCreateTransient));
	EXPECT_TRUE(list.setFloat("a", 0.5));
	EXPECT_TRUE(list.setString8("c", "text"));
	EXPECT_EQ(keysOf(list), (std::vector<std::string>{"a", "b", "c"}));
	EXPECT_EQ(list.indexOf("c"), 2);

	FStringIDAttribute* b = list.findValue("b");
	EXPECT_TRUE(list.setString16("b", u"7"));
	EXPECT_EQ(list.findValue("b"), b);
	EXPECT_EQ(list.getIntValue("b"), 7);
	// The entry keeps the bit of its creation flags.
	EXPECT_EQ(b->getFlags(), V::kText | V::kWide | V::kTransient);
	EXPECT_EQ(list.getArray()->getOwnership(), CmContainer::kOwned);

	// Keys are compared exactly.
	EXPECT_EQ(list.findValue("B"), nullptr);
	EXPECT_TRUE(list.remove("a"));
	EXPECT_EQ(keysOf(list), (std::vector<std::string>{"b", "c"}));
}

TEST(FAttributeListTest, AppendingAddsASecondEntryOfTheKey)
{
	FStrIDAttributeList list;
	list.setInt("k", 1);
	list.setInt("k", 2, V::kCreateAppend);
	EXPECT_EQ(keysOf(list), (std::vector<std::string>{"k", "k"}));
	int64 found = list.getIntValue("k");
	EXPECT_TRUE(found == 1 || found == 2);
}

TEST(FAttributeListTest, ObjectsByOwnershipTypeAndClass)
{
	FStrIDAttributeList list;
	auto* owned = new CmBuffer(1);
	auto* shared = new CmBuffer(2);
	list.setObject("owned", owned, 1);
	list.setObject("shared", shared, 2);
	list.setObject("plain", shared, 0);
	EXPECT_EQ(list.findValue("owned")->getFlags(), V::kObject | V::kOwned);
	EXPECT_EQ(list.findValue("shared")->getFlags(), V::kObject | V::kReference);
	EXPECT_EQ(list.findValue("plain")->getFlags(), V::kObject);
	EXPECT_EQ(list.getObject("owned", "CmBuffer"), owned);
	EXPECT_EQ(list.getObject("owned", "CmString"), nullptr);

	// A null object removes the entry and so releases what it owned.
	list.setObject("shared", nullptr);
	EXPECT_EQ(list.findValue("shared"), nullptr);
	EXPECT_EQ(shared->release(), 0u);
	list.remove("plain");

	// An interface entry answers the classic object behind it.
	auto* behind = new CmBuffer(3);
	list.setInt("face", 0);
	list.findValue("face")->setInterface(behind, V::kOwned);
	EXPECT_EQ(list.getObject("face", "CmBuffer"), behind);
}

TEST(FAttributeListTest, CopiesLeaveOutNotCopiedEntriesAndKeepTransientOnes)
{
	FStrIDAttributeList list;
	list.setInt("keep", 1, V::kCreateTransient);
	list.setInt("drop", 2, V::kCreateNotCopied);
	list.setObject("object", new CmBuffer("q", 1), 1);

	FStrIDAttributeList copy(list);
	FStrIDAttributeList copyOfCopy(copy);
	EXPECT_EQ(keysOf(copyOfCopy), (std::vector<std::string>{"keep", "object"}));
	EXPECT_EQ(copyOfCopy.findValue("keep")->getFlags(), V::kInteger | V::kTransient);
	EXPECT_NE(copyOfCopy.getObject("object"), list.getObject("object"));
	EXPECT_TRUE(list.getObject("object")->isEqual(copyOfCopy.getObject("object")));

	FStrIDAttributeList none;
	FStrIDAttributeList noneCopy(none);
	EXPECT_EQ(noneCopy.getArray(), nullptr);
}

TEST(FAttributeListTest, IntegerKeyedListsSortByUnsignedKey)
{
	FIntIDAttributeList list;
	constexpr uint32 kName = 0x4E616D65; // four-character code "Name"
	list.setInt(0x80000000u, 1);
	list.setInt(kName, 2);
	list.setInt(1, 3);
	EXPECT_EQ(list.indexOf(1), 0);
	EXPECT_EQ(list.indexOf(kName), 1);
	EXPECT_EQ(list.indexOf(0x80000000u), 2);
	EXPECT_EQ(list.getIntValue(kName), 2);
}

TEST(FAttributeListTest, TheInsertionOrderedFormKeepsTheOrderOfAdding)
{
	FAttributeList<FStringIDAttribute, const char8*, CmArray> list;
	list.setInt("z", 1);
	list.setInt("a", 2);
	list.setInt("z", 3);
	EXPECT_EQ(list.indexOf("z"), 0);
	EXPECT_EQ(list.indexOf("a"), 1);
	EXPECT_EQ(list.getIntValue("z"), 3);
	EXPECT_EQ(list.getArray()->total(), 2);
}

// The entries of one list in their binary form, and a list rebuilt from them.
class FAttributeListBinaryTest : public ::testing::Test
{
protected:
	void writeEntries(FStrIDAttributeList& list, FArchive& archive)
	{
		for (int32 i = 0; i < list.getArray()->total(); ++i)
			ASSERT_TRUE(list.getArray()->at(i)->writeBinary(archive)) << i;
	}
	void readEntries(FStrIDAttributeList& list, FArchive& archive, int32 count)
	{
		for (int32 i = 0; i < count; ++i)
		{
			auto* entry = new FStringIDAttribute;
			ASSERT_TRUE(entry->readBinary(archive)) << i;
			list.makeArray()->add(entry);
		}
	}
	static void expectFullList(FStrIDAttributeList& list)
	{
		EXPECT_EQ(list.getIntValue("int"), -7);
		EXPECT_DOUBLE_EQ(list.findValue("float")->getFloat(), 2.25);
		EXPECT_STREQ(list.findValue("text8")->getString8(), "eight");
		EXPECT_FALSE(list.findValue("text8")->isWideText());
		EXPECT_EQ(std::u16string(list.getString16("text16")), u"sixt\u00e9en");
		EXPECT_TRUE(list.findValue("text16")->isWideText());
		CmObject* object = list.getObject("object", "CmBuffer");
		ASSERT_NE(object, nullptr);
		EXPECT_EQ(std::memcmp(static_cast<CmBuffer*>(object)->getData(), "blob", 4), 0);
		EXPECT_EQ(list.findValue("object")->getFlags(), V::kObject | V::kOwned);
	}

	ArchiveBytes archive;
};

TEST_F(FAttributeListBinaryTest, AllKindsRoundTripThroughBinaryFormAndClone)
{
	FStrIDAttributeList list;
	list.setInt("int", -7);
	list.setFloat("float", 2.25);
	list.setString8("text8", "eight");
	list.setString16("text16", u"sixt\u00e9en");
	list.setObject("object", new CmBuffer("blob", 4), 1);
	expectFullList(list);

	writeEntries(list, archive.writer());
	FStrIDAttributeList back;
	readEntries(back, archive.reader(), 5);
	expectFullList(back);

	FStrIDAttributeList cloned(back);
	expectFullList(cloned);
}

TEST_F(FAttributeListBinaryTest, TheKeyIsAnEightBitStringBeforeTheValue)
{
	FStrIDAttributeList list;
	list.setInt("k", 1);
	writeEntries(list, archive.writer());
	std::vector<uint8> expected{2, 0, 0, 0, 'k', 0, 0x01, 0x00, 1, 0, 0, 0, 0, 0, 0, 0};
	EXPECT_EQ(archive.bytes(), expected);

	// An empty key is stored as the length 0 alone.
	ArchiveBytes empty;
	FStringIDAttribute unnamed("");
	unnamed.setInt(0);
	ASSERT_TRUE(unnamed.writeBinary(empty.writer()));
	EXPECT_EQ(empty.bytes().size(), 4u + 2u + 8u);
}

TEST_F(FAttributeListBinaryTest, AnEntryWhoseValueFailsKeepsItsKey)
{
	auto entry = FStringIDAttribute("old");
	entry.setInt(1);
	std::vector<uint8> bytes{4, 0, 0, 0, 'n', 'e', 'w', 0, 0x00, 0x02};
	FNewArchive& reader = archive.readerOver(bytes);
	EXPECT_FALSE(entry.readBinary(reader));
	EXPECT_EQ(reader.checkError(), -97);
	EXPECT_STREQ(entry.getKey(), "old");
	EXPECT_EQ(entry.getInt(), 1);
}

} // namespace
