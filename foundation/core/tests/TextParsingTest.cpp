// Text value parsing and the number format.
#include "foundation/core/TextParsing.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace Morvellan::Core {
namespace {

TEST(TextParsingTest, BooleansByPrefixIgnoringCase)
{
	bool value = false;
	StringView text("  TRUE\n");
	EXPECT_TRUE(parseText(value, text));
	EXPECT_TRUE(value);
	EXPECT_TRUE(text.empty());

	StringView ten("10");
	value = false;
	EXPECT_TRUE(parseText(value, ten));
	EXPECT_TRUE(value);
	EXPECT_EQ(ten.view(), "0");

	value = true;
	EXPECT_FALSE(parseText(value, "yes", 3));
	EXPECT_TRUE(value);
}

TEST(TextParsingTest, IntegersWrapInTheirWidthAndTakeOnlyAMinus)
{
	StringView text(" 42abc");
	uint32_t u32 = 0;
	EXPECT_TRUE(parseText(u32, text));
	EXPECT_EQ(u32, 42u);
	EXPECT_EQ(text.view(), "abc");

	uint8_t u8 = 0;
	EXPECT_TRUE(parseText(u8, "300", 3));
	EXPECT_EQ(u8, 44);

	int16_t s16 = 0;
	EXPECT_TRUE(parseText(s16, "-7", 2));
	EXPECT_EQ(s16, -7);
	for (const char* bad : {"-", "+7", "   "})
	{
		s16 = 5;
		StringView view(bad, std::strlen(bad));
		EXPECT_FALSE(parseText(s16, view)) << bad;
		EXPECT_EQ(s16, 0) << bad;
	}
	StringView spaces("   ");
	int64_t s64 = 1;
	parseText(s64, spaces);
	EXPECT_EQ(spaces.data, nullptr);

	// Past the signed range: wraps as the unsigned width does, no undefined overflow.
	int8_t s8 = 0;
	EXPECT_TRUE(parseText(s8, "-200", 4));
	EXPECT_EQ(s8, 56);
	EXPECT_TRUE(parseText(s64, "9223372036854775808", 19));
	EXPECT_EQ(s64, INT64_MIN);
	EXPECT_TRUE(parseText(s64, "-9223372036854775808", 20));
	EXPECT_EQ(s64, INT64_MIN);
}

TEST(TextParsingTest, FloatingPointFollowsTheCLocale)
{
	double value = 0;
	StringView text("1.5e3xyz");
	EXPECT_TRUE(parseText(value, text));
	EXPECT_EQ(value, 1500);
	EXPECT_EQ(text.view(), "xyz");
	value = 9;
	EXPECT_FALSE(parseText(value, "abc", 3));
	EXPECT_EQ(value, 9);
	EXPECT_FALSE(parseText(value, "", 0));

	// A process locale with a decimal comma changes neither parsing nor formatting.
	const char* previous = std::setlocale(LC_NUMERIC, nullptr);
	std::string saved = previous ? previous : "C";
	if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
	{
		float f = 0;
		EXPECT_TRUE(parseText(f, "2.5", 3));
		EXPECT_EQ(f, 2.5f);
		EXPECT_EQ(formatNumber(0.5, 6), "0.5");
	}
	std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextParsingTest, SplitKeepsOrSkipsEmptyPieces)
{
	auto views = [](const std::vector<StringView>& pieces) {
		std::vector<std::string> texts;
		for (const StringView& piece : pieces)
			texts.emplace_back(piece.view());
		return texts;
	};
	EXPECT_EQ(views(splitText(StringView("a,,b"), ',', false)), (std::vector<std::string>{"a", "", "b"}));
	EXPECT_EQ(views(splitText(StringView("a,,b"), ',', true)), (std::vector<std::string>{"a", "b"}));
	EXPECT_EQ(splitText(StringView(), ',', false).size(), 1u);
	EXPECT_EQ(splitText(StringView(), ',', true).size(), 0u);
	EXPECT_EQ(views(splitText(StringView("1|2||3|"), '|', false)), (std::vector<std::string>{"1", "2", "", "3", ""}));
}

TEST(TextParsingTest, NumberFormat)
{
	const struct
	{
		double value;
		int maximum;
		const char* text;
	} cases[] = {
	    {2.0, 6, "2"},          {0.1, 6, "0.1"},       {1e-7, 6, "0"},
	    {1.5, 6, "1.5"},        {-0.25, 6, "-0.25"},   {1234567890123.25, 6, "1234567890123.25"},
	    {2.5, 0, "2"},          {1.0 / 3, 6, "0.333333"}, {-7, 6, "-7"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(formatNumber(c.value, c.maximum), c.text) << c.value;
	// A whole number beyond 2^63 gets the decimals rule: 16 − 300 is negative, so the maximum.
	EXPECT_EQ(formatNumber(1e300, 6).substr(0, 4), "1000");
	EXPECT_EQ(formatNumber(1e300, 6).find('.'), std::string::npos);
}

} // namespace
} // namespace Morvellan::Core
