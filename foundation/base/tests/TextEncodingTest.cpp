// Code-page conversions, the default encoding and the standard-library helpers.
#include "foundation/base/text/PlatformString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>

using namespace Morvellan;

namespace {

class DefaultEncodingGuard
{
public:
	explicit DefaultEncodingGuard(uint32 encoding) : saved(TextEncoding::getDefaultEncoding())
	{
		TextEncoding::setDefaultEncoding(encoding);
	}
	~DefaultEncodingGuard() { TextEncoding::setDefaultEncoding(saved); }

private:
	uint32 saved;
};

std::u16string toWide(const std::string& bytes, int32 codePage)
{
	int32 needed = ConstString::multiByteToWideString(nullptr, bytes.c_str(), 0, codePage);
	if (needed <= 0)
		return u"<fail>";
	std::u16string out(static_cast<std::size_t>(needed), u'\0');
	int32 written = ConstString::multiByteToWideString(out.data(), bytes.c_str(), needed - 1, codePage);
	EXPECT_EQ(written, needed);
	out.resize(static_cast<std::size_t>(written - 1));
	return out;
}

std::string toNarrow(const std::u16string& units, int32 codePage)
{
	int32 capacity = ConstString::wideStringToMultiByte(nullptr, units.c_str(), 0, codePage);
	std::string out(static_cast<std::size_t>(capacity) + 1, '\0');
	int32 written = ConstString::wideStringToMultiByte(out.data(), units.c_str(), capacity, codePage);
	out.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
	return out;
}

} // namespace

// Expected bytes cross-checked with python's mac_roman, shift_jisx0213, cp1252 and mac_latin2 codecs.
TEST(TextEncodingTest, CodePagesConvertByteForByteBothWays)
{
	struct Case
	{
		int32 codePage;
		std::string bytes;
		std::u16string units;
	} cases[] = {
		{2, "\x8e\xa5\xbd", u"\u00e9\u2022\u03a9"},
		{932, "\x93\xfa\x96\x7b", u"\u65e5\u672c"},
		{932, "\x82\xf5", u"\u304b\u309a"}, // one X0213 character for a base letter plus combining mark
		{1252, "\x80\xe9", u"\u20ac\u00e9"},
		{10029, "\x87\x8b\xdb", u"\u00e1\u010d\u0158"},
		{65001, "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8e\xb5", u"\u00e9\u65e5\U0001F3B5"},
		{20127, "plain", u"plain"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.codePage);
		EXPECT_EQ(toWide(c.bytes, c.codePage), c.units);
		EXPECT_EQ(toNarrow(c.units, c.codePage), c.bytes);

		String s(c.bytes.c_str(), c.codePage, -1, true);
		EXPECT_EQ(std::u16string(s.wideText()), c.units);
		ASSERT_TRUE(s.convertToMultiByte(c.codePage));
		EXPECT_EQ(std::string(s.narrowText()), c.bytes);
	}
}

TEST(TextEncodingTest, CharactersMissingFromTheTargetBecomeQuestionMarks)
{
	EXPECT_EQ(toNarrow(u"\u20ac\u6f22x", 1252), "\x80?x");
	EXPECT_EQ(toNarrow(u"a\U0001F3B5b", 2), "a?b");            // a surrogate pair is one character
	EXPECT_EQ(toNarrow(u"\xd800z", 65001), "?z");               // an unpaired surrogate too
	EXPECT_EQ(toNarrow(u"\u00e9", 20127), "?");                 // unknown pages are ASCII
	EXPECT_EQ(toNarrow(u"\u3042\u0416\ud55c", 932), "\x82\xa0\x84\x47?"); // no Hangul in Shift-JIS
	// A letter the encoder holds back (it might combine with a mark) still comes before the '?'.
	EXPECT_EQ(toNarrow(u"\u304b\ud55c\u304b", 932), "\x82\xa9?\x82\xa9");
}

TEST(TextEncodingTest, InvalidBytesFailWithoutWritingDest)
{
	const char* invalid[][2] = {{"\xc3", "65001"}, {"a\xff", "65001"}, {"\xed\xa0\x80", "65001"},
								{"\x81", "1252"}, {"\x82", "932"}, {"\xe9", "20127"}};
	for (auto& c : invalid)
	{
		SCOPED_TRACE(c[0]);
		char16 dest[8] = {u'x', u'x'};
		EXPECT_EQ(ConstString::multiByteToWideString(nullptr, c[0], 0, std::stoi(c[1])), 0);
		EXPECT_EQ(ConstString::multiByteToWideString(dest, c[0], 7, std::stoi(c[1])), 0);
		EXPECT_EQ(dest[0], u'x');
	}
}

