#include "audioengine/meters/PeakMeterTranslator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Morvellan {
namespace {

double level(double db)
{
	return std::pow(10.0, db / 20.0);
}

struct PeakMeterTranslatorTest : ::testing::Test
{
	void TearDown() override { translator->release(); }
	PeakMeterTranslator* translator = new PeakMeterTranslator;
};

TEST_F(PeakMeterTranslatorTest, ExactCurvesMeetTheirMarks)
{
	EXPECT_DOUBLE_EQ(translator->dbToPositionExact(0, 0, -20.0), 0.51);
	EXPECT_DOUBLE_EQ(translator->dbToPositionExact(8, 0, -20.0), 0.51);
	EXPECT_DOUBLE_EQ(translator->dbToPositionExact(3, 0, -18.0), 0.5);
	EXPECT_DOUBLE_EQ(translator->dbToPositionExact(2, 0, -18.0), 0.499771875295077);
	EXPECT_EQ(translator->dbToPositionExact(1, 0, 0.0), 1.0);
	EXPECT_EQ(translator->dbToPositionExact(0, 0, std::nan("")), 0.0);
	EXPECT_EQ(translator->levelToPositionExact(0, 0, 0.0), 0.0);
	EXPECT_DOUBLE_EQ(translator->levelToPositionExact(0, 0, level(-20.0)), 0.51);
	// Each scale's curves invert each other.
	for (int32 scale = 0; scale <= 10; ++scale)
		for (double position : {0.005, 0.02, 0.05, 0.2, 0.5, 0.7, 0.95})
			EXPECT_NEAR(translator->valueToPosition(scale, translator->positionToValue(scale, position)), position,
			            scale >= 9 ? 2e-5 : 1e-9)
			    << scale << " " << position;
	EXPECT_EQ(translator->positionToScaleValue(0.0), -1e10);
	EXPECT_EQ(translator->dbToScaleValue(3, 0, -34.0), 0.0);
	EXPECT_EQ(translator->scaleValueToDb(2, 1, 0.0), -20.0);
}

TEST_F(PeakMeterTranslatorTest, TablePathFollowsTheExactCurves)
{
	EXPECT_EQ(translator->levelToPosition(1.0), 1.0);
	EXPECT_EQ(translator->levelToPosition(0.0), 0.0);
	EXPECT_EQ(translator->levelToPosition(std::nan("")), 0.0);
	EXPECT_EQ(translator->dbToPosition(std::nan("")), 0.0);
	EXPECT_EQ(translator->dbToPosition(-150.0), 0.0);
	EXPECT_EQ(PeakMeterTranslator::decibelIndex(20.0), 4000);
	EXPECT_EQ(PeakMeterTranslator::decibelIndex(-150.0), 0);
	EXPECT_EQ(PeakMeterTranslator::decibelTable()[0], 0.0);
	EXPECT_NEAR(PeakMeterTranslator::decibelTable()[4000], level(12.04), 1e-6);
	for (int32 scale = 0; scale <= 10; ++scale)
		for (double db : {-70.0, -40.0, -20.0, -9.0, -3.0})
		{
			const double exact = translator->dbToPositionExact(scale, 0, db);
			EXPECT_NEAR(translator->levelToPosition(scale, 0, level(db)), exact, 2e-3) << scale << " " << db;
			EXPECT_NEAR(translator->dbToPosition(scale, 0, db), exact, 3e-3) << scale << " " << db;
		}
	EXPECT_EQ(translator->levelToPosition(11, 0, 0.5), 0.0);
}

// The table walk as stated: the first entry above the level within the half chosen by the mid level.
double scanTable(const float* table, int32 resolution, double x)
{
	const int32 last = resolution - 1;
	if (x >= table[last])
		return 1.0;
	if (x <= table[0])
		return 0.0;
	for (int32 i = 1; i <= last; ++i)
		if (table[i] > x)
			return (i - 1 + (x - table[i - 1]) / (table[i] - table[i - 1])) / double(last);
	return 0.0;
}

TEST_F(PeakMeterTranslatorTest, TheTableLookupMatchesAPlainScan)
{
	for (int32 resolution : {500, 1000})
	{
		if (resolution != translator->getResolution())
		{
			ASSERT_EQ(translator->setResolution(resolution), 0);
		}
		for (int32 scale = 0; scale <= 10; ++scale)
			for (int i = 0; i <= 3000; ++i)
			{
				const double x = std::pow(10.0, (-130.0 + 0.05 * i) / 20.0);
				ASSERT_DOUBLE_EQ(translator->levelToPosition(scale, 0, x),
				                 scanTable(translator->levelTable(scale), resolution, x))
				    << scale << " " << x;
			}
	}
}

TEST_F(PeakMeterTranslatorTest, ReferenceModeShiftsTheProgrammeScales)
{
	ASSERT_EQ(translator->setScale(2), 0);
	const double atMinus18 = translator->levelToPosition(level(-18.0));
	ASSERT_EQ(translator->setReferenceMode(1), 0);
	EXPECT_NEAR(translator->levelToPosition(level(-20.0)), atMinus18, 1e-5);
	EXPECT_NEAR(translator->dbToPositionExact(-20.0), translator->dbToPositionExact(2, 0, -18.0), 1e-12);
	EXPECT_EQ(translator->setReferenceMode(3), 1);
	EXPECT_EQ(translator->getReferenceMode(), 1);
	// The mode's gain survives a new resolution.
	EXPECT_EQ(translator->setResolution(499), 1);
	EXPECT_EQ(translator->setResolution(500), 1);
	EXPECT_EQ(translator->setResolution(100000), 1);
	ASSERT_EQ(translator->setResolution(1000), 0);
	EXPECT_EQ(translator->getResolution(), 1000);
	EXPECT_NEAR(translator->levelToPosition(level(-20.0)), atMinus18, 1e-5);
	EXPECT_EQ(translator->setScale(11), 1);
	EXPECT_EQ(translator->setScale(-1), 1);
	EXPECT_EQ(translator->getScale(), 2);
}

TEST_F(PeakMeterTranslatorTest, MarksAndZones)
{
	const int32 counts[] = {28, 23, 14, 7, 17, 16, 16, 15, 34, 9, 11};
	for (int32 scale = 0; scale <= 10; ++scale)
		EXPECT_EQ(translator->getMarkCount(scale), counts[scale]) << scale;
	EXPECT_EQ(translator->getMarkCount(42), 28);

	double position = -1.0;
	bool highlighted = true;
	const char16_t* text = translator->getMark(position, highlighted, 42, 27);
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(std::u16string(text), u"0");
	EXPECT_EQ(position, 1.0);
	EXPECT_FALSE(highlighted);
	EXPECT_EQ(translator->getMark(position, highlighted, 42, 28), nullptr);
	EXPECT_EQ(position, 0.0);

	text = translator->getMark(position, highlighted, 2, 6);
	EXPECT_EQ(std::u16string(text), u"Test");
	EXPECT_DOUBLE_EQ(position, 0.499771875295077);
	text = translator->getMark(position, highlighted, 8, 30);
	EXPECT_EQ(std::u16string(text), u"0");
	EXPECT_TRUE(highlighted);
	text = translator->getMark(position, highlighted, 9, 0);
	EXPECT_EQ(std::u16string(text), u"oo");
	EXPECT_GT(position, 0.0);
	EXPECT_LT(position, 0.01);

	double start = 0, end = 0;
	int32 code = -1;
	EXPECT_EQ(translator->getZoneCount(3), 3);
	EXPECT_EQ(translator->getZoneCount(0), 2);
	ASSERT_EQ(translator->getZone(start, end, code, 1, 0), 0);
	EXPECT_EQ(code, 1024);
	EXPECT_DOUBLE_EQ(start, 0.8533333333333333);
	EXPECT_EQ(end, 1.0);
	ASSERT_EQ(translator->getZone(start, end, code, 0, 1), 0);
	EXPECT_EQ(code, 2);
	EXPECT_EQ(start, 0.0);
	EXPECT_DOUBLE_EQ(end, translator->dbToPositionExact(0, 0, -0.2));
	EXPECT_EQ(translator->getZone(start, end, code, 0, 2), 1);
	EXPECT_EQ(start, 0.0);
}

TEST_F(PeakMeterTranslatorTest, TimingPerScale)
{
	EXPECT_EQ(translator->rise(0.01f, 1.0f, 0.0f), 1.0f);
	ASSERT_EQ(translator->setScale(1), 0);
	EXPECT_FLOAT_EQ(translator->rise(0.01f, 1.0f, 0.0f), 0.32f);
	EXPECT_FLOAT_EQ(translator->rise(1, 0.01f, 1.0f, 0.0f), 0.32f);
	EXPECT_EQ(translator->rise(0.01f, 0.1f, 0.5f), 0.1f);
	EXPECT_FLOAT_EQ(translator->fall(0.01f, 1.0f), 1.0f - 0.01f * 1.6253542f);
	EXPECT_FLOAT_EQ(translator->fall(1, 0.01f, 1.0f), 1.0f - 0.01f * 1.3544618f);
	EXPECT_EQ(translator->fall(100.0f, 1.0f), 0.0f);
	EXPECT_EQ(translator->fall(-1.0f, 1.0f), 0.75f);
	EXPECT_EQ(translator->getHoldTime(), 2.0f);
	EXPECT_EQ(translator->fall(11, 0.5f, 0.8f), 0.8f);
	EXPECT_EQ(translator->decayHold(11, 0.5f, 0.8f), 0.8f);
	EXPECT_EQ(translator->getHoldTime(11), 0.0f);
	EXPECT_EQ(translator->rise(11, 0.5f, 0.8f, 0.1f), 0.8f);

	ASSERT_EQ(translator->setScale(0), 0);
	EXPECT_NEAR(translator->fall(0.01f, 1.0f), 0.98645f, 1e-5);
	translator->setFallback(-20.0f, 1.7f);
	EXPECT_NEAR(translator->fall(0, 0.01f, 1.0f), 1.0f - 0.0135446f, 1e-6);
	translator->setFallback(-40.0f, 1.0f);
	EXPECT_NEAR(translator->fall(0.01f, 1.0f), 1.0f - 0.01f * 40.0f / 8.685889f, 1e-6);
	translator->setFallback(5.0f, 1.0f);
	EXPECT_NEAR(translator->fall(0.01f, 1.0f), 0.98645f, 1e-5);
	translator->setHoldTime(-1.0f);
	EXPECT_EQ(translator->getHoldTime(8), 2.0f);
	EXPECT_EQ(translator->getHoldTime(5), 10.0f);
	translator->setHoldTime(3.5f);
	EXPECT_EQ(translator->getHoldTime(), 3.5f);
	EXPECT_EQ(translator->getHoldTime(3), 2.0f);
}

TEST(PeakMeterTranslatorInstance, OneInstanceServesTheInterface)
{
	IPpmTranslator* translator = getPeakMeterTranslator(true);
	ASSERT_NE(translator, nullptr);
	EXPECT_EQ(getPeakMeterTranslator(false), translator);
	void* asked = nullptr;
	ASSERT_EQ(translator->queryInterface(IPpmTranslator::iid.toTUID(), &asked), resultOk);
	EXPECT_EQ(asked, translator);
	translator->release();
}

} // namespace
} // namespace Morvellan
