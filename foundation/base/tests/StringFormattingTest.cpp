// Formatted text, number texts and number parsing, trailing numbers, variants and attribute sets.
#include "foundation/base/objects/IAttributes.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/IString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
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

std::u16string ascii16(const std::string& text)
{
	return std::u16string(text.begin(), text.end());
}

class StringFormattingTest : public ::testing::Test
{
protected:
	void SetUp() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
	void TearDown() override { TextEncoding::setDefaultEncoding(kTextEncodingMacRoman); }
};

// A text object that answers IString, counting its references.
class TextObject : public IString
{
public:
	explicit TextObject(const char16* text) : value(text) {}
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IString::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IString*>(this);
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override { return --references; }
	void setText8(const char8*) override {}
	void setText16(const char16*) override {}
	const char8* getText8() override { return ""; }
	const char16* getText16() override { return value.c_str(); }
	void take(void*, bool) override {}
	bool isWideString() const override { return true; }

	uint32 references = 1;
	std::u16string value;
};

// An attribute set that keeps 8-bit texts and integers and hands out owned copies of its texts,
// as a set that converts its values would.
class AttributeSet : public IAttributes
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult set(const char8* id, const FVariant& value) override
	{
		if (value.getType() & FVariant::kString8)
			texts[id] = value.getString8();
		else if (value.getType() & FVariant::kString16)
			texts[id] = narrow(String(value.getString16()));
		else
			return resultFalse;
		return resultOk;
	}
	tresult get(const char8* id, FVariant& value) override
	{
		auto it = texts.find(id);
		if (it == texts.end())
			return resultFalse;
		value.setString8(strdup(it->second.c_str()));
		value.setOwner(true);
		return resultOk;
	}
	tresult queue(const char8*, const FVariant&) override { return resultFalse; }
	tresult setBinaryData(const char8*, void*, int32, bool) override { return resultFalse; }
	tresult unqueue(const char8*, FVariant&) override { return resultFalse; }
	int32 getQueueItemCount(const char8*) override { return 0; }
	tresult resetQueue(const char8*) override { return resultFalse; }
	tresult resetAllQueues() override { return resultOk; }
	tresult getBinaryData(const char8*, void*, int32) override { return resultFalse; }
	int32 getBinaryDataSize(const char8*) override { return 0; }

	static std::string narrow(const String& s) { return String(s).narrowText(); }
	std::map<std::string, std::string> texts;
};

} // namespace

TEST_F(StringFormattingTest, PrintFloatCutsOnlyTheZerosOfAFraction)
{
	const double inf = std::numeric_limits<double>::infinity();
	struct Case
	{
		double value;
		uint32 decimals;
		const char* expected;
	};
	const Case cases[] = {
		{1234.5678, 2, "1234.57"},
		{1.5, 6, "1.5"},
		{0.1, 6, "0.1"},
		{2.0, 6, "2"},
		{2.7, 0, "2"},
		{-2.7, 0, "-2"},
		{-0.25, 6, "-0.25"},
		{0.000123, 6, "0.000123"},
		{1e20, 2, "100000000000000000000"},
		{1e20, 0, "100000000000000000000"},      // no fraction: the zeros stay
		{1e-15, 6, "0"},                          // never an empty text
		{1e-300, 3, "0"},
		{123456789.123456789, 12, "123456789.12345679"}, // 16 minus the integer digits' magnitude
		{9223372036854775808.0, 0, "9223372036854775808"}, // 2^63 has no int64 form
		{-9223372036854775808.0, 0, "-9223372036854775808"},
		{inf, 2, "inf"},
		{-inf, 0, "-inf"},
		{std::nan(""), 3, "nan"},
	};
	for (const Case& c : cases)
	{
		String s;
		s.printFloat(c.value, c.decimals);
		EXPECT_EQ(wide(s), ascii16(c.expected)) << c.value << " with " << c.decimals;
		String s8("x");
		s8.printFloat(c.value, c.decimals);
		EXPECT_EQ(narrow(s8), c.expected);
	}
	// Huge precisions are cut with the text, not passed on as negative ints.
	String s("x");
	s.printFloat(0.5, 4000000000u);
	EXPECT_EQ(narrow(s), "0.5");
}

