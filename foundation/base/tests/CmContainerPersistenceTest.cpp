// The containers' binary form through the object archive: every kind and mode round-trips with the
// documented references, the array's growth step, and reads of damaged records.
#include "foundation/base/containers/CmArray.h"
#include "foundation/base/containers/CmBTree.h"
#include "foundation/base/containers/CmBTreeDictionary.h"
#include "foundation/base/containers/CmDLinkedList.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/containers/CmQueue.h"
#include "foundation/base/containers/CmStack.h"
#include "foundation/base/tests/ContainerTestObjects.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::vector<int32> valuesOf(const CmContainer& container)
{
	std::vector<int32> values;
	std::unique_ptr<CmIterator> it(container.newIterator());
	while (!it->done())
		values.push_back(static_cast<TestNumber*>(it->next())->value);
	return values;
}

std::vector<uint8> bytesOf(FMemoryStream& stream)
{
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

// Little-endian bytes for expected archive contents.
struct Bytes
{
	Bytes& i16(int16 v) { return put(static_cast<uint16>(v), 2); }
	Bytes& i32(int32 v) { return put(static_cast<uint32>(v), 4); }
	Bytes& name(const char* text)
	{
		i32(static_cast<int32>(std::strlen(text) + 1));
		bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
		return *this;
	}
	Bytes& put(uint32 v, int n)
	{
		for (int i = 0; i < n; ++i)
			bytes.push_back(static_cast<uint8>(v >> (8 * i)));
		return *this;
	}
	std::vector<uint8> bytes;
};

// Each element's holders: the container's take-over reference only (or nothing in mode 0).
void releaseUnowned(CmContainer& container)
{
	if (container.getOwnership() != CmContainer::kNotOwned)
		return;
	for (CmObject* element : std::vector<CmObject*>([&] {
		     std::vector<CmObject*> all;
		     std::unique_ptr<CmIterator> it(container.newIterator());
		     while (!it->done())
			     all.push_back(it->next());
		     return all;
	     }()))
	{
		container.remove(element);
		element->release();
	}
}

} // namespace

TEST(CmContainerPersistenceTest, EveryKindAndModeRoundTripsWithOneReferencePerElement)
{
	const std::vector<std::pair<std::string, std::function<CmContainer*()>>> kinds{
	    {"CmArray", [] { return new CmArray; }},
	    {"CmOrderedArray", [] { return new CmOrderedArray; }},
	    {"CmLinkedList", [] { return new CmLinkedList; }},
	    {"CmDLinkedList", [] { return new CmDLinkedList; }},
	    {"CmStack", [] { return new CmStack; }},
	    {"CmQueue", [] { return new CmQueue; }},
	    {"CmBTree", [] { return new CmBTree; }},
	};
	for (const auto& [name, make] : kinds)
	{
		for (int16 mode : {int16(0), int16(1), int16(2)})
		{
			SCOPED_TRACE(name + " mode " + std::to_string(mode));
			CmContainer* original = make();
			original->setOwnership(mode);
			for (int32 v : {3, 1, 2})
			{
				auto* n = new TestNumber(v, v * 100);
				original->add(n);
				if (mode == CmContainer::kShared)
					n->release();
			}
			FMemoryStream stream;
			{
				FNewArchive writer(&stream, FArchive::kModeWrite);
				ASSERT_TRUE(writer.writeObject(original));
			}
			stream.rewind();
			CmObject* read = nullptr;
			{
				FNewArchive reader(&stream, FArchive::kModeRead);
				read = reader.readObject("CmContainer");
				EXPECT_EQ(reader.checkError(), 0);
			}
			ASSERT_NE(read, nullptr);
			EXPECT_STREQ(read->className(), name.c_str());
			EXPECT_EQ(refs(read), 1);
			auto* copy = static_cast<CmContainer*>(read);
			EXPECT_EQ(copy->getOwnership(), mode);
			EXPECT_EQ(valuesOf(*copy), valuesOf(*original));
			std::unique_ptr<CmIterator> it(copy->newIterator());
			while (!it->done())
			{
				auto* n = static_cast<TestNumber*>(it->next());
				EXPECT_EQ(refs(n), 1);
				EXPECT_EQ(n->tag, n->value * 100);
			}
			it.reset();
			// Removing an element read back releases it exactly by the mode.
			auto* first = static_cast<TestNumber*>(copy->at(0));
			first->addRef();
			copy->removeAt(0);
			EXPECT_EQ(refs(first), mode == CmContainer::kNotOwned ? 2 : 1);
			first->release();
			if (mode == CmContainer::kNotOwned)
				first->release();
			releaseUnowned(*copy);
			releaseUnowned(*original);
			copy->release();
			original->release();
			EXPECT_EQ(TestNumber::alive, 0);
		}
	}
}

