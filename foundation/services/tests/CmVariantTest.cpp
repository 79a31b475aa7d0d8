// The variant's conversions, equality and order, ownership on copies, the interface-variant exchange,
// and the expressions evaluated over it.
#include "foundation/base/objects/CmVariant.h"
#include "foundation/base/objects/CmVariantExpression.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/CmRational.h"
#include "foundation/base/text/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace Morvellan;

namespace {

CmVariant text8(const char8* text)
{
	CmVariant v;
	v.setString8(text, true);
	return v;
}

CmVariant number(int64 n)
{
	CmVariant v;
	v.setInt(n);
	return v;
}

CmVariant real(double d)
{
	CmVariant v;
	v.setFloat(d);
	return v;
}

std::string shown(const CmVariant& v)
{
	FString text;
	if (!v.toString(text))
		return "<none>";
	return text.narrowText() ? text.narrowText() : FString(text).narrowText();
}

CmVariant evaluate(const char8* source)
{
	CmVariantExprParser parser;
	const char8* cursor = source;
	std::unique_ptr<CmVariantNode> root(parser.parse(&cursor));
	if (!root)
		return CmVariant();
	return root->evaluate(nullptr);
}

} // namespace

TEST(CmVariantTest, EqualityAndOrderCompareTextsByTextAndOtherwiseByNumber)
{
	EXPECT_FALSE(CmVariant::equals(text8("3"), text8("3.0")));
	EXPECT_TRUE(CmVariant::equals(text8("3"), number(3)));
	EXPECT_LT(CmVariant::order(text8("abc"), text8("abd")), 0);
	EXPECT_EQ(CmVariant::order(number(10), text8("9")), 1);
	CmVariant wide;
	wide.setString16(u"abc", true);
	EXPECT_TRUE(CmVariant::equals(wide, text8("abc")));
	CmVariant nullA, nullB;
	nullA.setObject(nullptr);
	nullB.setObject(nullptr);
	EXPECT_FALSE(CmVariant::equals(nullA, nullB));
	EXPECT_TRUE(CmVariant::equals(CmVariant(), CmVariant()));
	CmVariant nothing;
	nothing.setString8(nullptr, false);
	EXPECT_TRUE(CmVariant::equals(nothing, text8("")));
}

TEST(CmVariantTest, ConversionsSaturateAndTextsShowTwoDecimals)
{
	EXPECT_EQ(real(-2.7).toInt64(), -2);
	CmVariant comma;
	comma.setString16(u"2,5", true);
	EXPECT_EQ(comma.toDouble(), 2.5);
	EXPECT_EQ(shown(real(2.0)), "2.00");
	EXPECT_EQ(shown(number(-5)), "-5");
	EXPECT_EQ(shown(CmVariant()), "<none>");
	EXPECT_EQ(real(std::nan("")).toInt64(), 0);
	EXPECT_EQ(real(1e300).toInt64(), std::numeric_limits<int64>::max());
	EXPECT_EQ(real(-1e300).toInt64(), std::numeric_limits<int64>::min());
	EXPECT_EQ(text8("99999999999999999999999").toInt64(), std::numeric_limits<int64>::max());
	EXPECT_EQ(text8("x").toDouble(), 0.0);
}

int32 refs(CmObject* object)
{
	object->addRef();
	return static_cast<int32>(object->release());
}

TEST(CmVariantTest, AssigningAnObjectGivesAnOwnedClone)
{
	auto* element = new CmRational(4, 1);
	{
		CmVariant source;
		source.setObject(static_cast<FObject*>(element));
		EXPECT_EQ(source.getFlags(), CmVariant::kObject);
		CmVariant copy(source);
		EXPECT_EQ(copy.getFlags(), CmVariant::kObject | CmVariant::kOwned);
		EXPECT_NE(copy.getObject("CmRational"), element);
		EXPECT_TRUE(CmVariant::equals(copy, source));
		EXPECT_EQ(copy.getObject("CmString"), nullptr);
	}
	EXPECT_EQ(refs(element), 1);
	element->release();
}