// A toolkit may switch the process to the user's locale; number texts must keep their point.
TEST_F(StringFormattingTest, NumbersUseAPointWhateverTheProcessLocale)
{
	// A private locale whose decimal point is a comma, made with the system's locale compiler.
	char folder[] = "/tmp/orv-locale-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	std::string root = folder;
	{
		std::ofstream source(root + "/comma");
		source << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n";
	}
	std::string command = "localedef -c -i " + root + "/comma -f UTF-8 " + root + "/xx_XX.UTF-8 >/dev/null 2>&1";
	[[maybe_unused]] int status = std::system(command.c_str()); // warns (status 1) about the categories left out
	setenv("LOCPATH", folder, 1);
	const char* active = std::setlocale(LC_NUMERIC, "xx_XX.UTF-8");
	char probe[16] = "";
	std::snprintf(probe, sizeof probe, "%.1f", 2.5);
	if (!active || std::string(probe) != "2,5")
	{
		std::setlocale(LC_NUMERIC, "C");
		unsetenv("LOCPATH");
		std::filesystem::remove_all(root);
		GTEST_SKIP() << "no locale compiler to make a comma locale";
	}

	String s("x");
	s.printFloat(1.25, 2);
	String f("x");
	f.printf("%.1f", 2.5);
	String w;
	w.printfWide(u"%.1f", 2.5);
	double value = 0;
	bool read = String("3.75").scanFloat(value);

	std::setlocale(LC_NUMERIC, "C");
	unsetenv("LOCPATH");
	std::filesystem::remove_all(root);
	EXPECT_EQ(narrow(s), "1.25");
	EXPECT_EQ(narrow(f), "2.5");
	EXPECT_EQ(wide(w), u"2.5");
	EXPECT_TRUE(read);
	EXPECT_EQ(value, 3.75);
}

TEST_F(StringFormattingTest, PrintfIsCutAt4094Characters)
{
	std::string longText(5000, 'x');
	String s;
	s.printf("%s!", longText.c_str());
	EXPECT_EQ(s.length(), 4094);
	EXPECT_EQ(narrow(s), longText.substr(0, 4094));

	s.printf("%d-%s", 42, "ok");
	EXPECT_EQ(narrow(s), "42-ok");

	std::u16string longWide(5000, u'y');
	String w;
	w.printfWide(u"%s!", longWide.c_str());
	EXPECT_EQ(w.length(), 4095);

	String n;
	n.printInt64(-9223372036854775807LL - 1);
	EXPECT_EQ(wide(n), u"-9223372036854775808");
	String n8("");
	n8.printInt64(42);
	EXPECT_EQ(narrow(n8), "42");
}

TEST_F(StringFormattingTest, WideFormatsTakeUtf16Texts)
{
	String s;
	s.printfWide(u"%s=%d, %S|%-4s|%4s|%.2s", u"name", -42, u"\u00E9t\u00E9", u"ab", u"cd", u"xyz");
	EXPECT_EQ(wide(s), u"name=-42, \u00E9t\u00E9|ab  |  cd|xy");
	s.printfWide(u"%5.2f %x %05u %C%c %% %lld %hhu %zu", 3.14159, 255u, 42u, 0x4E00, 'A', 1LL << 40, 257, std::size_t(7));
	EXPECT_EQ(wide(s), u" 3.14 ff 00042 \u4E00A % 1099511627776 1 7");
	s.printfWide(u"%*d|%-*d|%.*f", 4, 7, 3, 8, 1, 2.25);
	EXPECT_EQ(wide(s), u"   7|8  |2.2");
	s.printfWide(u"[%c%c%3C]", 'a', '\x8A', 0x00E9); // 8-bit characters are Mac Roman here
	EXPECT_EQ(wide(s), u"[a\u00E4  \u00E9]");
	s.printfWide(u"%s", static_cast<const char16*>(nullptr));
	EXPECT_EQ(wide(s), u"(null)");

	char16 buffer[16];
	EXPECT_EQ(String::snprintf16(buffer, u"[%s]", u"\u00C4"), 3);
	EXPECT_EQ(std::u16string(buffer), u"[\u00C4]");
	int written = 0;
	EXPECT_EQ(String::snprintf16(buffer, u"abc%n", &written), 0); // %n is never honoured
	EXPECT_EQ(buffer[0], 0);
	EXPECT_EQ(String::snprintf16(buffer, u"%1$d", 5), 0);
	EXPECT_EQ(String::snprintf16(buffer, nullptr), 0);
}

