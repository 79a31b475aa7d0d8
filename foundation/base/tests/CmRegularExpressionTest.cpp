// Wildcard patterns: '*', zero-or-one '?', escapes, the "**" rule, case, patterns that used to take
// exponential time, and the binary form.
#include "foundation/base/text/CmRegularExpression.h"

#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Morvellan;

TEST(CmRegularExpressionTest, MatchesWholeTextsByTheWildcardRules)
{
	struct Case
	{
		const char16* pattern;
		const char16* text;
		bool caseSensitive;
		bool matches;
	};
	const Case cases[] = {
	    {u"", u"", true, true},          {u"", u"a", true, false},         {u"*", u"", true, true},
	    {u"*", u"anything", true, true}, {u"a*", u"a", true, true},        {u"a*", u"abc", true, true},
	    {u"a?c", u"ac", true, true},     {u"a?c", u"abc", true, true},     {u"a?c", u"abbc", true, false},
	    {u"*.wav", u"take.wav", true, true}, {u"*.wav", u"take.wav2", true, false},
	    {u"a\\*", u"a*", true, true},    {u"a\\*", u"ab", true, false},    {u"a\\**", u"a*", true, true},
	    {u"a\\**", u"a*xyz", true, true}, {u"a*?", u"a", true, false},     {u"a*?", u"ab", true, true},
	    {u"ABC", u"abc", false, true},   {u"ABC", u"abc", true, false},    {u"a*", u"Apple", false, true},
	    {u"a**b", u"a**b", true, true},  {u"a**b", u"axb", true, false},   {u"a**b", u"A**B", false, true},
	    {u"**", u"**", true, true},      {u"a\\", u"a\\", true, true},     {u"a\\", u"a", true, false},
	    {u"\\", u"\\", true, true},      {u"?", u"", true, true},          {u"??", u"abc", true, false},
	};
	for (const Case& c : cases)
	{
		CmRegularExpression expression(c.pattern, c.caseSensitive);
		EXPECT_EQ(expression.match(c.text), c.matches)
		    << std::string(FString(c.pattern).narrowText()) << " / " << FString(c.text).narrowText();
	}
	EXPECT_FALSE(CmRegularExpression::isWildcardPattern(u"**x"));
	EXPECT_TRUE(CmRegularExpression::isWildcardPattern(u"a\\**"));
}

TEST(CmRegularExpressionTest, ManyStarsOverALongTextStayFast)
{
	std::u16string text(4096, u'a');
	CmRegularExpression expression(u"*a*a*a*a*a*b");
	const auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(expression.match(text.c_str()));
	text.back() = u'b';
	EXPECT_TRUE(expression.match(text.c_str()));
	const auto took = std::chrono::steady_clock::now() - start;
	EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 100);
}

TEST(CmRegularExpressionTest, BinaryFormKeepsPatternAndFlag)
{
	CmRegularExpression expression(u"take*", false);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(expression.writeBinary(writer));
	}
	stream.rewind();
	CmRegularExpression back;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		ASSERT_TRUE(back.readBinary(reader));
	}
	EXPECT_FALSE(back.isCaseSensitive());
	EXPECT_TRUE(back.match(u"TAKE 3"));

	FMemoryStream empty;
	FNewArchive reader(&empty, FArchive::kModeRead);
	CmRegularExpression untouched(u"x", false);
	EXPECT_FALSE(untouched.readBinary(reader));
	EXPECT_FALSE(untouched.isCaseSensitive());
}
