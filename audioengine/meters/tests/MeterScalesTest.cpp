#include "audioengine/meters/LoudnessMeterTranslator.h"
#include "audioengine/meters/MeterScales.h"
#include "audioengine/meters/PeakMeterTranslatorFast.h"
#include "foundation/base/objects/ClassFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Morvellan {
namespace {

TEST(FastPeakMeter, OneLookupPerLevel)
{
	IPpmTranslatorFast* fast = getPeakMeterTranslatorFast(true);
	ASSERT_NE(fast, nullptr);
	EXPECT_EQ(fast->getScale(), 1001);
	EXPECT_EQ(fast->levelToPosition(1000, 1.0), 1.0);
	EXPECT_EQ(fast->levelToPosition(1000, 2.0), 1.0);
	EXPECT_EQ(fast->levelToPosition(1000, 0.0), 0.0);
	EXPECT_EQ(fast->levelToPosition(1000, std::nan("")), 0.0);
	EXPECT_EQ(fast->dbToPosition(1000, std::nan("")), 0.0);
	EXPECT_EQ(fast->levelToPosition(1001, 1.4125375), 1.0);
	// 0 dB on the +3 dB scale: index 4675.
	const double zeroDb = fast->levelToPosition(1001, 1.0);
	EXPECT_NEAR(zeroDb, 0.936, 1e-3);
	EXPECT_EQ(std::floor(PeakMeterTranslatorFast::warp(0.7079457640647888f * 1.0) * 4999 + 0.5), 4675.0);
	EXPECT_NEAR(fast->positionToDb(1001, 1.0), 2.9968008, 1e-6);
	EXPECT_NEAR(fast->positionToDb(1001, 0.0), -101.0, 1e-9);
	EXPECT_EQ(fast->setScale(999), 1);
	EXPECT_EQ(fast->setScale(1004), 1);
	EXPECT_EQ(fast->getMarkCount(7), 9);
	double position = 0;
	bool highlighted = true;
	EXPECT_EQ(std::u16string(fast->getMark(position, highlighted, 7, 8)), u"0");
	EXPECT_EQ(position, 1.0);
	EXPECT_FALSE(highlighted);
	EXPECT_EQ(fast->getMarkCount(1001), 10);
	EXPECT_EQ(fast->getMarkCount(1003), 11);
	EXPECT_EQ(fast->getMark(position, highlighted, 1002, 9), nullptr);
}

TEST(FastPeakMeter, DecibelsOnTheSharedGrid)
{
	EXPECT_NEAR(fastLinearToDb(1.0), 0.0012408, 1e-6);
	EXPECT_NEAR(fastLinearToDb(5.0), 12.040001, 1e-5);
	EXPECT_EQ(fastLinearToDb(1e-7), -101.0);
	EXPECT_EQ(fastLinearToDb(0.0), -101.0);
	EXPECT_EQ(fastLinearToDb(std::nan("")), -101.0);
}

TEST(LoudnessMeter, ScalesMarksAndZones)
{
	auto* loudness = static_cast<LoudnessMeterTranslator*>(getLoudnessMeterTranslator(true));
	ASSERT_NE(loudness, nullptr);
	EXPECT_DOUBLE_EQ(loudness->loudnessToPosition(-23.0), 19.0 / 29.0);
	EXPECT_EQ(loudness->loudnessToPosition(-42.0), 0.0);
	EXPECT_EQ(loudness->loudnessToPosition(-13.0), 1.0);
	EXPECT_EQ(loudness->loudnessToPosition(std::nan("")), 0.0);
	double position = 0;
	bool highlighted = false;
	EXPECT_EQ(std::u16string(loudness->getMark(position, highlighted, 2002, 6)), u"23");
	EXPECT_DOUBLE_EQ(position, 19.0 / 29.0);
	EXPECT_TRUE(highlighted);
	EXPECT_DOUBLE_EQ(loudness->positionToScaleValue(2003, 0.5), -32.0);
	EXPECT_EQ(loudness->setScale(2004), 1);
	EXPECT_EQ(loudness->setScale(1999), 1);
	EXPECT_EQ(loudness->getMarkCount(1999), 0);
	EXPECT_EQ(loudness->getMark(position, highlighted, 2001, 10), nullptr);
	double start = 0, end = 0;
	int32 code = -1;
	ASSERT_EQ(loudness->getZone(start, end, code, 2002, 0), 0);
	EXPECT_DOUBLE_EQ(start, 19.0 / 29.0);
	EXPECT_EQ(end, 1.0);
	ASSERT_EQ(loudness->setScale(2001), 0);
	EXPECT_DOUBLE_EQ(loudness->positionToLoudness(0.0), -37.0 - 23.0);
	ASSERT_EQ(loudness->setScale(2000), 0);
}

TEST(MeterScales, RoutedByNumber)
{
	EXPECT_EQ(meterValueToPosition(-1, 0.0), 0.0);
	EXPECT_DOUBLE_EQ(meterValueToPosition(2000, 0.0), 19.0 / 29.0);
	EXPECT_DOUBLE_EQ(meterPositionToValue(3, 0.5), 4.0);
	EXPECT_EQ(meterValueToDb(3, 4.0), -18.0);
	EXPECT_EQ(meterValueToDb(1001, 3.0), 3.0);
	EXPECT_EQ(meterValueToDb(2002, -23.0), -23.0);
	EXPECT_EQ(meterValueToDb(-5, 3.0), 0.0);
	EXPECT_EQ(meterMarkCount(500), 28);
	EXPECT_EQ(meterMarkCount(-1), 0);
	double position = 0;
	bool highlighted = false;
	EXPECT_EQ(meterMark(position, highlighted, -1, 0), nullptr);
	double start = 0, end = 0;
	int32 code = 0;
	EXPECT_EQ(meterZone(start, end, code, 1, 0), 0);
	EXPECT_EQ(code, 1024);
	EXPECT_EQ(meterZone(start, end, code, 2000, 1), 0);
	EXPECT_EQ(code, 1);
	code = 3;
	EXPECT_EQ(meterZone(start, end, code, -1, 0), 1);
	EXPECT_EQ(code, 0);
	code = 1026;
	EXPECT_EQ(meterZone(start, end, code, -1, 0), 1);
	EXPECT_EQ(code, 1026);
}

TEST(MeterScales, TheClassFactoryAnswersEachTranslatorsInterfaceId)
{
	registerMeterTranslatorClasses();
	ClassFactory* factory = ClassFactory::instance(false);
	ASSERT_NE(factory, nullptr);
	struct Case
	{
		const FUID& id;
		FUnknown* instance;
	};
	const Case cases[] = {
	    {IVolumeTranslator::iid, getVolumeTranslator(true)},
	    {IPpmTranslator::iid, getPeakMeterTranslator(true)},
	    {IPpmTranslatorFast::iid, getPeakMeterTranslatorFast(true)},
	    {ILoudnessTranslator::iid, getLoudnessMeterTranslator(true)},
	};
	for (const Case& c : cases)
	{
		FUnknown* made = factory->createInstance(c.id);
		EXPECT_EQ(made, c.instance);
		if (made)
			made->release();
	}
}

} // namespace
} // namespace Morvellan
