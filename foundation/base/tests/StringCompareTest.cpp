// Comparison, search, hashing and character classes of text views and strings.
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

int sign(int32 v)
{
	return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

class StringCompareTest : public ::testing::Test
{
protected:
	void SetUp() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
	void TearDown() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
};

} // namespace

TEST_F(StringCompareTest, CompareAnswersBySignForEveryWidthAndMode)
{
	struct Case
	{
		ConstString a, b;
		int32 n, mode;
		int expected;
	};
	const Case cases[] = {
		{"abc", "abd", -1, 0, -1},
		{"abd", "abc", -1, 0, 1},
		{"abc", "abc", -1, 0, 0},
		{"ab", "abc", -1, 0, -1},        // a text that ends first is smaller
		{"abc", "ab", -1, 0, 1},
		{"abc", "abd", 2, 0, 0},          // only the first n characters
		{"ab", "abd", 5, 0, -1},          // a text shorter than n ends there
		{"abc", "xyz", 0, 0, 0},          // n 0
		{"", "", -1, 0, 0},
		{"abc", "", -1, 0, 1},
		{"", "abc", -1, 0, -1},
		{"ABC", "abc", -1, 0, -1},
		{"ABC", "abc", -1, 1, 0},
		{"ABD", "abc", -1, 1, 1},
		{"\xE9", "a", -1, 0, 1},          // bytes compare unsigned, as strcmp does
		{u"abc", u"abd", -1, 0, -1},
		{u"\u00E9", u"e", -1, 0, 1},
		{u"\u00C4BC", u"\u00E4bc", -1, 0, -1},
		{u"\u00C4BC", u"\u00E4bc", -1, 1, 0}, // caseless beyond ASCII
		{u"\u00C4BX", u"\u00E4bc", 2, 1, 0},
		{u"ab", u"abc", -1, 0, -1},
		{"abc", u"abc", -1, 0, 0},        // mixed widths through a converted copy
		{u"abd", "abc", -1, 0, 1},
		{"\x8A", u"\u00E4", -1, 0, 0},   // Mac Roman 0x8A is a-umlaut
	};
	for (const Case& c : cases)
		EXPECT_EQ(sign(c.a.compare(c.b, c.n, c.mode)), c.expected)
			<< "case " << (&c - cases) << " n " << c.n << " mode " << c.mode;

	String s("Hello");
	EXPECT_TRUE(s.isEqual("Hello"));
	EXPECT_FALSE(s.isEqual("hello"));
	EXPECT_FALSE(s.isEqual("Hell"));
	EXPECT_FALSE(s.isWide()); // comparing never changes an operand's width
	String w(u"Hello");
	EXPECT_TRUE(w.isEqual("Hello"));
	EXPECT_TRUE(w.isWide());
}

TEST_F(StringCompareTest, CompareAtComparesTheRestFromAnIndex)
{
	ConstString text("abcdef");
	EXPECT_EQ(text.compareAt(2, "cdef"), 0);
	EXPECT_GT(text.compareAt(2, "cd"), 0);       // the whole rest against the whole other
	EXPECT_EQ(text.compareAt(2, "cdxx", 2), 0);
	EXPECT_EQ(text.compareAt(6, "a"), -1);       // index not below the length
	EXPECT_EQ(text.compareAt(-1, "a"), -1);
	EXPECT_EQ(text.compareAt(0, "abcdef"), 0);
	EXPECT_EQ(ConstString(u"abcdef").compareAt(3, "DEF", -1, 1), 0);
	EXPECT_EQ(text.compareAt(9, ""), 1);         // an empty other comes first
}

