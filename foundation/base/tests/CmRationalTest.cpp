// The fraction: stored as given, order and equality, reduced arithmetic with saturating products,
// texts in and out, repairs, and the attribute form.
#include "foundation/base/objects/CmRational.h"


#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Morvellan;

namespace {

std::string narrow(const String& text)
{
	return FString(text).narrowText();
}

} // namespace

TEST(CmRationalTest, TextsAndParsing)
{
	CmRational none;
	EXPECT_EQ(none.getNumerator(), 0);
	EXPECT_EQ(none.getDenominator(), 1);
	EXPECT_EQ(narrow(CmRational::toText(0, 1)), "0/1");
	EXPECT_EQ(narrow(CmRational::toText(-3, 4)), "-3/4");
	EXPECT_EQ(narrow(CmRational::toText(-3, -4)), "3/4");
	EXPECT_EQ(narrow(CmRational::toText(std::numeric_limits<int64>::min(), 1)), "-9223372036854775808/1");
	struct Case
	{
		const char16* text;
		int64 numerator;
		int64 denominator;
	};
	const Case cases[] = {{u"6/8", 6, 8},  {u"3,5/4", 3, 4}, {u"C", 4, 4},
	                      {u"7", 7, 1},    {u"x", 0, 1},     {u"1e300/2", std::numeric_limits<int64>::max(), 2},
	                      {u"-2/x", -2, 1}, {nullptr, 0, 1}};
	for (const Case& c : cases)
	{
		int64 n = 99, d = 99;
		EXPECT_TRUE(CmRational::parseText(c.text, n, d));
		EXPECT_EQ(n, c.numerator);
		EXPECT_EQ(d, c.denominator);
	}
}

TEST(CmRationalTest, OrderRanksTheGreaterDenominatorAboveAnEqualValue)
{
	CmRational half(1, 2), twoQuarters(2, 4), third(1, 3);
	EXPECT_EQ(half.compare(&twoQuarters), -1);
	EXPECT_EQ(twoQuarters.compare(&half), 1);
	EXPECT_FALSE(half.isEqual(&twoQuarters));
	CmRational copy(half);
	EXPECT_TRUE(half.isEqual(&copy));
	EXPECT_EQ(half.compare(&third), 1);
	EXPECT_EQ(CmRational::compare(CmRational(0, 0), half), -1);
	EXPECT_EQ(CmRational::compare(half, half), 0);
}

TEST(CmRationalTest, ArithmeticReducesAndSaturates)
{
	auto check = [](const CmRational& r, int64 n, int64 d) {
		EXPECT_EQ(r.getNumerator(), n);
		EXPECT_EQ(r.getDenominator(), d);
	};
	check(CmRational(1, 4) + CmRational(1, 4), 1, 2);
	check(CmRational(1, 2) + CmRational(1, 3), 5, 6);
	check(CmRational(1, 2) - CmRational(1, 3), 1, 6);
	check(CmRational(2, 3) * CmRational(3, 4), 1, 2);
	check(CmRational(1, 2) / CmRational(0, 1), 1, 0);
	const int64 big = std::numeric_limits<int64>::max();
	check(CmRational(big, 1) * CmRational(3, 1), big, 1);
	check(CmRational(-big, 1) * CmRational(3, 1), std::numeric_limits<int64>::min(), 1);
	EXPECT_EQ(CmRational::gcd(std::numeric_limits<int64>::min(), 0), big);
	EXPECT_EQ(CmRational::gcd(-12, 18), 6);
	CmRational minimum(std::numeric_limits<int64>::min(), 2);
	minimum.reduce();
	EXPECT_EQ(minimum.getNumerator(), std::numeric_limits<int64>::min() / 2);
	EXPECT_EQ(minimum.getDenominator(), 1);
}

TEST(CmRationalTest, ValidateAndExpandRepairInPlace)
{
	struct Case
	{
		int64 n, d;
		bool positive;
		int64 wantN, wantD;
	};
	const Case cases[] = {{-3, -4, true, -3, 1}, {0, 0, false, 1, 1}, {0, -4, true, 1, -4}, {-3, 4, true, 1, 4}, {-3, 4, false, -3, 4}};
	for (const Case& c : cases)
	{
		int64 n = c.n, d = c.d;
		EXPECT_TRUE(CmRational::validate(n, d, c.positive));
		EXPECT_EQ(n, c.wantN);
		EXPECT_EQ(d, c.wantD);
	}
	CmRational r(3, 4);
	r.expandDenominator(16);
	EXPECT_EQ(r.getNumerator(), 12);
	EXPECT_EQ(r.getDenominator(), 16);
	CmRational small(3, 32);
	small.expandDenominator(16);
	EXPECT_EQ(small.getDenominator(), 32);
	CmRational huge(1, 3);
	huge.expandDenominator(std::numeric_limits<int64>::max());
	EXPECT_GT(huge.getDenominator(), 0);
}

TEST(CmRationalTest, AnswersItsInterfaceUnderItsId)
{
	auto* r = new CmRational(3, 4);
	IRational* face = nullptr;
	ASSERT_EQ(r->queryInterface(IRational::iid.toTUID(), reinterpret_cast<void**>(&face)), resultOk);
	face->set(5, 8);
	EXPECT_EQ(r->getNumerator(), 5);
	face->release();
	char8 text[33];
	IRational::iid.toString(text);
	EXPECT_STREQ(text, "94F7B7B96A4B4DC6BB2BEF487D9EEF7D");

	r->release();
}
