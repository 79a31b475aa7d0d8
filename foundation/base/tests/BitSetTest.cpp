// The bit set, the id set and the persistent bit set: sizes and the change hook, queries at the
// edges, ids handed out and freed, and the binary and attribute forms.
#include "foundation/base/containers/BitSet.h"
#include "foundation/base/containers/CmBitSet.h"
#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan;

namespace {

class CountingSet : public BitSet
{
public:
	void changed() override { ++changes; }
	int32 changes = 0;
};

} // namespace

TEST(BitSetTest, ShrinkingInPlaceClearsBitByBitWhileReallocatingDoesNot)
{
	CountingSet set;
	set.setSize(40);
	EXPECT_EQ(set.getWordCount(), 2u);
	set.setSize(33);
	EXPECT_EQ(set.getWordCount(), 2u);
	EXPECT_EQ(set.changes, 7);

	CountingSet other;
	other.setSize(40);
	other.setBit(25);
	other.setSize(20);
	EXPECT_EQ(other.getWordCount(), 1u);
	EXPECT_FALSE(other.getBit(25));
	other.setSize(40);
	EXPECT_FALSE(other.getBit(25));

	BitSet grown;
	grown.setBit(100);
	EXPECT_EQ(grown.getSize(), 101u);
	EXPECT_TRUE(grown.getBit(100));
	grown.toggleBit(100);
	EXPECT_FALSE(grown.getBit(100));
}

TEST(BitSetTest, QueriesAnswerTheirMarkersAtTheEdges)
{
	BitSet none;
	EXPECT_EQ(none.firstSet(), -2);
	EXPECT_EQ(none.firstClear(), -2);
	EXPECT_EQ(none.lastSet(), -2);
	EXPECT_TRUE(none.isEmpty());
	BitSet five(5);
	EXPECT_EQ(five.firstSet(), -1);
	EXPECT_EQ(five.lastSet(), -1);
	EXPECT_EQ(five.firstClear(), 0);
	five.setBit(3);
	five.setBit(4);
	EXPECT_EQ(five.firstSet(), 3);
	EXPECT_EQ(five.lastSet(), 4);
	EXPECT_EQ(five.count(), 2);
	EXPECT_EQ(five.count(4), 1);
	five.setAll();
	EXPECT_EQ(five.firstClear(), -1);
	EXPECT_EQ(five.count(), 5); // padding is not counted
	BitSet wide(70);
	wide.setBit(64);
	EXPECT_EQ(wide.lastSet(), 64);
	EXPECT_EQ(wide.firstSet(), 64);
}

TEST(BitSetTest, SetsOfDifferentSizesAreNeitherEqualNorCombined)
{
	BitSet ten(10), twelve(12);
	ten.setBit(1);
	twelve.setBit(1);
	EXPECT_FALSE(ten == twelve);
	EXPECT_TRUE(ten != twelve);
	BitSet copy(ten);
	EXPECT_TRUE(copy == ten);
	twelve.setBit(2);
	ten |= twelve;
	EXPECT_FALSE(ten.getBit(2));
	BitSet same(10);
	same.setBit(2);
	ten |= same;
	EXPECT_TRUE(ten.getBit(2));
	ten &= same;
	EXPECT_FALSE(ten.getBit(1));
	ten ^= same;
	EXPECT_TRUE(ten.isEmpty());
	BitSet assigned;
	assigned = twelve;
	EXPECT_TRUE(assigned == twelve);
	EXPECT_TRUE(BitSet() == BitSet());
}

TEST(BitSetTest, IdSetHandsOutTheLowestFreeIdAndGrowsByItsStep)
{
	IDSet ids(100, 4);
	std::vector<int32> got;
	for (int i = 0; i < 5; ++i)
		got.push_back(ids.newId());
	EXPECT_EQ(got, (std::vector<int32>{100, 101, 102, 103, 104}));
	ids.freeId(101);
	EXPECT_FALSE(ids.isUsed(101));
	EXPECT_EQ(ids.newId(), 101);
	EXPECT_EQ(ids.newId(), 105);

	IDSet empty(0, 0);
	EXPECT_EQ(empty.newId(), 0);
	EXPECT_EQ(empty.newId(), 1);
}

namespace {

class Watcher : public FObject
{
public:
	void update(FUnknown*, int32 message) override { messages.push_back(message); }
	std::vector<int32> messages;
};

std::vector<uint8> written(CmBitSet& set, int16 byteOrder)
{
	FMemoryStream stream;
	FNewArchive writer(&stream, FArchive::kModeWrite);
	writer.getStreamer().setByteOrder(byteOrder);
	EXPECT_TRUE(set.writeBinary(writer));
	return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

} // namespace

TEST(CmBitSetTest, WritesItsWordsLittleEndianWhateverTheArchiveOrder)
{
	CmBitSet set(33);
	set.setBit(0);
	set.setBit(32);
	EXPECT_EQ(written(set, kLittleEndian), (std::vector<uint8>{33, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
	EXPECT_EQ(written(set, kBigEndian), (std::vector<uint8>{0, 0, 0, 33, 1, 0, 0, 0, 1, 0, 0, 0}));

	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(&set));
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* read = reader.readObject("CmBitSet");
	ASSERT_NE(read, nullptr);
	auto* back = static_cast<CmBitSet*>(read);
	EXPECT_TRUE(*back == set);
	EXPECT_EQ(back->count(), 2);
	back->release();
}

TEST(CmBitSetTest, NegativeOrOverlongSizesReadNoNewSize)
{
	CmBitSet set(8);
	const std::vector<uint8> negative{0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0, 0, 0};
	FMemoryStream stream;
	stream.write(negative.data(), static_cast<int32>(negative.size()), nullptr);
	stream.rewind();
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		EXPECT_TRUE(set.readBinary(reader));
	}
	EXPECT_EQ(set.getSize(), 8u);
	EXPECT_TRUE(set.getBit(0));
	EXPECT_TRUE(set.getBit(7));

	const std::vector<uint8> huge{0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
	FMemoryStream second;
	second.write(huge.data(), static_cast<int32>(huge.size()), nullptr);
	second.rewind();
	FNewArchive reader(&second, FArchive::kModeRead);
	EXPECT_FALSE(set.readBinary(reader));
	EXPECT_EQ(set.getSize(), 8u);
}

TEST(CmBitSetTest, SettingABitNotifiesDependentsWithMessageOne)
{
	IUpdateHandler* previous = FObject::getUpdateHandler();
	if (previous)
		FObject::uninstallUpdateHandler(previous);
	auto* handler = new UpdateHandler;
	CmBitSet set(4);
	Watcher watcher;
	set.addDependent(&watcher);
	set.setBit(2);
	set.removeDependent(&watcher);
	handler->release();
	if (previous)
		FObject::installUpdateHandler(previous);
	ASSERT_FALSE(watcher.messages.empty());
	EXPECT_EQ(watcher.messages.front(), 1);
	EXPECT_STREQ(set.className(), "CmBitSet");
	CmBitSet* copy = set.clone();
	EXPECT_TRUE(copy->getBit(2));
	copy->release();
}