TEST_F(StringCompareTest, NaturalCompareOrdersNumbersByValueThenLeadingZeros)
{
	std::vector<std::string> names = {"file010", "file10", "file9", "file2", "file02", "file", "a100b", "a100a", "a20"};
	std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
		return ConstString(a.c_str()).naturalCompare(ConstString(b.c_str())) < 0;
	});
	const std::vector<std::string> expected = {"a20", "a100a", "a100b", "file", "file2", "file02", "file9", "file10", "file010"};
	EXPECT_EQ(names, expected);

	EXPECT_LT(ConstString(u"file9").naturalCompare(u"file10"), 0);
	EXPECT_LT(ConstString(u"file10").naturalCompare("file010"), 0); // mixed widths
	EXPECT_EQ(ConstString("FILE10").naturalCompare("file10", 1), 0);
	EXPECT_LT(ConstString("FILE10").naturalCompare("file10", 0), 0);
	EXPECT_EQ(ConstString(u"FILE10").naturalCompare(u"file10", 1), 0);
	EXPECT_GT(ConstString("file10").naturalCompare("file"), 0);
	EXPECT_EQ(ConstString("").naturalCompare(""), 0);
	EXPECT_LT(ConstString("").naturalCompare("a"), 0);
	EXPECT_GT(ConstString("a").naturalCompare(""), 0);
	EXPECT_LT(ConstString("\xE9").naturalCompare("a"), 0); // 8-bit characters as signed values

	EXPECT_EQ(ConstString::naturalCompare8(nullptr, nullptr), 0);
	EXPECT_LT(ConstString::naturalCompare8(nullptr, "a"), 0);
	EXPECT_GT(ConstString::naturalCompare8("a", nullptr), 0);
	EXPECT_LT(ConstString::naturalCompare8("x2y", "x10y"), 0);
	EXPECT_EQ(ConstString::naturalCompare16(u"Take 7", u"take 007", false), -2);
	EXPECT_GT(ConstString::naturalCompare16(u"\u00E9", u"a", true), 0); // UTF-16 units unsigned
}

TEST_F(StringCompareTest, PrefixSuffixAndContainment)
{
	EXPECT_TRUE(ConstString("").startsWith(""));
	EXPECT_FALSE(ConstString("abc").startsWith(""));
	EXPECT_FALSE(ConstString("").startsWith("a"));
	EXPECT_TRUE(ConstString("abc").startsWith("ab"));
	EXPECT_FALSE(ConstString("ab").startsWith("abc"));
	EXPECT_TRUE(ConstString("ABC").startsWith("ab", 1));
	EXPECT_TRUE(ConstString(u"\u00C4bc").startsWith(u"\u00E4B", 1));
	EXPECT_TRUE(ConstString(u"abc").startsWith("ab"));

	EXPECT_TRUE(ConstString("abc").endsWith("bc"));
	EXPECT_FALSE(ConstString("abc").endsWith("ab"));
	EXPECT_TRUE(ConstString("abc").endsWith("BC", 1));
	EXPECT_TRUE(ConstString("abc").endsWith(u"bc"));
	EXPECT_FALSE(ConstString("abc").endsWith(""));

	EXPECT_TRUE(ConstString("hello world").contains("o w"));
	EXPECT_FALSE(ConstString("hello world").contains("O W"));
	EXPECT_TRUE(ConstString("hello world").contains("O W", 1));
	EXPECT_FALSE(ConstString("hello").contains(""));
}

TEST_F(StringCompareTest, FindNextAndPrevRespectTheirBounds)
{
	ConstString text("abcabcab");
	EXPECT_EQ(text.findNext(0, "bc"), 1);
	EXPECT_EQ(text.findNext(2, "bc"), 4);
	EXPECT_EQ(text.findNext(-5, "bc"), 1);
	EXPECT_EQ(text.findNext(0, ""), -1);
	EXPECT_EQ(text.findNext(0, "abcd"), -1);
	EXPECT_EQ(text.findNext(0, "abcd", 3), 0);      // only n characters are matched
	EXPECT_EQ(text.findNext(2, "bc", -1, 0, 3), -1); // candidates 2 and 3 only
	EXPECT_EQ(text.findNext(2, "bc", -1, 0, 4), 4);  // the match may reach beyond endIndex
	EXPECT_EQ(text.findNext(6, "abc"), -1);          // a short tail never matches
	EXPECT_EQ(text.findNext(0, "BCA", -1, 1), 1);
	EXPECT_EQ(text.findNext(0, u"ca"), 2);

	EXPECT_EQ(text.findPrev(-1, "ab"), 6);
	EXPECT_EQ(text.findPrev(5, "ab"), 3);
	EXPECT_EQ(text.findPrev(100, "bc"), 4);
	EXPECT_EQ(text.findPrev(0, "bc"), -1);
	EXPECT_EQ(text.findPrev(-1, "AB", -1, 1), 6);

	ConstString wide(u"Stra\u00DFe STRASSE stra\u00DFe");
	EXPECT_EQ(wide.findNext(0, u"STRA\u00DFE"), -1);
	EXPECT_EQ(wide.findNext(1, u"STRA\u00DFE", -1, 1), 15);
	EXPECT_EQ(wide.findPrev(-1, u"stra", -1, 1), 15);
	EXPECT_EQ(wide.findNext(0, "SSE"), 11);

	// A view ends at its length even though its text goes on.
	ConstString view(text, 0, 4);
	EXPECT_EQ(view.findNext(0, "ab", -1, 0), 0);
	EXPECT_EQ(view.findNext(1, "ab", -1, 0), -1);
}

