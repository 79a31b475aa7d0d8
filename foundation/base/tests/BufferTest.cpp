// Byte buffer: growth steps, reading from the fill position, shifting, hexadecimal text, byte
// swapping and comparison.
#include "foundation/base/memory/Buffer.h"

#include "foundation/base/text/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

std::vector<uint8> filled(const Buffer& buffer)
{
	return std::vector<uint8>(buffer.getData(), buffer.getData() + buffer.getFillSize());
}

} // namespace

TEST(BufferTest, GrowsInStepsOfTheDelta)
{
	Buffer buffer;
	ASSERT_TRUE(buffer.putByte(1));
	EXPECT_EQ(buffer.getSize(), 4096u);
	std::vector<uint8> block(4095, 7);
	ASSERT_TRUE(buffer.put(block.data(), 4095));
	EXPECT_EQ(buffer.getSize(), 4096u);
	ASSERT_TRUE(buffer.putByte(2));
	EXPECT_EQ(buffer.getSize(), 8192u);
	EXPECT_EQ(buffer.getFillSize(), 4097u);

	Buffer zeroDelta;
	zeroDelta.setDelta(0);
	ASSERT_TRUE(zeroDelta.putByte(1));
	EXPECT_EQ(zeroDelta.getDelta(), 4096u);
	EXPECT_EQ(zeroDelta.getSize(), 4096u);
}

TEST(BufferTest, GetReadsFromTheFillPositionNotTheStart)
{
	Buffer buffer(8);
	const uint8 bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
	ASSERT_TRUE(buffer.put(bytes, 10));
	EXPECT_EQ(buffer.getSize(), 4096u);
	EXPECT_EQ(buffer.getFillSize(), 10u);
	buffer.fillRest(0xAA);
	uint8 dest[4] = {};
	EXPECT_EQ(buffer.get(dest, 4), 4u);
	EXPECT_EQ(dest[0], 0xAA);
	EXPECT_EQ(buffer.getFillSize(), 14u);
	EXPECT_FALSE(buffer.setFillSize(4097));
	ASSERT_TRUE(buffer.setFillSize(4094));
	EXPECT_EQ(buffer.get(dest, 4), 2u);
}

TEST(BufferTest, ShiftOpensAndClosesGaps)
{
	Buffer removing("abcdef", 6);
	removing.shift(0, -3);
	EXPECT_EQ(removing.getFillSize(), 3u);
	EXPECT_EQ(std::memcmp(removing.getData(), "def", 3), 0);
	removing.shift(0, -3); // not below the fill: nothing happens
	EXPECT_EQ(removing.getFillSize(), 3u);

	Buffer opening("abcd", 4);
	opening.shift(2, 2);
	ASSERT_EQ(opening.getFillSize(), 6u);
	const uint8* data = opening.getData();
	EXPECT_EQ(data[0], 'a');
	EXPECT_EQ(data[1], 'b');
	EXPECT_EQ(data[4], 'c');
	EXPECT_EQ(data[5], 'd');
}

TEST(BufferTest, PrependMovesTheContentUp)
{
	Buffer buffer("cd", 2);
	EXPECT_TRUE(buffer.prepend("ab"));
	EXPECT_FALSE(buffer.prepend(""));
	EXPECT_TRUE(buffer.appendString8(""));
	EXPECT_TRUE(buffer.prependByte('>'));
	EXPECT_EQ(filled(buffer), (std::vector<uint8>{'>', 'a', 'b', 'c', 'd'}));
}

// The source lies in the buffer's own block, which growing moves and prepending shifts.
TEST(BufferTest, PutAndPrependTakeTheirSourceFromTheBufferItself)
{
	Buffer appended;
	appended.setDelta(8);
	ASSERT_TRUE(appended.put("abcdefgh", 8));
	ASSERT_TRUE(appended.put(appended.getData(), 8));
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(appended.getData()), appended.getFillSize()), "abcdefghabcdefgh");

	for (uint32 step : {3u, 64u}) // with and without growth
	{
		Buffer narrow;
		narrow.setDelta(step);
		ASSERT_TRUE(narrow.put("ab", 3));
		ASSERT_TRUE(narrow.prepend(reinterpret_cast<const char8*>(narrow.getData()) + 1));
		EXPECT_EQ(filled(narrow), (std::vector<uint8>{'b', 'a', 'b', 0})) << step;
	}

	Buffer wide;
	wide.setDelta(6);
	ASSERT_TRUE(wide.put(u"xy", 6));
	ASSERT_TRUE(wide.prepend(reinterpret_cast<const char16*>(wide.getData())));
	EXPECT_EQ(std::u16string(reinterpret_cast<const char16*>(wide.getData())), u"xyxy");
}

