// Editing strings in place: insertion, replacement, removal, character sets, groups and case.
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;

namespace {

std::string narrow(const String& s)
{
	EXPECT_FALSE(s.isWide());
	return std::string(static_cast<const char*>(s.rawText() ? s.rawText() : ""), static_cast<std::size_t>(s.length()));
}

std::u16string wide(const String& s)
{
	EXPECT_TRUE(s.isWide());
	return std::u16string(static_cast<const char16*>(s.rawText() ? s.rawText() : u""), static_cast<std::size_t>(s.length()));
}

class StringEditingTest : public ::testing::Test
{
protected:
	void SetUp() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
	void TearDown() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
};

} // namespace

TEST_F(StringEditingTest, InsertionAtAnyIndexUpToTheLength)
{
	String s("abc");
	s.insertAt8(3, "de");
	EXPECT_EQ(narrow(s), "abcde");
	s.insertAt8(6, "X"); // beyond the length
	EXPECT_EQ(narrow(s), "abcde");
	s.insertAt8(1, "XYZ", 2);
	EXPECT_EQ(narrow(s), "aXYbcde");
	s.insertAt8(0, "");
	EXPECT_EQ(narrow(s), "aXYbcde");

	s.insertAt(0, u"\u00E4"); // an 8-bit string turns UTF-16 for UTF-16 text
	EXPECT_EQ(wide(s), u"\u00E4aXYbcde");
	s.insertAt8(1, "\x8A");  // 8-bit text is converted for a UTF-16 string
	EXPECT_EQ(wide(s), u"\u00E4\u00E4aXYbcde");
	s.insertAt(-1, u"x");
	EXPECT_EQ(s.length(), 9);

	String self("ab");
	self.insertAt8(1, self.narrowText()); // its own text, which the insertion moves
	EXPECT_EQ(narrow(self), "aabb");

	String empty;
	empty.insertAt(0, ConstString("hello world", 5));
	EXPECT_EQ(wide(empty), u"hello");
}

TEST_F(StringEditingTest, RangeReplacementNeverInserts)
{
	String s("abcde");
	s.replaceRange(0, 0, "XY");
	EXPECT_EQ(narrow(s), "abcde");
	s.replaceRange(5, 2, "XY"); // empty rest
	EXPECT_EQ(narrow(s), "abcde");
	s.replaceRange(2, -1, "XY");
	EXPECT_EQ(narrow(s), "abXY");
	s.replaceRange(1, 1, "12345", 3);
	EXPECT_EQ(narrow(s), "a123XY");
	s.replaceRange(1, 3, "");
	EXPECT_EQ(narrow(s), "aXY");
	s.replaceRange(1, 99, ConstString(u"\u00E9!"));
	EXPECT_EQ(wide(s), u"a\u00E9!");

	String w(u"abcde");
	w.replaceRange(1, 2, "");        // an empty 8-bit text removes the range of a UTF-16 string
	EXPECT_EQ(wide(w), u"ade");
	w.replaceRange(0, 1, "\x8A\x8A"); // converted first
	EXPECT_EQ(wide(w), u"\u00E4\u00E4de");
	w.replaceRangeWide(2, 5, u"Z");
	EXPECT_EQ(wide(w), u"\u00E4\u00E4Z");
	w.replaceRangeWide(0, 1, nullptr);
	EXPECT_EQ(wide(w), u"\u00E4\u00E4Z");

	// The grown text stays terminated and usable after a shrinking replacement.
	String t("0123456789");
	t.replaceRange(0, 8, "x");
	EXPECT_EQ(narrow(t), "x89");
	t.append8("!");
	EXPECT_STREQ(t.narrowText(), "x89!");
}