TEST(TextEncodingTest, CountsAndCapacities)
{
	EXPECT_EQ(ConstString::multiByteToWideString(nullptr, "\xc3\xa9", 0, 65001), 2);
	char16 empty[2] = {u'x', 0};
	EXPECT_EQ(ConstString::multiByteToWideString(empty, "", 1, 65001), 0);
	EXPECT_EQ(empty[0], 0);
	EXPECT_EQ(ConstString::wideStringToMultiByte(nullptr, u"abc", 0, 65001), 9);
	EXPECT_EQ(ConstString::wideStringToMultiByte(nullptr, u"abc", 0, 1252), 3);
	EXPECT_EQ(ConstString::wideStringToMultiByte(nullptr, nullptr, 0, 1252), 0);

	// A full destination stops at a character boundary and is still terminated.
	char8 out[4];
	EXPECT_EQ(ConstString::wideStringToMultiByte(out, u"\u65e5\u672c", 3, 932), 3);
	EXPECT_EQ(std::string(out), "\x93\xfa");
	char16 units[3];
	EXPECT_EQ(ConstString::multiByteToWideString(units, "\xf0\x9f\x8e\xb5", 1, 65001), 1); // no half pair
	EXPECT_EQ(units[0], 0);
}

TEST(TextEncodingTest, CodePageZeroFollowsTheDefaultEncoding)
{
	EXPECT_EQ(TextEncoding::getDefaultEncoding(), kTextEncodingMacRoman);
	EXPECT_EQ(toWide("\x8e", 0), u"\u00e9");
	{
		DefaultEncodingGuard japanese(kTextEncodingShiftJIS_X0213);
		EXPECT_EQ(toWide("\x93\xfa", 0), u"\u65e5");
		EXPECT_EQ(TextEncoding::char8ToChar16('A'), u'A');
		char8 out[9];
		EXPECT_EQ(TextEncoding::char16ToChar8(u'\u65e5', out), 2);
	}
	EXPECT_EQ(TextEncoding::char8ToChar16('\xa5'), u'\u2022');
	char8 out[9];
	EXPECT_EQ(TextEncoding::char16ToChar8(u'\u2022', out), 1);
	EXPECT_EQ(out[0], '\xa5');
}

TEST(TextEncodingTest, ConvertToMultiByteReadsEightBitTextWithTheDefaultEncoding)
{
	String s("\x8e" "t\x8e");
	ASSERT_TRUE(s.convertToMultiByte(65001));
	EXPECT_FALSE(s.isWide());
	EXPECT_STREQ(s.narrowText(), "\xc3\xa9t\xc3\xa9");
	EXPECT_EQ(s.length(), 5);

	String same("\x8e");
	EXPECT_TRUE(same.convertToMultiByte(0));
	EXPECT_STREQ(same.narrowText(), "\x8e");

	String lossy(u"\u65e5x");
	EXPECT_TRUE(lossy.convertToNarrow(1252)); // an explicit conversion is allowed to lose
	EXPECT_STREQ(lossy.narrowText(), "?x");

	String empty;
	EXPECT_TRUE(empty.convertToNarrow());
	EXPECT_TRUE(empty.isWide());
}

TEST(TextEncodingTest, ConvertToWideFailsOnInvalidBytesAndKeepsTheString)
{
	String s("ok\x81");
	EXPECT_FALSE(s.convertToWide(1252));
	EXPECT_FALSE(s.isWide());
	EXPECT_STREQ(s.narrowText(), "ok\x81");
	EXPECT_TRUE(s.convertToWide(2));
	EXPECT_EQ(std::u16string(s.wideText()), u"ok\u00c5");
}

TEST(TextEncodingTest, FromUtf8FailsOnInvalidInputAndLeavesTheStringUnchanged)
{
	String s(u"keep");
	EXPECT_FALSE(s.fromUTF8("ab\xc3"));
	EXPECT_TRUE(s.isWide());
	EXPECT_EQ(std::u16string(s.wideText()), u"keep");

	EXPECT_TRUE(s.fromUTF8("\xe6\x97\xa5"));
	EXPECT_EQ(std::u16string(s.wideText()), u"\u65e5");
	EXPECT_TRUE(s.fromUTF8(""));
	EXPECT_TRUE(s.isWide());
	EXPECT_TRUE(s.isEmpty());

	String own("\xc3\xa9");
	EXPECT_TRUE(own.fromUTF8(static_cast<const char8*>(own.rawText())));
	EXPECT_EQ(std::u16string(own.wideText()), u"\u00e9");
}