TEST_F(StringFormattingTest, ScansReadAtTheOffsetOrFurtherOn)
{
	int64 i64 = -1;
	EXPECT_TRUE(String("abc42").scanInt64(i64, 0, true));
	EXPECT_EQ(i64, 42);
	i64 = -1;
	EXPECT_FALSE(String("abc42").scanInt64(i64, 0, false));
	EXPECT_EQ(i64, -1); // untouched on failure
	EXPECT_TRUE(String("abc42").scanInt64(i64, 4, false));
	EXPECT_EQ(i64, 2);
	EXPECT_TRUE(String(u"x -17y").scanInt64(i64, 1, false));
	EXPECT_EQ(i64, -17);
	EXPECT_FALSE(String("123").scanInt64(i64, 3, true));
	EXPECT_FALSE(String().scanInt64(i64));
	EXPECT_FALSE(String("no digits").scanInt64(i64));

	int32 i32 = 0;
	EXPECT_TRUE(String("4294967297").scanInt32(i32));
	EXPECT_EQ(i32, 1);
	uint32 u32 = 0;
	EXPECT_TRUE(String("4294967298").scanUInt32(u32));
	EXPECT_EQ(u32, 2u);
	uint64 u64 = 0;
	EXPECT_TRUE(String(u"18446744073709551615").scanUInt64(u64));
	EXPECT_EQ(u64, 18446744073709551615ull);
	uint8 hex = 0;
	EXPECT_TRUE(String("1ff").scanHex(hex));
	EXPECT_EQ(hex, 0xFF);
	EXPECT_TRUE(String(u"id: 0x2A").scanHex(hex, 3));
	EXPECT_EQ(hex, 0x2A);

	double d = 0;
	EXPECT_TRUE(String("1,5").scanFloat(d));
	EXPECT_EQ(d, 1.5);
	EXPECT_TRUE(String("1,000.5").scanFloat(d));
	EXPECT_EQ(d, 1.0);
	EXPECT_TRUE(String(u"gain -3,25 dB").scanFloat(d));
	EXPECT_EQ(d, -3.25);
	EXPECT_TRUE(String("a,1 b 2,5").scanFloat(d, 3)); // the comma before the offset stays
	EXPECT_EQ(d, 2.5);
	EXPECT_TRUE(String("7,5").scanFloat(d, -4));
	EXPECT_EQ(d, 7.5);
	EXPECT_FALSE(String("7,5").scanFloat(d, 3));

	EXPECT_TRUE(String::scanInt64Text("v12", i64));
	EXPECT_EQ(i64, 12);
	EXPECT_FALSE(String::scanInt64Text("v12", i64, false));
	EXPECT_FALSE(String::scanInt64Text(nullptr, i64));
	EXPECT_TRUE(String::scanInt64Text16(u"\u00E9 99", i64));
	EXPECT_EQ(i64, 99);
	EXPECT_TRUE(String::scanUInt64Text16(u"5", u64));
	EXPECT_EQ(u64, 5u);
	EXPECT_TRUE(String::scanUInt64Text("7", u64));
	EXPECT_EQ(u64, 7u);
	EXPECT_TRUE(String::scanHexText("zz10", hex));
	EXPECT_EQ(hex, 0x10);
	EXPECT_TRUE(String::scanHexText16(u"ab", hex));
	EXPECT_EQ(hex, 0xAB);
	EXPECT_FALSE(String::scanHexText16(u"", hex));
}