TEST(CmVariantTest, RestoringTakesOneKnownKindAndOwnsOnlyWhatItRead)
{
	FAttributes stored;
	CmVariant text = text8("take");
	EXPECT_TRUE(text.storeAttributes(stored));
	CmVariant back;
	EXPECT_TRUE(back.restoreAttributes(stored));
	EXPECT_EQ(shown(back), "take");
	EXPECT_EQ(back.getKind(), CmVariant::kString8);

	// An integer claiming to own its value, and a word of several kinds.
	FAttributes forged;
	forged.setInt("type", CmVariant::kInteger | CmVariant::kOwned);
	forged.setInt("lValue", 1234);
	CmVariant integer;
	EXPECT_TRUE(integer.restoreAttributes(forged));
	EXPECT_EQ(integer.getFlags(), CmVariant::kInteger);
	EXPECT_EQ(integer.toInt64(), 1234);
	FAttributes mixed;
	mixed.setInt("type", CmVariant::kInteger | CmVariant::kObject);
	CmVariant refused;
	EXPECT_FALSE(refused.restoreAttributes(mixed));
	EXPECT_TRUE(refused.isEmpty());
	FAttributes none;
	EXPECT_FALSE(refused.restoreAttributes(none));

	CmRational third(1, 3);
	FAttributes rational;
	third.storeAttributes(rational);
	CmRational again;
	EXPECT_TRUE(again.restoreAttributes(rational));
	EXPECT_TRUE(again.isEqual(&third));
	CmRational untouched(2, 3);
	EXPECT_FALSE(untouched.restoreAttributes(none));
	EXPECT_EQ(untouched.getDenominator(), 3);
}

TEST(CmVariantTest, ExchangesWithTheInterfaceVariant)
{
	const CmVariant borrowed = text8("abc");
	FVariant out;
	borrowed.copyToFVariant(out);
	EXPECT_FALSE(out.isOwner());
	EXPECT_EQ(out.getString8(), borrowed.getString8());
	FVariant owning;
	owning.setOwner(true);
	text8("abc").copyToFVariant(owning);
	EXPECT_TRUE(owning.isOwner());
	EXPECT_STREQ(owning.getString8(), "abc");
	CmVariant back;
	back.fromFVariant(owning, true);
	EXPECT_EQ(shown(back), "abc");
	FVariant integer;
	number(7).toFVariant(integer);
	EXPECT_EQ(integer.getInt(), 7);
	EXPECT_EQ(CmVariant::compareFVariants(FVariant(int64(1)), FVariant(int64(2)), false, 0), -1);
	EXPECT_EQ(CmVariant::compareFVariants(FVariant("b"), FVariant("A"), false, 0), 1);
	EXPECT_LT(CmVariant::compareFVariants(FVariant("a"), FVariant(u"b"), true, 0), 0);
	EXPECT_GT(CmVariant::compareFVariants(FVariant(u"b"), FVariant("a"), true, 0), 0);
}

TEST(CmVariantExpressionTest, EvaluatesLeftToRightOverTextLiterals)
{
	struct Case
	{
		const char8* source;
		const char8* shown;
	};
	const Case cases[] = {
	    {"1 + 2 * 3", "9.00"},   {"10 / 0", "0.00"},        {"10 / x", "0.00"},       {"\"a\" < \"c\"", "1"},
	    {"\"a\" > \"c\"", "0"},  {"3 == 3.0", "0"},         {"3 + 0 == 3.0", "1"},    {"0.5 && 1", "0"},
	    {"\"x\" || 1", "1"},     {"\"a\" . \"b\"", "ab"},   {"a.b", "a.b"},           {"( 1 + 2 )", "3.00"},
	    {"1 +", "1"},            {"1+2", "3.00"},           {"2 * (3 + 4)", "14.00"}, {"1 != 2", "1"},
	    {"abc =~ \"A*\"", "1"},  {"abc =~ x*", "0"},        {"\"a b\" . c", "a bc"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(shown(evaluate(c.source)), c.shown) << c.source;
	EXPECT_TRUE(evaluate("").isEmpty());
}

TEST(CmVariantExpressionTest, ClonesKeepTheTextOperatorsAndDeepNestingIsRefused)
{
	CmVariantExprParser parser;
	const char8* source = "\"a\" . \"b\"";
	std::unique_ptr<CmVariantNode> root(parser.parse(&source));
	ASSERT_NE(root, nullptr);
	std::unique_ptr<CmVariantNode> copy(root->clone());
	EXPECT_EQ(shown(copy->evaluate(nullptr)), "ab");

	std::string deep(100000, '(');
	deep += "1";
	const char8* cursor = deep.c_str();
	EXPECT_EQ(parser.parse(&cursor), nullptr);
	std::string fine(50, '(');
	fine += "1 + 1";
	fine += std::string(50, ')');
	EXPECT_EQ(shown(evaluate(fine.c_str())), "2.00");
}