TEST_F(StringCompareTest, CharacterSearchAndCounting)
{
	ConstString text("xxxAxxxxxA"); // length 10
	EXPECT_EQ(text.findNextChar8(0, 'A', 0, 2), -1); // positions 0, 1 and 2 only
	EXPECT_EQ(text.findNextChar8(0, 'A', 0, 3), 3);
	EXPECT_EQ(text.findNextChar8(4, 'A'), 9);
	EXPECT_EQ(text.findNextChar8(0, 'a'), -1);
	EXPECT_EQ(text.findNextChar8(0, 'a', 1), 3);
	EXPECT_EQ(text.findPrevChar8(-1, 0), 10); // the terminator's position first
	EXPECT_EQ(text.findPrevChar8(-1, 'A'), 9);
	EXPECT_EQ(text.findPrevChar8(8, 'A'), 3);
	EXPECT_EQ(text.findPrevChar8(50, 'x'), 8);
	EXPECT_EQ(ConstString("").findPrevChar8(-1, 0), -1);

	EXPECT_EQ(text.countOccurrences8('A'), 2);
	EXPECT_EQ(text.countOccurrences8('a', 0, 1), 2);
	EXPECT_EQ(text.countOccurrences8('A', 4), 1);
	EXPECT_EQ(text.countOccurrences8('q'), 0);

	ConstString wide(u"\u00E4b\u00C4b");
	EXPECT_EQ(wide.findNextChar8(0, '\x8A'), 0);         // Mac Roman a-umlaut converted
	EXPECT_EQ(wide.findNextChar16(1, u'\u00E4', 1), 2);
	EXPECT_EQ(wide.findPrevChar16(-1, u'b'), 3);
	EXPECT_EQ(wide.countOccurrences16(u'\u00E4', 0, 1), 2);
	EXPECT_EQ(wide.countOccurrences8(0), -1);             // no 8-bit zero in UTF-16 text
	EXPECT_EQ(ConstString("abc").countOccurrences16(u'\u4E00'), -1); // not one byte in Mac Roman
	EXPECT_EQ(ConstString("a\x8A").findNextChar16(0, u'\u00E4'), 1);
}

TEST_F(StringCompareTest, FirstDifferenceAndSingleCharacterTests)
{
	EXPECT_EQ(ConstString("abc").getFirstDifferent("abc"), -1);
	EXPECT_EQ(ConstString("abcdef").getFirstDifferent("abc"), 3);
	EXPECT_EQ(ConstString("abc").getFirstDifferent("abcdef"), 3);
	EXPECT_EQ(ConstString("abX").getFirstDifferent("abc"), 2);
	EXPECT_EQ(ConstString("ABC").getFirstDifferent("abc", 1), -1);
	EXPECT_EQ(ConstString(u"\u00C4x").getFirstDifferent(u"\u00E4y", 1), 1);
	EXPECT_EQ(ConstString("").getFirstDifferent(""), -1);
	EXPECT_EQ(ConstString("").getFirstDifferent("a"), 0);

	ConstString text("ab");
	EXPECT_TRUE(text.testChar8(1, 'b'));
	EXPECT_FALSE(text.testChar8(1, 'a'));
	EXPECT_TRUE(text.testChar8(2, 0)); // at the end only a zero matches
	EXPECT_FALSE(text.testChar8(5, 'b'));
	EXPECT_TRUE(text.testChar16(0, u'a'));
	EXPECT_FALSE(text.testChar16(0, u'\u4E00'));
	ConstString wide(u"\u00E4");
	EXPECT_TRUE(wide.testChar8(0, '\x8A'));
	EXPECT_FALSE(wide.testChar8(0, 0));
	EXPECT_TRUE(wide.testChar16(0, u'\u00E4'));
}

TEST_F(StringCompareTest, HashesTakeBytesSignedAndUnitsUnsigned)
{
	EXPECT_EQ(ConstString::hashString8("AB", 50), 26u);
	EXPECT_EQ(ConstString::hashString16(u"AB", 50), 26u);
	// -23 wraps to 4294967273 before the remainder; an unsigned byte would give 233.
	EXPECT_EQ(ConstString::hashString8("\xE9", 1000), 273u);
	EXPECT_EQ(ConstString::hashString16(u"\u00E9", 1000), 233u);
	EXPECT_EQ(ConstString::hashString8(nullptr, 50), 0u);
	EXPECT_EQ(ConstString::hashString8("AB", 0), 0u); // no bucket to answer, no division by zero
	EXPECT_EQ(ConstString::hashString8("", 7), 0u);
}

