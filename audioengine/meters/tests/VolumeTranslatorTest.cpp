#include "audioengine/meters/VolumeTranslator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Morvellan {
namespace {

std::u16string text(int32 mode, int32 law, double position)
{
	char16_t buffer[16];
	VolumeHelper::faderPositionToText(buffer, 16, mode, law, position);
	return buffer;
}

TEST(VolumeTranslator, BothLawsMeetTheirFixedPoints)
{
	EXPECT_EQ(VolumeHelper::faderPositionToGain(0, 1.0), 2.0);
	EXPECT_NEAR(VolumeHelper::faderPositionToGain(1, 1.0), std::pow(10.0, 12.0412 / 20.0), 1e-4);
	EXPECT_EQ(VolumeHelper::faderPositionToGain(1, 0.7482222968230232), 1.0);
	EXPECT_EQ(VolumeHelper::faderPositionToGain(0, 0.7890865810113834), 1.0);
	EXPECT_EQ(VolumeHelper::faderPositionToGain(0, 0.0), 0.0);
	EXPECT_EQ(VolumeHelper::faderPositionToGain(1, 0.0), 0.0);
	EXPECT_NEAR(VolumeHelper::faderPositionToGain(0, 18688.0 / 32767.0), 0.5, 1e-6);

	EXPECT_DOUBLE_EQ(VolumeHelper::gainToFaderPosition(1, true, 1.0), 0.7482222968230232);
	EXPECT_DOUBLE_EQ(VolumeHelper::gainToFaderPosition(0, true, 1.0), 0.7890865810113834);
	EXPECT_EQ(VolumeHelper::gainToFaderPosition(1, true, 10.0), 1.0);
	EXPECT_NEAR(VolumeHelper::gainToFaderPosition(1, false, 10.0), 1.1664, 1e-3);
	EXPECT_EQ(VolumeHelper::gainToFaderPosition(0, true, 3.0), 1.0);
	// Positions and gains go back and forth on every piece of both laws (the bottom line of the +12 dB law
	// and its inverse differ slightly by their constants).
	for (int32 law : {0, 1})
		for (double position : {0.005, 0.2, 0.5, 0.6, 0.75, 0.9, 0.99})
			EXPECT_NEAR(VolumeHelper::gainToFaderPosition(law, true, VolumeHelper::faderPositionToGain(law, position)),
			            position, law == 1 && position < 0.01 ? 2e-5 : 1e-6)
			    << law << " " << position;
}

TEST(VolumeTranslator, GainsWithoutAPlaceOnTheFaderAreAtTheBottom)
{
	for (int32 law : {0, 1})
	{
		EXPECT_EQ(VolumeHelper::gainToFaderPosition(law, true, -0.5), 0.0);
		EXPECT_EQ(VolumeHelper::gainToFaderPosition(law, true, 0.0), 0.0);
		EXPECT_EQ(VolumeHelper::gainToFaderPosition(law, false, std::nan("")), 0.0);
	}
}

TEST(VolumeTranslator, TextsFollowTheModeAndTheRange)
{
	EXPECT_EQ(text(0, 0, 1.0), u"6.02");
	EXPECT_EQ(text(1, 0, 1.0), u"6.0");
	EXPECT_EQ(text(0, 1, 0.7482222968230232), u"0.00");
	EXPECT_EQ(text(0, 0, 0.0), u"-oo");
	char16_t buffer[8];
	VolumeHelper::gainToText(buffer, 8, 0, std::pow(10.0, -10.5 / 20.0));
	EXPECT_EQ(std::u16string(buffer), u"-10.5");
	// The text is cut to the caller's buffer.
	char16_t small[3] = {u'x', u'x', u'x'};
	VolumeHelper::gainToText(small, 3, 0, 1.0);
	EXPECT_EQ(std::u16string(small), u"0.");
}

TEST(VolumeTranslator, TextsReadBackAsPositions)
{
	VolumeHelper helper;
	struct Case
	{
		const char16_t* text;
		int32 law;
		double position;
	};
	const Case cases[] = {
	    {u"-oo", 0, 0.0},
	    {u"-", 1, 0.0},
	    {u"0", 1, 0.7482222968230232},
	    {u"-6,5", 1, VolumeHelper::gainToFaderPosition(1, true, std::pow(10.0, -6.5 / 20.0))},
	    {u"dB -6.5", 0, VolumeHelper::gainToFaderPosition(0, true, std::pow(10.0, -6.5 / 20.0))},
	    {u"-130", 0, 0.0},
	    {u"20", 0, 1.0},
	    {u"nan", 0, 0.0},
	    {u"inf", 1, 0.0},
	    {u"-inf", 1, 0.0},
	    {u"loud", 0, 0.0},
	};
	for (const Case& c : cases)
		EXPECT_DOUBLE_EQ(helper.textToPosition(c.text, c.law), c.position) << std::string(c.text, c.text + 4).c_str();
}

TEST(VolumeTranslator, SameTextComparesHundredthsAboveMinusTenAndTenthsBelow)
{
	const double a = VolumeHelper::gainToFaderPosition(0, true, std::pow(10.0, -3.001 / 20.0));
	const double b = VolumeHelper::gainToFaderPosition(0, true, std::pow(10.0, -3.004 / 20.0));
	const double c = VolumeHelper::gainToFaderPosition(0, true, std::pow(10.0, -3.02 / 20.0));
	EXPECT_TRUE(VolumeHelper::isSameFaderText(0, 0, a, b));
	EXPECT_FALSE(VolumeHelper::isSameFaderText(0, 0, a, c));
	EXPECT_TRUE(VolumeHelper::isSameFaderText(0, 1, a, c));
	const double d = VolumeHelper::gainToFaderPosition(1, true, std::pow(10.0, -20.01 / 20.0));
	const double e = VolumeHelper::gainToFaderPosition(1, true, std::pow(10.0, -20.03 / 20.0));
	EXPECT_TRUE(VolumeHelper::isSameFaderText(1, 0, d, e));
}

TEST(VolumeTranslator, TheProcessHasOneInstanceServingTheInterface)
{
	IVolumeTranslator* translator = getVolumeTranslator(true);
	ASSERT_NE(translator, nullptr);
	EXPECT_EQ(getVolumeTranslator(false), translator);
	EXPECT_EQ(translator->getUnityStep(1), 24517.0);
	EXPECT_EQ(translator->getUnityStep(3), 25856.0);
	void* asked = nullptr;
	ASSERT_EQ(translator->queryInterface(IVolumeTranslator::iid.toTUID(), &asked), resultOk);
	EXPECT_EQ(asked, translator);
	translator->release();
}

} // namespace
} // namespace Morvellan
