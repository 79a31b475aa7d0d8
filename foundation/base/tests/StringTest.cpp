// The owning string: width changes on demand, growth, assignment, appending and copying out.
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Morvellan;

namespace {

std::u16string wide(const String& s)
{
	return std::u16string(s.wideText());
}

std::string raw8(const String& s)
{
	EXPECT_FALSE(s.isWide());
	return std::string(static_cast<const char*>(s.rawText()), static_cast<std::size_t>(s.length()));
}

class StringTest : public ::testing::Test
{
protected:
	void SetUp() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
	void TearDown() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
};

} // namespace

TEST_F(StringTest, ViewsMeasureAndSliceTheirText)
{
	ConstString none;
	EXPECT_EQ(none.rawText(), nullptr);
	EXPECT_STREQ(none.narrowText(), "");
	EXPECT_EQ(ConstString(static_cast<const char8*>(nullptr)).length(), 0);

	ConstString hello("hello world");
	ConstString tail(hello, 6);
	EXPECT_EQ(tail.length(), 5);
	EXPECT_EQ(tail.getChar8(0), 'w');
	EXPECT_EQ(ConstString(hello, -3, 2).getChar8(0), 'h');
	EXPECT_EQ(tail.getChar16(0), 0); // other width
	EXPECT_EQ(tail.getChar8(5), 0);

	ConstString w(u"ab");
	EXPECT_TRUE(w.isWide());
	EXPECT_STREQ(w.narrowText(), ""); // a view never converts
	EXPECT_EQ(w.getChar16(1), u'b');
}

TEST_F(StringTest, DefaultStringIsEmptyUtf16AndStaysSoWhenReadNarrow)
{
	String s;
	EXPECT_TRUE(s.isWide());
	EXPECT_TRUE(s.isEmpty());
	EXPECT_STREQ(s.narrowText(), "");
	EXPECT_TRUE(s.isWide());
	EXPECT_EQ(s.rawText(), nullptr);
}

TEST_F(StringTest, ReadingTheOtherWidthConvertsInPlace)
{
	String s("abc");
	EXPECT_FALSE(s.isWide());
	EXPECT_EQ(wide(s), u"abc");
	EXPECT_TRUE(s.isWide());
	EXPECT_EQ(s.length(), 3);
	EXPECT_STREQ(s.narrowText(), "abc");
	EXPECT_FALSE(s.isWide());
	EXPECT_EQ(s.getChar16(2), u'c');
	EXPECT_TRUE(s.isWide());
	EXPECT_EQ(s.getChar8(0), 'a');
	EXPECT_FALSE(s.isWide());

	String roman("\x8e");
	EXPECT_EQ(wide(roman), u"\u00e9");
}

// Reading 8-bit text must not destroy characters the default code page lacks.
TEST_F(StringTest, LossyNarrowReadKeepsTheUtf16TextAndHandsOutACopy)
{
	String s(u"\u65e5\u00e9");
	EXPECT_STREQ(s.narrowText(), "?\x8e");
	EXPECT_TRUE(s.isWide());
	EXPECT_EQ(wide(s), u"\u65e5\u00e9");
	EXPECT_EQ(s.getChar8(1), '\x8e');
	EXPECT_EQ(s.getChar8(2), 0);

	s.appendWide(u"!");
	EXPECT_STREQ(s.narrowText(), "?\x8e!"); // a new copy after the change
	EXPECT_EQ(wide(s), u"\u65e5\u00e9!");

	// Appending the copy to its own string stays sound even though the append replaces the copy.
	s.append8(s.narrowText());
	EXPECT_EQ(wide(s), u"\u65e5\u00e9!?\u00e9!");

	// With a default page that holds the characters, the string changes width for good.
	TextEncoding::setDefaultEncoding(kTextEncodingShiftJIS_X0213);
	String j(u"\u65e5\u672c");
	EXPECT_STREQ(j.narrowText(), "\x93\xfa\x96\x7b");
	EXPECT_FALSE(j.isWide());
	EXPECT_EQ(j.length(), 4);
}

