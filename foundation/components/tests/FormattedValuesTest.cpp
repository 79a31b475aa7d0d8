// Decimal commas, float texts and duration texts.
#include "foundation/base/time/CmTime.h"
#include "foundation/components/FormattedValues.h"
#include "foundation/components/tests/TestTranslator.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;
using namespace ComponentsTest;

namespace {

std::string narrow(const String& text)
{
	String copy(text);
	return copy.narrowText();
}

} // namespace

TEST(FormattedValuesTest, OnlyTheLastCommaBecomesAPoint)
{
	String wide(u"1,2,3");
	replaceLastComma(wide);
	EXPECT_EQ(narrow(wide), "1,2.3");
	String plain("4,5");
	replaceLastComma(plain);
	EXPECT_EQ(narrow(plain), "4.5");
	EXPECT_FALSE(plain.isWide());
	String none("12");
	replaceLastComma(none);
	EXPECT_EQ(narrow(none), "12");
}

TEST(FormattedValuesTest, ParsesTheFirstNumberWithADecimalComma)
{
	struct Case
	{
		const char16* text;
		bool found;
		double value;
	};
	for (const Case& c : {Case{u"1,5", true, 1.5}, Case{u"gain -2.25 dB", true, -2.25}, Case{u"none", false, 0},
	                      Case{u"", false, 0}, Case{u"nan", false, 0}})
	{
		double value = 99;
		EXPECT_EQ(parseFloat(c.text, &value), c.found) << std::u16string(c.text).size();
		EXPECT_EQ(value, c.found ? c.value : 99);
	}
	EXPECT_FALSE(parseFloat(nullptr, nullptr));
}

TEST(FormattedValuesTest, FloatTextsCutTrailingZerosOrKeepTheirDecimals)
{
	struct Case
	{
		int32 precision;
		double value;
		const char* text;
	};
	for (const Case& c : {Case{-1, 1.5, "1.5"}, Case{-1, 1.0, "1."}, Case{-1, 1.25, "1.25"}, Case{-1, 10.0, "10."},
	                      Case{2, -0.001, "0.00"}, Case{2, -0.01, "-0.01"}, Case{3, 3.14159, "3.142"},
	                      Case{0, -0.4, "0"}, Case{0, 7.0, "7"}})
	{
		String out;
		formatFloat(out, c.precision, c.value);
		EXPECT_EQ(narrow(out), c.text) << c.precision << " " << c.value;
	}
}

TEST(FormattedValuesTest, DurationsInWordsThenInTheTranslatedWords)
{
	struct Case
	{
		uint32 seconds;
		int32 dropSmaller;
		const char* text;
	};
	for (const Case& c : {Case{0, 0, "0 seconds"}, Case{1, 0, "1 second"}, Case{60, 0, "60 seconds"},
	                      Case{61, 0, "1 minute 1 second"}, Case{90, 0, "1 minute 30 seconds"},
	                      Case{3725, 0, "1 hour 2 minutes 5 seconds"}, Case{3725, 1, "1 hour 2 minutes"},
	                      Case{86520, 0, "24 hours 2 minutes"}, Case{86400, 0, "24 hours"},
	                      Case{172800, 0, "2 days"}, Case{90061, 0, "1 day 1 hour 1 minute 1 second"},
	                      Case{90061, 1, "1 day 1 hour"}, Case{172861, 1, "2 days"}})
	{
		String out;
		formatDuration(out, c.seconds, c.dropSmaller);
		EXPECT_EQ(narrow(out), c.text) << c.seconds;
	}

	String fromTime;
	CmTime(3725).toDurationText(fromTime, 1);
	EXPECT_EQ(narrow(fromTime), "1 hour 2 minutes");

	// The words are kept once a translator has answered them, so this comes last.
	TableTranslator translator({{u"days", u"Tage"}, {u"hour", u"Stunde"}});
	String out;
	formatDuration(out, 2 * 86400 + 3600, 0);
	EXPECT_EQ(std::u16string(out.wideText()), u"2 Tage 1 Stunde");
}