TEST_F(StringEditingTest, RemovalCutsOrClosesTheGap)
{
	String s("abcdef");
	s.remove(1, 2);
	EXPECT_EQ(narrow(s), "adef");
	s.remove(2, 10); // past the end: cut at the index
	EXPECT_EQ(narrow(s), "ad");
	s.remove(2, 1);  // index at the end
	s.remove(0, 0);
	EXPECT_EQ(narrow(s), "ad");
	s.remove(0);
	EXPECT_TRUE(s.isEmpty());

	String w(u"one two one three one");
	EXPECT_TRUE(w.removeSubString(ConstString(u"one "), true));
	EXPECT_EQ(wide(w), u"two three one");
	EXPECT_TRUE(w.removeSubString(ConstString(u" "), false));
	EXPECT_EQ(wide(w), u"twothree one");
	EXPECT_FALSE(w.removeSubString(ConstString(u"four"), true));

	String self("xyxy");
	EXPECT_TRUE(self.removeSubString(ConstString(self, 0, 2), true)); // a view of itself
	EXPECT_TRUE(self.isEmpty());
}

TEST_F(StringEditingTest, ReplaceResumesBehindEachReplacement)
{
	String s("aaaa");
	EXPECT_EQ(s.replace("aa", "a", true), 2);
	EXPECT_EQ(narrow(s), "aa");

	String once("aaaa");
	EXPECT_EQ(once.replace("aa", "a", false), 1);
	EXPECT_EQ(narrow(once), "aaa");

	String grow("a.b.c");
	EXPECT_EQ(grow.replace(".", "..", true), 2); // the replacement is not searched again
	EXPECT_EQ(narrow(grow), "a..b..c");

	String caseless("Tick TICK tick");
	EXPECT_EQ(caseless.replace("tick", "tock", true, 1), 3);
	EXPECT_EQ(narrow(caseless), "tock tock tock");
	EXPECT_EQ(caseless.replace("tock ", "", true), 2);
	EXPECT_EQ(narrow(caseless), "tock");
	EXPECT_EQ(caseless.replace(nullptr, "x"), 0);
	EXPECT_EQ(caseless.replace("", "x"), 0);

	String w(u"\u00E4-\u00E4-");
	EXPECT_EQ(w.replaceWide(u"\u00E4", u"ae", true), 2);
	EXPECT_EQ(wide(w), u"ae-ae-");
	EXPECT_EQ(w.replace("-", "", true), 2);
	EXPECT_EQ(wide(w), u"aeae");
}

TEST_F(StringEditingTest, CharacterSetsAreReplacedOrRemoved)
{
	String s("a,b;c");
	EXPECT_TRUE(s.replaceChars8(",;", 0));
	EXPECT_EQ(narrow(s), "a b c");
	EXPECT_FALSE(s.replaceChars8("xyz", '_'));
	EXPECT_FALSE(s.replaceChars(u",;", u'_')); // two characters for an 8-bit string: refused
	EXPECT_TRUE(s.replaceChars(u" ", u'_'));
	EXPECT_EQ(narrow(s), "a_b_c");
	EXPECT_FALSE(s.replaceChars(u"_", u'\u4E00')); // no one-byte form
	EXPECT_EQ(narrow(s), "a_b_c");

	String w(u"a,b;c");
	EXPECT_FALSE(w.replaceChars8(",", 0)); // a zero has no UTF-16 form: refused
	EXPECT_EQ(wide(w), u"a,b;c");
	EXPECT_TRUE(w.replaceChars8(",;", '\x8A'));
	EXPECT_EQ(wide(w), u"a\u00E4b\u00E4c");
	EXPECT_TRUE(w.replaceChars(u"\u00E4", 0));
	EXPECT_EQ(wide(w), u"a b c");
	EXPECT_FALSE(String().replaceChars(u"a", u'b'));

	String r("a1b2c3");
	EXPECT_TRUE(r.removeChars8("123"));
	EXPECT_EQ(narrow(r), "abc");
	EXPECT_TRUE(r.removeChars16(u"b\u4E00")); // the character Mac Roman lacks cannot match
	EXPECT_EQ(narrow(r), "ac");
	String q("a?c");
	EXPECT_TRUE(q.removeChars16(u"\u4E00")); // and never stands for '?'
	EXPECT_EQ(narrow(q), "a?c");

	String rw(u"x\u00E4y\u00E4");
	EXPECT_TRUE(rw.removeChars8("\x8A"));
	EXPECT_EQ(wide(rw), u"xy");
	EXPECT_TRUE(rw.removeChars16(nullptr));
	EXPECT_EQ(wide(rw), u"xy");
}