TEST_F(StringTest, ConstructionFollowsCountAndTerminationRules)
{
	EXPECT_EQ(raw8(String("abcdef", 3)), "abc");
	EXPECT_EQ(raw8(String("ab", 5)), "ab");
	EXPECT_EQ(raw8(String("a\0c", 3, false)), std::string("a\0c", 3));
	EXPECT_TRUE(String("abc", -1, false).isEmpty());
	String null8(static_cast<const char8*>(nullptr));
	EXPECT_FALSE(null8.isWide());
	EXPECT_TRUE(null8.isEmpty());
	String null16(static_cast<const char16*>(nullptr));
	EXPECT_TRUE(null16.isWide());
	EXPECT_EQ(wide(String(u"xyz", 2)), u"xy");

	String copy(ConstString("hello"), 4);
	EXPECT_EQ(raw8(copy), "hell");
	String emptyNarrow((ConstString("")));
	EXPECT_FALSE(emptyNarrow.isWide());
}

TEST_F(StringTest, CodePageConstructorMakesUtf16OrKeepsTheBytes)
{
	String j("\x82\xa0\x82\xa2", 932, -1, true);
	EXPECT_TRUE(j.isWide());
	EXPECT_EQ(wide(j), u"\u3042\u3044");

	String cut("\x82\xa0\x82\xa2", 932, 2, false); // counted shorter than the text: copy, then convert
	EXPECT_EQ(wide(cut), u"\u3042");

	String bad("\xc3", 65001, -1, true);
	EXPECT_FALSE(bad.isWide());
	EXPECT_TRUE(bad.isEmpty());
	String badCopy("ab\xc3x", 65001, 3, false);
	EXPECT_EQ(raw8(badCopy), "ab\xc3");

	String empty("", 65001, -1, true);
	EXPECT_TRUE(empty.isEmpty());
}

TEST_F(StringTest, AssignCopiesCountedTextAndUpdateLengthStopsAtZero)
{
	String s(u"wide");
	s.assign8("a\0z", 3, false);
	EXPECT_EQ(s.length(), 3);
	EXPECT_FALSE(s.isWide());
	s.updateLength();
	EXPECT_EQ(s.length(), 1);

	s.assign8("abc", -1, false); // negative count without termination: unchanged
	EXPECT_EQ(s.length(), 1);
	s.assignWide(u"\u00e9x", 1);
	EXPECT_EQ(wide(s), u"\u00e9");
	s.assignChars8('-', 3);
	EXPECT_EQ(raw8(s), "---");
	s.assignChars(u'\u2022', 2);
	EXPECT_EQ(wide(s), u"\u2022\u2022");
	s.assignChars(u'x', 0);
	EXPECT_TRUE(s.isEmpty());

	String other("text");
	s.assign(other, 2);
	EXPECT_EQ(raw8(s), "te");
	s.assign(ConstString(s, 1)); // a view into the own buffer
	EXPECT_EQ(raw8(s), "e");
	String self("self");
	self.assign(self);
	EXPECT_EQ(raw8(self), "self");
}

TEST_F(StringTest, OwnershipMovesWithTakePassAndSwap)
{
	String a("alpha");
	String b(std::move(a));
	EXPECT_EQ(a.rawText(), nullptr);
	EXPECT_EQ(a.length(), 0);
	EXPECT_FALSE(a.isWide()); // width flag left as it was
	EXPECT_EQ(raw8(b), "alpha");

	void* buffer = b.pass();
	EXPECT_TRUE(b.isEmpty());
	String c;
	c.take(buffer, false);
	EXPECT_EQ(raw8(c), "alpha");

	String d(u"\u00e9");
	c.swap(d);
	EXPECT_EQ(wide(c), u"\u00e9");
	EXPECT_EQ(raw8(d), "alpha");
	c.take(d);
	EXPECT_EQ(raw8(c), "alpha");
	EXPECT_EQ(d.rawText(), nullptr);

	String e(c);
	e = c;
	FString f("f");
	FString g(f);
	EXPECT_EQ(raw8(g), "f");
}

