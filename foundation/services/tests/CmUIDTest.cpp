// The persistent identifier: comparison, its lenient stored form, its attribute form and the
// identifier's 26-character text.
#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/CmUID.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/services/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Morvellan;
using namespace ValuesTest;

std::vector<uint8> storedString(const char8* text)
{
	ArchiveBytes archive;
	writeStringData8(archive.writer().getStreamer(), text, -1);
	return archive.bytes();
}

std::string hexOf(const FUID& id)
{
	char8 text[33];
	toHexText(id, text);
	return text;
}

TEST(CmUIDTest, EqualBytesAreEqualYetOrderStaysByAddress)
{
	CmUID a(1, 2, 3, 4);
	CmUID b(1, 2, 3, 4);
	CmUID c(1, 2, 3, 5);
	EXPECT_TRUE(a.isEqual(&b));
	EXPECT_FALSE(a.isEqual(&c));
	EXPECT_NE(a.compare(&b), 0);
	CmObject other;
	EXPECT_FALSE(a.isEqual(&other));
	CmUID* copy = a.clone();
	EXPECT_TRUE(copy->isEqual(&a));
	copy->release();
}

TEST(CmUIDTest, WritesTheThirtyTwoDigitsAsAnEightBitString)
{
	ArchiveBytes archive;
	CmUID id(0x01234567, 0x89ABCDEF, 0, 0xFF);
	ASSERT_TRUE(id.writeBinary(archive.writer()));
	EXPECT_EQ(archive.bytes(), storedString("0123456789ABCDEF00000000000000FF"));
	CmUID back;
	ASSERT_TRUE(back.readBinary(archive.reader()));
	EXPECT_TRUE(back.isEqual(&id));
}

TEST(CmUIDTest, ReadingParsesLenientlyAndKeepsBytesBeyondTheText)
{
	struct Case
	{
		const char8* stored;
		const char8* expected;
	};
	const char8* before = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
	for (const Case& c : {Case{"0102", "0102FFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
	                      Case{"012", "0120FFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
	                      Case{"G1a", "01A0FFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
	                      Case{"", before},
	                      Case{"00000000000000000000000000000000AB", "00000000000000000000000000000000"}})
	{
		ArchiveBytes archive;
		CmUID id(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
		ASSERT_TRUE(id.readBinary(archive.readerOver(storedString(c.stored)))) << c.stored;
		EXPECT_EQ(hexOf(id), c.expected) << c.stored;
	}
}

TEST(CmUIDTest, AStringThatCannotBeReadChangesNothing)
{
	ArchiveBytes archive;
	CmUID id(1, 2, 3, 4);
	std::vector<uint8> truncated = storedString("0102");
	truncated.resize(truncated.size() - 2);
	EXPECT_FALSE(id.readBinary(archive.readerOver(truncated)));
	EXPECT_EQ(hexOf(id), "00000001000000020000000300000004");
}

TEST(CmUIDTest, AttributeFormIsTheDigitTextUnderGUID)
{
	auto* set = new FAttributes;
	CmUID id(0xA, 0xB, 0xC, 0xD);
	EXPECT_TRUE(id.storeAttributes(*set));
	EXPECT_EQ(std::u16string(set->getString16("GUID")), u"0000000A0000000B0000000C0000000D");
	CmUID back;
	EXPECT_TRUE(back.restoreAttributes(*set));
	EXPECT_TRUE(back.isEqual(&id));

	set->setString16("GUID", u"0A0B", 0);
	EXPECT_FALSE(back.restoreAttributes(*set));
	set->setString16("GUID", nullptr, 0);
	EXPECT_FALSE(back.restoreAttributes(*set));
	set->release();
}

TEST(CmUIDTest, ShortTextPacksFiveBitsPerCharacter)
{
	char8 text[27];
	toShortText(FUID(), text);
	EXPECT_STREQ(text, "00000000000000000000000000");

	// Byte 3 comes first in the packed order, so its lowest bit is the first character's; the top
	// bit of byte 15 is the last character's highest.
	FUID edges;
	fromHexText(edges, "00000001000000000000000000000080");
	toShortText(edges, text);
	EXPECT_STREQ(text, "10000000000000000000000004");

	FUID any(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
	toShortText(any, text);
	FUID back;
	EXPECT_TRUE(fromShortText(back, text));
	EXPECT_EQ(back, any);
	String asString;
	toShortString(any, asString);
	EXPECT_STREQ(asString.narrowText(), text);
}

} // namespace
