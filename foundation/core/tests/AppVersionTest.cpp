// Program version values and tempo fitting.
#include "foundation/core/AppVersion.h"
#include "foundation/core/TempoFitting.h"

#include <gtest/gtest.h>

#include <limits>

namespace Morvellan {
namespace {

std::string text8(const String& text)
{
	std::string out;
	for (int32 i = 0; i < text.length(); ++i)
		out += static_cast<char>(text.getChar16(i));
	return out;
}

TEST(AppVersionTest, ParsingTable)
{
	const struct
	{
		const char* text;
		bool ok;
		int32 major, minor, revision;
	} cases[] = {
	    {"Version 3.0.10", true, 3, 0, 10}, {"3.2", true, 3, 2, -1}, {"3", false, -1, -1, -1},
	    {".5", false, -1, -1, -1},          {"3..1", false, 3, -1, -1}, {"3.x.1", false, 3, -1, -1},
	    {"3.1.2.4", true, 3, 1, 2},         {"3.", false, 3, -1, -1},
	};
	for (const auto& c : cases)
	{
		int32 major = -1, minor = -1, revision = -1;
		EXPECT_EQ(App::parseVersion(c.text, major, minor, revision), c.ok) << c.text;
		EXPECT_EQ(major, c.major) << c.text;
		EXPECT_EQ(minor, c.minor) << c.text;
		EXPECT_EQ(revision, c.revision) << c.text;
	}
	App::VersionPtr none = App::makeVersion({"Orvessa", "3"});
	EXPECT_EQ(none->major, 0);
	EXPECT_EQ(none->minor, 0);
	App::VersionPtr v = App::makeVersion({"Orvessa", "3.2"});
	EXPECT_EQ(v->revision, 0);
	EXPECT_EQ(text8(App::versionText(*v)), "Orvessa 3.2");
	v->minor = 0;
	EXPECT_EQ(text8(App::versionText(*v)), "Orvessa 3");
}

TEST(AppVersionTest, TakePreviousWalksBackAMinorAtATime)
{
	App::VersionPtr v = App::makeVersion({"N", "3.1"});
	std::vector<std::pair<int32, int32>> seen;
	while (v)
	{
		App::VersionPtr taken = App::takePrevious(v);
		seen.emplace_back(taken->major, taken->minor);
	}
	ASSERT_GE(seen.size(), 3u);
	EXPECT_EQ(seen[0], std::make_pair(3, 1));
	EXPECT_EQ(seen[1], std::make_pair(3, 0));
	EXPECT_EQ(seen[2], std::make_pair(2, 9));
	EXPECT_EQ(seen.back(), std::make_pair(0, 0));
	EXPECT_EQ(seen.size(), 32u); // 3.1, 3.0, 2.9 .. 0.0
	EXPECT_EQ(App::takePrevious(v), nullptr);
	EXPECT_EQ(App::copyVersion(nullptr), nullptr);
}

TEST(TempoFittingTest, FitsWholeBars)
{
	uint32_t bars = 0;
	double tempo = 0;
	EXPECT_TRUE(fitTempoToBars(96000, 4, 4, bars, tempo, 48000));
	EXPECT_EQ(bars, 1u);
	EXPECT_EQ(tempo, 120.0);

	// Six bars at 120 with an unknown tempo: the candidates are 4 and 8 bars (80 and 160).
	tempo = 0;
	EXPECT_TRUE(fitTempoToBars(48000 * 12, 4, 4, bars, tempo, 48000));
	EXPECT_EQ(bars, 4u);
	EXPECT_EQ(tempo, 80.0);

	// A known tempo of 100: bars found and the next.
	tempo = 100;
	EXPECT_TRUE(fitTempoToBars(48000 * 10, 4, 4, bars, tempo, 48000));
	EXPECT_EQ(bars, 4u);
	EXPECT_DOUBLE_EQ(tempo, 96.0);

	tempo = 0;
	EXPECT_FALSE(fitTempoToBars(100, 4, 4, bars, tempo, 48000));
	EXPECT_EQ(tempo, 120.0);
	EXPECT_TRUE(isValidTempo(360.0f));
	EXPECT_FALSE(isValidTempo(0.99f));
}

TEST(TempoFittingTest, BadAndHugeInputsAnswerFalse)
{
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const struct
	{
		int64_t length;
		int32_t numerator, denominator;
		double tempo, rate;
	} cases[] = {{0, 4, 4, 0, 48000},         {96000, 0, 4, 0, 48000},  {96000, 4, -4, 0, 48000},
	             {96000, 4, 4, 0, 0},         {96000, 4, 4, 0, nan},    {96000, 4, 4, inf, 48000},
	             {INT64_MAX, 4, 4, 1e300, 1}, {96000, 4, 4, 0, inf},    {INT64_MAX, 4, 4, 120, 1e-300}};
	for (const auto& c : cases)
	{
		uint32_t bars = 7;
		double tempo = c.tempo;
		EXPECT_FALSE(fitTempoToBars(c.length, c.numerator, c.denominator, bars, tempo, c.rate)) << c.length << " " << c.rate;
	}
}

} // namespace
} // namespace Morvellan