TEST(CmContainerPersistenceTest, ArrayStoresItsGrowthStepInFrontAndReadsTenAsDoubling)
{
	struct Case
	{
		int32 step;
		int32 stored;
		int32 readBack;
	};
	const Case cases[] = {{-1, 10, -1}, {10, 10, -1}, {5, 5, 5}, {0, 0, 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.step);
		CmArray array(1, c.step);
		array.setOwnership(CmContainer::kShared);
		TestNumber seven(7);
		array.add(&seven);
		FMemoryStream stream;
		{
			FNewArchive writer(&stream, FArchive::kModeWrite);
			ASSERT_TRUE(array.writeBinary(writer));
		}
		Bytes expected;
		expected.i32(c.stored).i16(2).i32(1);
		expected.i32(-2).name("CmObject").i16(0).i32(-1).name("TestNumber").i16(0).i32(8).i32(7).i32(0);
		EXPECT_EQ(bytesOf(stream), expected.bytes);

		stream.rewind();
		CmArray back;
		{
			FNewArchive reader(&stream, FArchive::kModeRead);
			ASSERT_TRUE(back.readBinary(reader));
		}
		EXPECT_EQ(back.getGrowthStep(), c.readBack);
		if (c.step == 0)
		{
			EXPECT_EQ(back.count(), 1); // a fixed-size array takes the room its elements need
		}
		EXPECT_EQ(back.getOwnership(), CmContainer::kShared);
		EXPECT_EQ(valuesOf(back), (std::vector<int32>{7}));
		array.removeAll();
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmContainerPersistenceTest, DictionaryRoundTripsItsEntriesAndRefusesRepeatedKeys)
{
	// Keys and values of a mode-0 dictionary are nobody's: the test frees them itself.
	auto releasePairs = [](CmBTreeDictionary& dictionary) {
		std::unique_ptr<CmIterator> it(dictionary.newIterator());
		while (!it->done())
		{
			auto* entry = static_cast<CmAssociation*>(it->next());
			entry->getKey()->release();
			entry->getValue()->release();
		}
	};
	for (int16 mode : {int16(0), int16(1), int16(2)})
	{
		SCOPED_TRACE(mode);
		CmBTreeDictionary dictionary;
		dictionary.setOwnership(mode);
		for (int32 k : {2, 1, 3})
			dictionary.addPair(new TestNumber(k), new TestNumber(k * 10));
		FMemoryStream stream;
		{
			FNewArchive writer(&stream, FArchive::kModeWrite);
			ASSERT_TRUE(writer.writeObject(&dictionary));
		}
		stream.rewind();
		CmObject* read = nullptr;
		{
			FNewArchive reader(&stream, FArchive::kModeRead);
			read = reader.readObject("CmBTree");
		}
		ASSERT_NE(read, nullptr);
		ASSERT_TRUE(read->isA("CmBTreeDictionary"));
		auto* copy = static_cast<CmBTreeDictionary*>(read);
		EXPECT_EQ(copy->getOwnership(), mode);
		for (int32 k : {1, 2, 3})
		{
			TestNumber key(k);
			auto* value = static_cast<TestNumber*>(copy->lookup(&key));
			ASSERT_NE(value, nullptr);
			EXPECT_EQ(value->value, k * 10);
			EXPECT_EQ(refs(value), 1);
			EXPECT_EQ(refs(copy->find(&key)), 1);
			EXPECT_EQ(refs(copy->findEntry(&key)), 1);
		}
		EXPECT_EQ(TestNumber::alive, 12);
		if (mode == CmContainer::kNotOwned)
		{
			releasePairs(*copy);
			releasePairs(dictionary);
		}
		copy->release();
		EXPECT_EQ(TestNumber::alive, mode == CmContainer::kNotOwned ? 0 : 6);
	}
	EXPECT_EQ(TestNumber::alive, 0);

	// A stored list of entries whose keys repeat: the second is refused and freed with its pair.
	CmLinkedList entries;
	TestNumber k1(1), v1(10), k1b(1, 1), v2(20);
	CmAssociation first(&k1, &v1), second(&k1b, &v2);
	entries.add(&first);
	entries.add(&second);
	entries.setOwnership(CmContainer::kOwned);
	FMemoryStream listStream;
	{
		FNewArchive writer(&listStream, FArchive::kModeWrite);
		ASSERT_TRUE(entries.writeBinary(writer));
	}
	entries.setOwnership(CmContainer::kNotOwned);
	listStream.rewind();
	{
		CmBTreeDictionary fromList;
		{
			FNewArchive reader(&listStream, FArchive::kModeRead);
			EXPECT_TRUE(fromList.readBinary(reader));
		}
		EXPECT_EQ(fromList.total(), 1);
		EXPECT_EQ(static_cast<TestNumber*>(fromList.find(&k1))->tag, 0);
	}
	EXPECT_EQ(TestNumber::alive, 4); // only the four on the stack
}

TEST(CmContainerPersistenceTest, AnUnreadableSecondOfThreeLeavesOneElementButTakesTheMode)
{
	CmLinkedList list;
	list.setOwnership(CmContainer::kOwned);
	list.add(new TestNumber(1));
	list.add(new Unreadable);
	list.add(new TestNumber(3));
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(list.writeBinary(writer));
	}
	stream.rewind();
	CmLinkedList back;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		EXPECT_FALSE(back.readBinary(reader));
	}
	EXPECT_EQ(back.total(), 1);
	EXPECT_EQ(back.getOwnership(), CmContainer::kOwned);
	EXPECT_EQ(valuesOf(back), (std::vector<int32>{1}));
}

