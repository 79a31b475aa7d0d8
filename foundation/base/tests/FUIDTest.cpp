// 16-byte identifiers: byte order, text forms, printing and generation.
#include "foundation/base/objects/FUID.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvellan {
namespace {

std::string hexBytes(const FUID& id)
{
	std::string out;
	char pair[3];
	for (char8 byte : id.toTUID())
	{
		std::snprintf(pair, sizeof(pair), "%02x", static_cast<unsigned>(static_cast<uint8>(byte)));
		out += pair;
	}
	return out;
}

const FUID sample(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);

TEST(FUIDTest, WordsAreStoredMostSignificantByteFirstAndReadBack)
{
	EXPECT_EQ(hexBytes(sample), "0102030405060708090a0b0c0d0e0f10");
	uint32 l1, l2, l3, l4;
	sample.to4Int(l1, l2, l3, l4);
	EXPECT_EQ(l1, 0x01020304u);
	EXPECT_EQ(l2, 0x05060708u);
	EXPECT_EQ(l3, 0x090A0B0Cu);
	EXPECT_EQ(l4, 0x0D0E0F10u);
	// High bit set in every byte: no sign extension may leak into the words.
	FUID high(0xF1F2F3F4, 0x80818283, 0xFFFFFFFF, 0x8000007F);
	EXPECT_EQ(high.getLong1(), 0xF1F2F3F4u);
	EXPECT_EQ(high.getLong2(), 0x80818283u);
	EXPECT_EQ(high.getLong3(), 0xFFFFFFFFu);
	EXPECT_EQ(high.getLong4(), 0x8000007Fu);
}

TEST(FUIDTest, TextFormsRoundTrip)
{
	char8 text[33];
	sample.toString(text);
	EXPECT_STREQ(text, "0102030405060708090A0B0C0D0E0F10");
	char8 registry[40];
	sample.toRegistryString(registry);
	EXPECT_STREQ(registry, "{01020304-0506-0708-090A-0B0C0D0E0F10}");

	FUID high(0xF1F2F3F4, 0x80818283, 0xA0B0C0D0, 0xE0F0FF00);
	high.toString(text);
	high.toRegistryString(registry);
	FUID fromText, fromRegistry;
	EXPECT_TRUE(fromText.fromString(text));
	EXPECT_TRUE(fromRegistry.fromRegistryString(registry));
	EXPECT_EQ(fromText, high);
	EXPECT_EQ(fromRegistry, high);
}

TEST(FUIDTest, FromStringAcceptsOnlyExactly32Characters)
{
	const FUID before = sample;
	FUID id = sample;
	for (const char8* bad : {static_cast<const char8*>(nullptr), "", "0102030405060708090A0B0C0D0E0F1",
	                         "0102030405060708090A0B0C0D0E0F100"})
	{
		EXPECT_FALSE(id.fromString(bad));
		EXPECT_EQ(id, before);
	}
	EXPECT_TRUE(id.fromString("f1f2f3f4a0b0c0d0e0f0ff0011223344"));
	EXPECT_EQ(id, FUID(0xF1F2F3F4, 0xA0B0C0D0, 0xE0F0FF00, 0x11223344));
}

TEST(FUIDTest, PairsAreParsedLeniently)
{
	// A pair that does not start with a hex digit gives 0, a single leading digit gives its value.
	FUID id;
	EXPECT_TRUE(id.fromString("zz1z0102030405060708090A0B0C0D0E"));
	EXPECT_EQ(id.getLong1(), 0x00010102u);
}

TEST(FUIDTest, RegistryFormIgnoresItsSeparators)
{
	FUID braces, parens;
	EXPECT_TRUE(braces.fromRegistryString("{01020304-0506-0708-090A-0B0C0D0E0F10}"));
	EXPECT_TRUE(parens.fromRegistryString("(01020304_0506_0708_090a_0B0C0D0E0F10)"));
	EXPECT_EQ(braces, sample);
	EXPECT_EQ(parens, sample);

	FUID id = sample;
	EXPECT_FALSE(id.fromRegistryString("{01020304-0506-0708-090A-0B0C0D0E0F1}"));
	EXPECT_FALSE(id.fromRegistryString(nullptr));
	EXPECT_EQ(id, sample);
}

TEST(FUIDTest, PrintFillsTheTemplateOfEachStyle)
{
	struct Case
	{
		int32 style;
		const char8* expected;
	};
	const Case cases[] = {
	    {0, "INLINE_UID (0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)"},
	    {1, "DECLARE_UID (0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)"},
	    {2, "FUID (0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)"},
	    {3, "DECLARE_CLASS_IID (Interface, 0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)"},
	    {-1, "DECLARE_CLASS_IID (Interface, 0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)"},
	};
	for (const Case& c : cases)
	{
		char8 buffer[128];
		sample.print(c.style, buffer, sizeof(buffer));
		EXPECT_STREQ(buffer, c.expected) << "style " << c.style;
	}

	char8 small[8];
	sample.print(2, small, sizeof(small));
	EXPECT_STREQ(small, "FUID (0");

	testing::internal::CaptureStdout();
	sample.print(2);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "FUID (0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)\n");
}

TEST(FUIDTest, GenerateMakesValidDistinctVersion4Ids)
{
	FUID a, b;
	EXPECT_FALSE(a.isValid());
	ASSERT_TRUE(a.generate());
	ASSERT_TRUE(b.generate());
	EXPECT_TRUE(a.isValid());
	EXPECT_FALSE(a == b);
	for (const FUID* id : {&a, &b})
	{
		const TUID& bytes = id->toTUID();
		EXPECT_EQ(static_cast<uint8>(bytes[6]) >> 4, 4);      // version 4: random
		EXPECT_EQ(static_cast<uint8>(bytes[8]) >> 6, 2);      // RFC 4122 variant
	}
	EXPECT_TRUE(FUID(0, 0, 0, 1).isValid());
}

TEST(FUIDTest, ToStringWithoutBufferDoesNothing)
{
	sample.toString(nullptr);
	sample.toRegistryString(nullptr);
}

} // namespace
} // namespace Morvellan