TEST_F(StringEditingTest, TrimAndGroupRemoval)
{
	String blanks("  \t ");
	EXPECT_TRUE(blanks.trim(0));
	EXPECT_TRUE(blanks.isEmpty());

	String plain("ab c");
	EXPECT_FALSE(plain.trim(0));
	EXPECT_EQ(narrow(plain), "ab c");

	String padded(" \nab c\t ");
	EXPECT_TRUE(padded.trim(0));
	EXPECT_EQ(narrow(padded), "ab c");

	String marks("--ab1--");
	EXPECT_TRUE(marks.trim(1));
	EXPECT_EQ(narrow(marks), "ab1");
	EXPECT_TRUE(marks.trim(2));
	EXPECT_EQ(narrow(marks), "ab");
	EXPECT_FALSE(marks.trim(3)); // no such group

	String w(u"\u3000\u00A0 t\u00E9te \u3000");
	EXPECT_TRUE(w.trim(0));
	EXPECT_EQ(wide(w), u"t\u00E9te");
	String wideMarks(u"\u00BF\u00E9!");
	EXPECT_TRUE(wideMarks.trim(2));
	EXPECT_EQ(wide(wideMarks), u"\u00E9");

	String mixed("a1b2");
	mixed.removeChars(2);
	EXPECT_EQ(narrow(mixed), "ab");
	String spaced(u"a b\u3000c");
	spaced.removeChars(0);
	EXPECT_EQ(wide(spaced), u"abc");
	String punct("a-1_b");
	punct.removeChars(1);
	EXPECT_EQ(narrow(punct), "a1b");
}

TEST_F(StringEditingTest, CaseMappingKeepsTheLength)
{
	String s("abc\xE9XYZ");
	s.toUpper();
	EXPECT_EQ(narrow(s), "ABC\xE9XYZ"); // bytes from 0x80 are left to the C locale
	s.toLower();
	EXPECT_EQ(narrow(s), "abc\xE9xyz");
	s.toUpperAt(1);
	s.toUpperAt(20);
	EXPECT_EQ(narrow(s), "aBc\xE9xyz");

	String w(u"stra\u00DFe \u00E9t\u00E9");
	w.toUpper(); // the sharp s would become two letters: it keeps its case instead
	EXPECT_EQ(wide(w), u"STRA\u00DFE \u00C9T\u00C9");
	w.toLower();
	EXPECT_EQ(wide(w), u"stra\u00DFe \u00E9t\u00E9");
	String greek(u"\u039F\u0394\u039F\u03A3");
	greek.toLower(); // whole-text mapping: the final sigma
	EXPECT_EQ(wide(greek), u"\u03BF\u03B4\u03BF\u03C2");
	greek.toUpperAt(3);
	EXPECT_EQ(wide(greek), u"\u03BF\u03B4\u03BF\u03A3");
}

TEST_F(StringEditingTest, EditsRefreshTheEightBitReadingOfUtf16Text)
{
	// Text Mac Roman lacks is read through a separate 8-bit copy; an edit must not leave it stale.
	String s(u"ab\u4E00");
	EXPECT_STREQ(s.narrowText(), "ab?");
	s.toUpper();
	EXPECT_STREQ(s.narrowText(), "AB?");
	s.replaceChars(u"A", u'x');
	EXPECT_STREQ(s.narrowText(), "xB?");
	s.insertAt(0, u"-");
	EXPECT_STREQ(s.narrowText(), "-xB?");
	s.replaceRangeWide(0, 1, u"++");
	EXPECT_STREQ(s.narrowText(), "++xB?");
	s.remove(0, 2);
	EXPECT_STREQ(s.narrowText(), "xB?");
	s.removeChars16(u"B");
	EXPECT_STREQ(s.narrowText(), "x?");
	EXPECT_TRUE(s.isWide());
}