TEST(CmContainerPersistenceTest, DamagedRecordsFailInsteadOfReadingAsEmptyOrTrustingTheCount)
{
	struct Case
	{
		const char* what;
		std::function<void(FNewArchive&)> write;
		int32 expectedTotal;
		int16 expectedMode;
	};
	const Case cases[] = {
	    {"cut after the mode", [](FNewArchive& a) { a.getStreamer().writeInt16(2); }, 0, 2},
	    {"cut inside the count",
	     [](FNewArchive& a) {
		     a.getStreamer().writeInt16(1);
		     a.getStreamer().writeInt16(3);
	     },
	     0, 1},
	    {"nothing at all", [](FNewArchive&) {}, 0, 0},
	    {"a count far beyond the bytes",
	     [](FNewArchive& a) {
		     a.getStreamer().writeInt16(1);
		     a.getStreamer().writeInt32(1000000000);
		     TestNumber only(4);
		     a.writeObject(&only);
	     },
	     1, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		FMemoryStream stream;
		{
			FNewArchive writer(&stream, FArchive::kModeWrite);
			c.write(writer);
		}
		stream.rewind();
		CmLinkedList back;
		{
			FNewArchive reader(&stream, FArchive::kModeRead);
			EXPECT_FALSE(back.readBinary(reader));
		}
		EXPECT_EQ(back.total(), c.expectedTotal);
		EXPECT_EQ(back.getOwnership(), c.expectedMode);
		back.setOwnership(CmContainer::kOwned);
	}
	EXPECT_EQ(TestNumber::alive, 0);

	// The array's step comes first: without it there is nothing to read.
	FMemoryStream empty;
	FNewArchive reader(&empty, FArchive::kModeRead);
	CmArray array;
	EXPECT_FALSE(array.readBinary(reader));
}

TEST(CmContainerPersistenceTest, OwnershipAloneIsASixteenBitWord)
{
	CmArray array;
	array.setOwnership(CmContainer::kShared);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		EXPECT_TRUE(array.writeOwnership(writer));
	}
	EXPECT_EQ(bytesOf(stream), (std::vector<uint8>{2, 0}));
	stream.rewind();
	CmLinkedList list;
	FNewArchive reader(&stream, FArchive::kModeRead);
	EXPECT_TRUE(list.readOwnership(reader));
	EXPECT_EQ(list.getOwnership(), CmContainer::kShared);
	EXPECT_FALSE(list.readOwnership(reader));
}