TEST_F(StringTest, AppendingConvertsTheNarrowerSide)
{
	String s(u"x");
	s.append8("\x8e" "yz", 2);
	EXPECT_EQ(wide(s), u"x\u00e9y");
	s.appendWide(u"12345", 2);
	EXPECT_EQ(wide(s), u"x\u00e9y12");

	String n("ab");
	n.append8("cdef", 1);
	EXPECT_EQ(raw8(n), "abc");
	n.appendWide(u"\u65e5");
	EXPECT_EQ(wide(n), u"abc\u65e5");

	String e;
	e.append8("narrow");
	EXPECT_FALSE(e.isWide());

	ConstString view("hello world", 5);
	String v("> ");
	v.append(view);
	EXPECT_EQ(raw8(v), "> hello");
}

TEST_F(StringTest, AppendingTheOwnTextChangesNothing)
{
	String s(u"abc");
	s.appendWide(s.wideText());
	EXPECT_EQ(wide(s), u"abc");
	String n("abc");
	n.append8(n.narrowText());
	EXPECT_EQ(raw8(n), "abc");
	n.append8(n.narrowText() + 1); // a tail of the own text is copied before the buffer moves
	EXPECT_EQ(raw8(n), "abcbc");
}

TEST_F(StringTest, AppendCharRepeatsOrRefuses)
{
	struct Case
	{
		char8 c;
		int32 n;
		std::string expected;
	} cases[] = {{'z', 0, "a"}, {'z', -2, "a"}, {'z', 1, "az"}, {'z', 3, "azzz"}, {'\0', 1, "a"}};
	for (const auto& c : cases)
	{
		String s("a");
		s.appendChar8(c.c, c.n);
		EXPECT_EQ(raw8(s), c.expected) << c.n;
	}
	String w(u"a");
	w.appendChar8('\xa5', 2);
	EXPECT_EQ(wide(w), u"a\u2022\u2022");
	String n("a");
	n.appendChar16(u'\u65e5', 2);
	EXPECT_EQ(wide(n), u"a\u65e5\u65e5");
}

TEST_F(StringTest, SetCharAtGrowsWithBlanksAndCutsAtZero)
{
	String s("ab");
	EXPECT_TRUE(s.setCharAt8(5, 'x'));
	EXPECT_EQ(raw8(s), "ab   x");
	EXPECT_TRUE(s.setCharAt8(1, '\0'));
	EXPECT_EQ(raw8(s), "a");
	EXPECT_TRUE(s.setCharAt8(1, '\0')); // at the end: nothing to do
	EXPECT_TRUE(s.setCharAt8(3, '\0'));
	EXPECT_EQ(raw8(s), "a  ");

	EXPECT_TRUE(s.setCharAt(0, u'\u2022'));
	EXPECT_EQ(raw8(s), "\xa5  ");
	EXPECT_TRUE(s.setCharAt(1, u'\u65e5')); // a lacking character is one byte: '?'
	EXPECT_EQ(raw8(s), "\xa5? ");
	EXPECT_FALSE(s.setCharAt(1, u'\0'));
	EXPECT_EQ(s.length(), 3);
	TextEncoding::setDefaultEncoding(kTextEncodingShiftJIS_X0213);
	EXPECT_FALSE(s.setCharAt(1, u'\u65e5')); // two bytes do not fit one character
	TextEncoding::setDefaultEncoding(kTextEncodingMacRoman);

	String w(u"ab");
	EXPECT_TRUE(w.setCharAt8(0, '\x8e'));
	EXPECT_TRUE(w.setCharAt(1, u'\0'));
	EXPECT_EQ(wide(w), u"\u00e9");

	String none;
	EXPECT_FALSE(none.setCharAt8(0, 'x'));
	EXPECT_FALSE(s.setCharAt8(-1, 'x'));
}