TEST(BufferTest, HexadecimalTextBothWays)
{
	const uint8 bytes[2] = {0x00, 0xAB};
	Buffer buffer(bytes, 2);
	String text;
	ASSERT_TRUE(buffer.toHexString(text));
	EXPECT_STREQ(text.narrowText(), "00AB");
	EXPECT_FALSE(Buffer().toHexString(text));

	Buffer parsed;
	ASSERT_TRUE(parsed.fromHexString("00ab"));
	EXPECT_EQ(filled(parsed), (std::vector<uint8>{0x00, 0xAB}));
	for (const char8* bad : {"0g", "abc", "", static_cast<const char8*>(nullptr)})
	{
		Buffer target;
		EXPECT_FALSE(target.fromHexString(bad)) << (bad ? bad : "null");
		EXPECT_EQ(target.getFillSize(), 0u);
	}
}

TEST(BufferTest, SwapElementsReversesEachElement)
{
	const uint8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	Buffer buffer(bytes, 8);
	EXPECT_FALSE(buffer.swapElements(3));
	ASSERT_TRUE(buffer.swapElements(4));
	EXPECT_EQ(filled(buffer), (std::vector<uint8>{4, 3, 2, 1, 8, 7, 6, 5}));
}

TEST(BufferTest, EqualityComparesWholeBlocksNotFill)
{
	Buffer a("xyz", 3);
	Buffer b("xyz", 3);
	b.setFillSize(1);
	EXPECT_TRUE(a == b);
	*a.byteAt(2) = 'q';
	EXPECT_FALSE(a == b);

	uint8* dummy = a.byteAt(a.getSize());
	*dummy = 9;
	EXPECT_EQ(*a.byteAt(a.getSize()), 0);
}

TEST(BufferTest, ShiftAllFillsTheVacatedBytes)
{
	const uint8 bytes[4] = {1, 2, 3, 4};
	Buffer up(bytes, 4);
	up.shiftAll(1, 0);
	EXPECT_EQ(filled(up), (std::vector<uint8>{0, 1, 2, 3}));
	Buffer down(bytes, 4);
	down.shiftAll(-2, 9);
	EXPECT_EQ(filled(down), (std::vector<uint8>{3, 4, 9, 9}));
	Buffer all(bytes, 4);
	all.shiftAll(4, 5);
	EXPECT_EQ(filled(all), (std::vector<uint8>{5, 5, 5, 5}));
}

TEST(BufferTest, TextWidthConversionsRoundTrip)
{
	Buffer buffer;
	ASSERT_TRUE(buffer.appendString8("h\xC3\xA9"));
	ASSERT_TRUE(buffer.toWideString(kCodePageUTF8));
	ASSERT_EQ(buffer.getFillSize(), 4u);
	const auto* units = reinterpret_cast<const char16*>(buffer.getData());
	EXPECT_EQ(units[0], u'h');
	EXPECT_EQ(units[1], u'\u00E9');
	ASSERT_TRUE(buffer.toMultiByteString(kCodePageUTF8));
	EXPECT_EQ(filled(buffer), (std::vector<uint8>{'h', 0xC3, 0xA9}));
}

TEST(BufferTest, CopyWithinAndTakeOver)
{
	Buffer buffer("abcdef", 6);
	EXPECT_FALSE(buffer.copyWithin(4, 0, 3));
	ASSERT_TRUE(buffer.copyWithin(0, 2, 4));
	EXPECT_EQ(std::memcmp(buffer.getData(), "ababcd", 6), 0);

	Buffer taker;
	taker.take(buffer);
	EXPECT_EQ(buffer.getData(), nullptr);
	EXPECT_EQ(buffer.getSize(), 0u);
	EXPECT_EQ(taker.getFillSize(), 6u);
}
