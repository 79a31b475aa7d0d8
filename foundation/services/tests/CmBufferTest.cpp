// The persistent byte buffer: comparison by content and a binary form that refuses damaged records.
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/services/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Morvellan;
using namespace ValuesTest;

TEST(CmBufferTest, EqualityIsBlockSizeAndBytesNotFill)
{
	CmBuffer a("abcd", 4);
	CmBuffer b("abcd", 4);
	b.setFillSize(1);
	CmBuffer c("abcx", 4);
	CmObject plain;
	EXPECT_TRUE(a.isEqual(&b));
	EXPECT_FALSE(a.isEqual(&c));
	EXPECT_FALSE(a.isEqual(&plain));
	EXPECT_FALSE(a.isEqual(nullptr));
	EXPECT_TRUE(a.isTypeOf("FObject", true));
}

TEST(CmBufferTest, WritesBothSizesAndTheWholeBlock)
{
	ArchiveBytes archive;
	CmBuffer buffer("01234567", 8);
	buffer.setFillSize(3);
	ASSERT_TRUE(buffer.writeBinary(archive.writer()));
	std::vector<uint8> expected{8, 0, 0, 0, 3, 0, 0, 0, '0', '1', '2', '3', '4', '5', '6', '7'};
	EXPECT_EQ(archive.bytes(), expected);

	CmBuffer back(2, 0xEE);
	ASSERT_TRUE(back.readBinary(archive.reader()));
	EXPECT_EQ(back.getSize(), 8u);
	EXPECT_EQ(back.getFillSize(), 3u);
	EXPECT_EQ(std::memcmp(back.getData(), "01234567", 8), 0);
}

TEST(CmBufferTest, DamagedRecordsFailAndChangeNothing)
{
	struct Case
	{
		std::vector<uint8> bytes;
		const char* what;
	};
	for (const Case& c : {Case{{4, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4}, "fill beyond the block"},
	                      Case{{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "negative size"},
	                      Case{{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 1}, "size beyond the stream"},
	                      Case{{4, 0, 0, 0, 2, 0, 0, 0, 1, 2}, "short block"},
	                      Case{{4, 0, 0}, "short size"}})
	{
		ArchiveBytes archive;
		CmBuffer buffer("xy", 2);
		EXPECT_FALSE(buffer.readBinary(archive.readerOver(c.bytes))) << c.what;
		EXPECT_EQ(buffer.getSize(), 2u) << c.what;
		EXPECT_EQ(buffer.getFillSize(), 2u) << c.what;
		EXPECT_EQ(std::memcmp(buffer.getData(), "xy", 2), 0) << c.what;
	}
}

TEST(CmBufferTest, AnEmptyBufferTravelsThroughTheObjectArchive)
{
	ArchiveBytes archive;
	auto* empty = new CmBuffer;
	ASSERT_TRUE(archive.writer().writeObject(empty));
	empty->release();
	CmObject* back = archive.reader().readObject("CmObject");
	ASSERT_NE(back, nullptr);
	EXPECT_TRUE(back->isTypeOf("CmBuffer", false));
	EXPECT_EQ(static_cast<CmBuffer*>(back)->getSize(), 0u);
	back->release();
}

} // namespace