TEST(CmContainerPersistenceTest, AStoredGrowthStepIsBoundedByALimitAndByTheBytesLeft)
{
	struct Case
	{
		int32 step;
		bool taken;
	};
	// A step of a billion made the first element allocate and clear about 8 GB.
	const Case cases[] = {{1 << 30, false}, {(1 << 20) + 1, false}, {5000, false}, {1024, true}, {-5, true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.step);
		Bytes bytes;
		bytes.i32(c.step).i16(1).i32(1);
		bytes.i32(-2).name("CmObject").i16(0).i32(-1).name("TestNumber").i16(0).i32(8).i32(7).i32(0);
		FMemoryStream stream(bytes.bytes.data(), static_cast<int64>(bytes.bytes.size()));
		CmArray back;
		{
			FNewArchive reader(&stream, FArchive::kModeRead);
			EXPECT_EQ(back.readBinary(reader), c.taken);
		}
		EXPECT_EQ(back.total(), c.taken ? 1 : 0);
		back.removeAll();
		EXPECT_EQ(TestNumber::alive, 0);
	}
}

TEST(CmContainerPersistenceTest, AnUnknownOwnershipModeIsRefusedBeforeAnyElementIsRead)
{
	for (int16 mode : {int16(3), int16(-1), int16(0x7FFF)})
	{
		SCOPED_TRACE(mode);
		Bytes bytes;
		bytes.i16(mode).i32(1);
		bytes.i32(-2).name("CmObject").i16(0).i32(-1).name("TestNumber").i16(0).i32(8).i32(7).i32(0);
		FMemoryStream stream(bytes.bytes.data(), static_cast<int64>(bytes.bytes.size()));
		CmLinkedList back;
		back.setOwnership(CmContainer::kShared);
		{
			FNewArchive reader(&stream, FArchive::kModeRead);
			EXPECT_FALSE(back.readBinary(reader));
		}
		EXPECT_EQ(back.total(), 0);
		EXPECT_EQ(back.getOwnership(), CmContainer::kShared);
		EXPECT_EQ(TestNumber::alive, 0);

		FMemoryStream alone(bytes.bytes.data(), 2);
		FNewArchive reader(&alone, FArchive::kModeRead);
		EXPECT_FALSE(back.readOwnership(reader));
		EXPECT_EQ(back.getOwnership(), CmContainer::kShared);
	}
}

TEST(CmContainerPersistenceTest, AFailedReadInModeZeroReleasesWhatItRead)
{
	CmLinkedList list;
	list.add(new TestNumber(1));
	list.add(new Unreadable);
	list.add(new TestNumber(3));
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(list.writeBinary(writer));
	}
	list.setOwnership(CmContainer::kOwned);
	stream.rewind();
	CmLinkedList back;
	TestNumber before(1);
	back.add(&before);
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		EXPECT_FALSE(back.readBinary(reader));
	}
	// Only the element held before the read is left; the equal one read is gone by address.
	EXPECT_EQ(back.total(), 1);
	EXPECT_EQ(back.at(0), &before);
	back.removeAll();
	list.removeAll();
	EXPECT_EQ(TestNumber::alive, 1);
}

TEST(CmContainerPersistenceTest, AContainerThatHoldsItselfIsRefusedAndNothingLeaks)
{
	CmArray array;
	array.add(new TestNumber(5));
	array.add(&array);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(&array));
	}
	array.remove(&array);
	array.at(0)->release();
	array.removeAll();
	ASSERT_EQ(TestNumber::alive, 0);

	stream.rewind();
	CmObject* read = nullptr;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		read = reader.readObject("CmArray");
	}
	EXPECT_EQ(read, nullptr);
	EXPECT_EQ(TestNumber::alive, 0);
}