TEST(TextEncodingTest, PlatformStringsRoundTrip)
{
	String wide(u"\u65e5b");
	PlatformString* p = wide.toCFStringRef();
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->getText(), u"\u65e5b");
	String back;
	EXPECT_TRUE(back.fromCFStringRef(p));
	EXPECT_EQ(std::u16string(back.wideText()), u"\u65e5b");

	// 8-bit targets fail rather than lose or cut characters.
	String narrow("x");
	EXPECT_FALSE(narrow.fromCFStringRef(p));                    // ASCII lacks the character
	PlatformString* single = String(u"\u65e5").toCFStringRef();
	EXPECT_FALSE(narrow.fromCFStringRef(single, kTextEncodingUTF8)); // 3 bytes do not fit in 2 x 1 + 1
	single->release();
	EXPECT_STREQ(narrow.narrowText(), "x");
	EXPECT_TRUE(narrow.fromCFStringRef(p, kTextEncodingShiftJIS_X0213));
	EXPECT_STREQ(narrow.narrowText(), "\x93\xfa" "b");
	p->release();

	PlatformString* fromBytes = String("\xc3\xa9").toCFStringRef(kTextEncodingUTF8, true);
	ASSERT_NE(fromBytes, nullptr);
	EXPECT_TRUE(fromBytes->isMutable());
	EXPECT_EQ(fromBytes->getText(), u"\u00e9");
	fromBytes->release();
	EXPECT_EQ(String("\xc3").toCFStringRef(kTextEncodingUTF8), nullptr);
}

TEST(TextEncodingTest, NormalizeComposesAndDecomposes)
{
	String s(u"e\u0301x");
	EXPECT_TRUE(s.isNormalized(1) == false);
	EXPECT_FALSE(s.isNormalized(0));
	EXPECT_TRUE(s.normalize(0));
	EXPECT_EQ(std::u16string(s.wideText()), u"\u00e9x");
	EXPECT_TRUE(s.isNormalized(0));
	EXPECT_TRUE(s.normalize(7));
	EXPECT_EQ(std::u16string(s.wideText()), u"e\u0301x");
	String k(u"\ufb01");
	EXPECT_TRUE(k.normalize(2));
	EXPECT_EQ(std::u16string(k.wideText()), u"fi");

	String narrow("abc");
	EXPECT_FALSE(narrow.normalize(0));
	String empty;
	EXPECT_TRUE(empty.normalize(0));
}

TEST(TextEncodingTest, ToUtf16StringGivesEmptyOnMalformedInput)
{
	EXPECT_EQ(toUtf16String("\xc3\xa9\xf0\x9f\x8e\xb5", 6), u"\u00e9\U0001F3B5");
	EXPECT_EQ(toUtf16String("ab\xe6\x97", 4), u"");
	EXPECT_EQ(toUtf16String("", 0), u"");
}

TEST(TextEncodingTest, SplitStringKeepsOrSkipsEmptyPieces)
{
	using V = std::vector<std::string>;
	EXPECT_EQ(splitString("a,,b", ",", false), (V{"a", "", "b"}));
	EXPECT_EQ(splitString("a,,b", ",", true), (V{"a", "b"}));
	EXPECT_EQ(splitString("a;b,", ",;", false), (V{"a", "b", ""}));
	EXPECT_EQ(splitString("", ",", false), (V{""}));
	EXPECT_EQ(splitString("", ",", true), V{});
}

namespace {

// The platform converter, as the reference the UTF-8 codec must agree with byte for byte.
bool iconvDecodeUtf8(const std::string& bytes, std::u16string& out)
{
	iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
	std::u16string units(bytes.size() * 2 + 2, u'\0');
	char* in = const_cast<char*>(bytes.data());
	std::size_t inLeft = bytes.size();
	char* outPtr = reinterpret_cast<char*>(units.data());
	std::size_t outLeft = units.size() * 2;
	const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
	iconv_close(cd);
	units.resize(static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(units.data())) / 2);
	out = units;
	return ok;
}

} // namespace