TEST_F(StringCompareTest, CharacterClassesFollowTheCTableAndUnicode)
{
	struct WideCase
	{
		char16 c;
		bool space, alpha, alnum, digit, upper, lower;
	};
	const WideCase wideCases[] = {
		{u' ', true, false, false, false, true, true},
		{u'\t', false, false, false, false, true, true}, // the UTF-16 space list has no controls
		{u'\u00A0', true, false, false, false, true, true},
		{u'\u2003', true, false, false, false, true, true},
		{u'\u200C', false, false, false, false, true, true},
		{u'\u3000', true, false, false, false, true, true},
		{u'7', false, false, true, true, true, true},
		{u'\u0663', false, false, true, false, true, true}, // an Arabic-Indic digit is no digit here
		{u'a', false, true, true, false, false, true},
		{u'A', false, true, true, false, true, false},
		{u'\u00E9', false, true, true, false, false, true},
		{u'\u00C9', false, true, true, false, true, false},
		{u'\u00DF', false, true, true, false, true, true}, // upper case is two units
	};
	for (const WideCase& c : wideCases)
	{
		SCOPED_TRACE(static_cast<int>(c.c));
		EXPECT_EQ(ConstString::isCharSpace(c.c), c.space);
		EXPECT_EQ(ConstString::isCharAlpha(c.c), c.alpha);
		EXPECT_EQ(ConstString::isCharAlphaNum(c.c), c.alnum);
		EXPECT_EQ(ConstString::isCharDigit(c.c), c.digit);
		EXPECT_EQ(ConstString::isCharUpper(c.c), c.upper);
		EXPECT_EQ(ConstString::isCharLower(c.c), c.lower);
	}
	EXPECT_EQ(ConstString::toUpper16(u'\u00E9'), u'\u00C9');
	EXPECT_EQ(ConstString::toLower16(u'\u0130'), u'\u0130'); // lower case is two units
	EXPECT_EQ(ConstString::toUpper16(u'\u00DF'), u'\u00DF');
	EXPECT_TRUE(ConstString::isCharAscii(u'\x7F'));
	EXPECT_FALSE(ConstString::isCharAscii(u'\x80'));

	EXPECT_TRUE(ConstString::isCharSpace8('\t'));
	EXPECT_TRUE(ConstString::isCharSpace8('\n'));
	EXPECT_FALSE(ConstString::isCharSpace8('\xA0'));
	EXPECT_TRUE(ConstString::isCharAlpha8('q'));
	EXPECT_FALSE(ConstString::isCharAlpha8('\xE9'));
	EXPECT_TRUE(ConstString::isCharAlphaNum8('5'));
	EXPECT_FALSE(ConstString::isCharDigit8('\xB9'));
	EXPECT_TRUE(ConstString::isCharDigit8('0'));
	EXPECT_FALSE(ConstString::isCharAscii8('\x80'));
	EXPECT_FALSE(ConstString::isCharUpper8('a'));
	EXPECT_TRUE(ConstString::isCharUpper8('A'));
	EXPECT_TRUE(ConstString::isCharUpper8('1'));
	EXPECT_FALSE(ConstString::isCharLower8('Z'));
	EXPECT_TRUE(ConstString::isCharLower8('\xE9'));
	EXPECT_EQ(ConstString::toUpper8('a'), 'A');
	EXPECT_EQ(ConstString::toUpper8('\xE9'), '\xE9');
	EXPECT_EQ(ConstString::toLower8('Q'), 'q');

	EXPECT_TRUE(ConstString("a7").isDigit(1));
	EXPECT_FALSE(ConstString("a7").isDigit(0));
	EXPECT_FALSE(ConstString("a7").isDigit(2));
	EXPECT_TRUE(ConstString(u"7").isDigit(0));
	EXPECT_TRUE(ConstString("").isAsciiString());
	EXPECT_TRUE(ConstString(u"abc").isAsciiString());
	EXPECT_FALSE(ConstString(u"ab\u00E9").isAsciiString());
	EXPECT_FALSE(ConstString("ab\xE9").isAsciiString());
}