TEST_F(StringFormattingTest, TrailingNumbers)
{
	String name("abc123");
	EXPECT_EQ(name.getTrailingNumberIndex(2), -1);
	EXPECT_EQ(name.getTrailingNumberIndex(3), 3);
	EXPECT_EQ(name.getTrailingNumberIndex(0), 3);
	EXPECT_EQ(name.getTrailingNumber(7), 123);
	EXPECT_EQ(String("abc").getTrailingNumberIndex(0), -1);
	EXPECT_EQ(String("abc").getTrailingNumber(7), 7);
	EXPECT_EQ(String().getTrailingNumber(-1), -1);
	EXPECT_EQ(String(u"Take 0042").getTrailingNumber(0), 42);

	struct Case
	{
		const char* before;
		uint32 width;
		char16 separator;
		int32 minNumber;
		bool onlyFormat;
		const char* after;
	};
	const Case cases[] = {
		{"Track", 1, u' ', 1, false, "Track 1"},
		{"Track 5", 1, u' ', 1, false, "Track 6"},
		{"Track5", 1, u' ', 1, false, "Track 6"},
		{"12", 1, u' ', 1, false, "13"},
		{"Take 9", 2, u' ', 1, false, "Take 10"},
		{"Take", 2, u' ', 1, false, "Take 01"},
		{"Track 5", 2, u' ', 1, true, "Track 05"},
		{"Take", 1, u' ', 5, false, "Take 5"},
		{"Take_3", 3, u'_', 1, false, "Take_004"},
		{"Take 3", 1, 0, 1, false, "Take 4"},
		{"", 2, u' ', 1, false, "01"},
		{"Mix 99999999999999999999", 1, u' ', 1, false, "Mix 9223372036854775807"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.before);
		String s8(c.before);
		EXPECT_TRUE(s8.incrementTrailingNumber(c.width, c.separator, c.minNumber, c.onlyFormat));
		String s16(c.before);
		s16.convertToWide();
		EXPECT_TRUE(s16.incrementTrailingNumber(c.width, c.separator, c.minNumber, c.onlyFormat));
		// The number is shown as an unsigned 32-bit value; an unreadably large one stays at its
		// largest value instead of wrapping.
		std::string expected = c.after;
		if (expected == "Mix 9223372036854775807")
			expected = "Mix 4294967295";
		EXPECT_EQ(narrow(s8), expected);
		EXPECT_EQ(wide(s16), ascii16(expected));
	}

	String unchanged("Take 9");
	EXPECT_FALSE(unchanged.incrementTrailingNumber(33, u' ', 1, false));
	EXPECT_EQ(narrow(unchanged), "Take 9");

	String accented(u"Prise\u00A09");
	EXPECT_TRUE(accented.incrementTrailingNumber(1, u'\u00A0', 1, false));
	EXPECT_EQ(wide(accented), u"Prise\u00A010");
}

TEST_F(StringFormattingTest, VariantsBecomeText)
{
	String s(u"old");
	EXPECT_FALSE(s.fromVariant(FVariant()));
	EXPECT_TRUE(s.isEmpty());

	EXPECT_TRUE(s.fromVariant(FVariant(2.5)));
	EXPECT_EQ(wide(s), u"2.5");
	EXPECT_TRUE(s.fromVariant(FVariant(int64(-12))));
	EXPECT_EQ(wide(s), u"-12");
	EXPECT_TRUE(s.fromVariant(FVariant("eight")));
	EXPECT_EQ(narrow(s), "eight");
	EXPECT_TRUE(s.fromVariant(FVariant(u"sixteen")));
	EXPECT_EQ(wide(s), u"sixteen");
	EXPECT_TRUE(s.fromVariant(FVariant(static_cast<const char8*>(nullptr))));
	EXPECT_TRUE(s.isEmpty());

	FVariant owned;
	owned.setString8(strdup("owned"));
	owned.setOwner(true);
	EXPECT_TRUE(s.fromVariant(owned)); // the owner bit does not matter
	EXPECT_EQ(narrow(s), "owned");

	TextObject object(u"from object");
	EXPECT_TRUE(s.fromVariant(FVariant(static_cast<FUnknown*>(&object))));
	EXPECT_EQ(wide(s), u"from object");
	EXPECT_EQ(object.references, 1u); // the reference of the query was given back
	EXPECT_TRUE(s.fromVariant(FVariant(static_cast<FUnknown*>(nullptr))));
	EXPECT_EQ(wide(s), u"from object");

	String made{FVariant(int64(7))};
	EXPECT_EQ(wide(made), u"7");
}

TEST_F(StringFormattingTest, AttributeSetsStoreAndGiveBackTheText)
{
	AttributeSet set;
	EXPECT_TRUE(String(u"Vocals").toAttributes(&set, "name"));
	EXPECT_EQ(set.texts["name"], "Vocals");
	EXPECT_TRUE(String("Drums").toAttributes(&set, "other"));

	String s;
	EXPECT_TRUE(s.fromAttributes(&set, "name")); // the owned copy it hands out is freed
	EXPECT_EQ(narrow(s), "Vocals");
	EXPECT_FALSE(s.fromAttributes(&set, "missing"));
	EXPECT_EQ(narrow(s), "Vocals");
	EXPECT_FALSE(s.fromAttributes(nullptr, "name"));
	EXPECT_FALSE(String().toAttributes(nullptr, "name"));
}