TEST(TextEncodingTest, Utf8DecodingAgreesWithThePlatformConverter)
{
	// Random sequences built from the byte classes where decoders go wrong: lead bytes of every
	// length, stray and missing continuations, overlong forms, surrogates, values past U+10FFFF.
	const unsigned char samples[] = {0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0,
									 0xF4, 0xF5, 0xFF, 0x9F, 0xA0, 0x8F, 0x90, 0x00};
	std::mt19937 rng(5);
	for (int round = 0; round < 20000; ++round)
	{
		std::string bytes;
		const int n = 1 + static_cast<int>(rng() % 48);
		for (int i = 0; i < n; ++i)
			bytes += static_cast<char>(rng() % 3 ? samples[rng() % (sizeof samples - 1)] : 0x61 + rng() % 26);
		std::u16string expected, actual;
		const bool expectedOk = iconvDecodeUtf8(bytes, expected);
		const bool ok = TextCodec::decode(bytes.data(), bytes.size(), kTextEncodingUTF8, actual);
		ASSERT_EQ(ok, expectedOk) << ::testing::PrintToString(bytes);
		if (ok)
		{
			ASSERT_EQ(actual, expected) << ::testing::PrintToString(bytes);
		}
	}
}

TEST(TextEncodingTest, Utf8EncodingSubstitutesStopsAndFailsLikeThePlatformConverter)
{
	struct Case
	{
		std::u16string units;
		std::size_t capacity;
		char8 substitute;
		bool ok;
		std::string bytes;
		std::size_t substituted;
		bool complete;
	};
	const Case cases[] = {
		{u"a\u00E9\u6771", 16, '?', true, "a\xC3\xA9\xE6\x9D\xB1", 0, true},
		{u"\U0001F3B8x", 16, '?', true, "\xF0\x9F\x8E\xB8x", 0, true},
		{u"a\u00E9\u6771", 4, '?', true, "a\xC3\xA9", 0, false}, // stops before a character that does not fit
		{std::u16string{u'a', 0xDC00, u'b'}, 16, '?', true, "a?b", 1, true},
		{std::u16string{u'a', 0xD800}, 16, '?', true, "a?", 1, true}, // a high surrogate at the end
		{std::u16string{0xD800, u'b'}, 16, 0, false, "", 0, false},
		{std::u16string{u'a', 0xD800}, 1, '?', true, "a", 0, false}, // no room left for the substitute
		{u"abcdefghijklmnopqrstuvwxyz", 20, '?', true, "abcdefghijklmnopqrst", 0, false},
	};
	for (const Case& c : cases)
	{
		std::string dest(c.capacity + 8, '\0');
		auto r = TextCodec::encode(c.units.data(), c.units.size(), kTextEncodingUTF8, dest.data(), c.capacity,
								   c.substitute);
		EXPECT_EQ(r.ok, c.ok) << ::testing::PrintToString(c.bytes);
		if (!c.ok)
			continue;
		EXPECT_EQ(dest.substr(0, r.written), c.bytes);
		EXPECT_EQ(r.substituted, c.substituted) << ::testing::PrintToString(c.bytes);
		EXPECT_EQ(r.complete, c.complete) << ::testing::PrintToString(c.bytes);
	}
}

TEST(TextEncodingTest, Utf8EncodingOfValidTextAgreesWithThePlatformConverterAtEveryCapacity)
{
	const char16 samples[] = {u'a', u'Z', u'~', 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x6771, 0xFFFD, 0xFFFF};
	std::mt19937 rng(9);
	for (int round = 0; round < 3000; ++round)
	{
		std::u16string units;
		const int n = 1 + static_cast<int>(rng() % 40);
		for (int i = 0; i < n; ++i)
		{
			if (rng() % 8 == 0)
				units += u"\U0001F3B8";
			else
				units += rng() % 2 ? samples[rng() % (sizeof samples / sizeof samples[0])] : char16(u'a' + rng() % 26);
		}
		iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
		std::string full(units.size() * 4, '\0');
		char* in = reinterpret_cast<char*>(units.data());
		std::size_t inLeft = units.size() * 2;
		char* out = full.data();
		std::size_t outLeft = full.size();
		ASSERT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
		iconv_close(cd);
		full.resize(static_cast<std::size_t>(out - full.data()));

		const std::size_t capacity = rng() % (full.size() + 2);
		std::string dest(capacity + 1, '\x55');
		auto r = TextCodec::encode(units.data(), units.size(), kTextEncodingUTF8, dest.data(), capacity, '?');
		ASSERT_TRUE(r.ok);
		ASSERT_EQ(dest.substr(0, r.written), full.substr(0, r.written));
		EXPECT_EQ(r.complete, r.written == full.size());
		// Stops only at a character boundary, and only for want of room.
		if (r.written < full.size())
		{
			EXPECT_NE(static_cast<unsigned char>(full[r.written]) & 0xC0, 0x80);
			std::size_t next = r.written + 1;
			while (next < full.size() && (static_cast<unsigned char>(full[next]) & 0xC0) == 0x80)
				++next;
			EXPECT_GT(next, capacity);
		}
		EXPECT_EQ(dest[capacity], '\x55'); // nothing written past the capacity
	}
}