TEST_F(StringTest, ResizeKeepsTheLengthFieldAndFillsBlanks)
{
	String s("a");
	ASSERT_TRUE(s.resize(4, false, true));
	EXPECT_EQ(s.length(), 1);
	EXPECT_EQ(std::memcmp(s.rawText(), "a   ", 5), 0);
	ASSERT_TRUE(s.resize(0, true));
	EXPECT_EQ(s.rawText(), nullptr);
	EXPECT_TRUE(s.isWide());
	EXPECT_FALSE(s.resize(ConstString::kMaxLength + 1, false));
}

TEST_F(StringTest, ExtractAndCopyOutInEitherWidth)
{
	String s("hello");
	String part;
	EXPECT_TRUE(s.extract(part, 1, 3));
	EXPECT_EQ(raw8(part), "ell");
	EXPECT_TRUE(s.extract(part, 3, 99));
	EXPECT_EQ(raw8(part), "lo");
	EXPECT_FALSE(s.extract(part, 5));
	EXPECT_EQ(raw8(part), "lo");
	EXPECT_TRUE(s.extract(s, 2)); // into itself
	EXPECT_EQ(raw8(s), "llo");

	char8 buf8[8] = "xxxxxxx";
	String w(u"\u00e9t\u65e5");
	EXPECT_EQ(w.copyTo8(buf8, 1), 2);
	EXPECT_STREQ(buf8, "t?");
	EXPECT_TRUE(w.isWide());
	EXPECT_EQ(w.copyTo8(buf8, 3), 0);
	EXPECT_STREQ(buf8, "");
	EXPECT_EQ(w.copyTo8(nullptr), 0);

	char16 buf16[8];
	String n("\x8e" "ab");
	EXPECT_EQ(n.copyTo16(buf16, 0, 2), 2);
	EXPECT_EQ(std::u16string(buf16), u"\u00e9a");
	EXPECT_FALSE(n.isWide());
	String bad("\x81");
	EXPECT_EQ(bad.copyTo16(buf16), 1); // Mac Roman reads every byte
}

TEST_F(StringTest, LengthByteTextCapsAt255)
{
	uint8 buffer[256];
	String longText;
	longText.assignChars8('q', 300);
	longText.toLengthByteText(buffer);
	EXPECT_EQ(buffer[0], 255);
	EXPECT_EQ(buffer[255], 'q');

	String w(u"\u00e9\u65e5");
	w.toLengthByteText(buffer);
	EXPECT_EQ(buffer[0], 2);
	EXPECT_EQ(buffer[1], 0x8e);
	EXPECT_EQ(buffer[2], '?');
	EXPECT_TRUE(w.isWide());

	String back;
	back.fromLengthByteText(buffer);
	EXPECT_EQ(raw8(back), "\x8e?");
	String().toLengthByteText(buffer);
	EXPECT_EQ(buffer[0], 0);
}

TEST_F(StringTest, CountedAppendsReadNoFurtherThanTheirCountAndMayTakeTheirOwnText)
{
	// No terminator behind the units: a counted append must not measure past them.
	const char16 unterminated[4] = {u'w', u'x', u'y', u'z'};
	String s(u"ab");
	for (int i = 0; i < 100; ++i)
		s.appendWide(unterminated, 4);
	ASSERT_EQ(s.length(), 402);
	EXPECT_EQ(s.wideText()[402], 0);
	EXPECT_EQ(s.getChar16(401), u'z');
	// A piece of the string's own text, appended while the buffer has room and while it must grow.
	String t(u"abcdef");
	for (int i = 0; i < 20; ++i)
		t.appendWide(t.wideText() + 2, 3);
	EXPECT_EQ(t.length(), 66);
	EXPECT_EQ(ConstString(t, 6, 6).compare(ConstString(u"cdecde"), 0), 0);
	// An exact-size change after appends leaves a correct terminated text.
	t.remove(3);
	EXPECT_EQ(t.compare(ConstString(u"abc"), 0), 0);
	EXPECT_EQ(t.wideText()[3], 0);
}
