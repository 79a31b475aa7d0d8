#include "foundation/path/UniqueFilename.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

std::string narrow(const String& text)
{
	std::string result;
	for (const char16* c = text.wideText(); *c; ++c)
		result.push_back(static_cast<char>(*c));
	return result;
}

class Tester : public IUniqueFilenameTester
{
public:
	explicit Tester(std::set<std::string> taken, bool usable = true) : taken(std::move(taken)), usable(usable) {}
	bool exists(const String& name, const String&) override
	{
		probes.push_back(narrow(name));
		return taken.count(narrow(name)) != 0;
	}
	bool isUsable(const String&, const String&) override { return usable; }

	std::set<std::string> taken;
	bool usable;
	std::vector<std::string> probes;
};

} // namespace

TEST(UniqueFilenameTest, DoublingThenHalvingFindsAudio06)
{
	Tester tester({"Audio", "Audio-01", "Audio-02", "Audio-03", "Audio-04", "Audio-05"});
	UniqueFilenameAlgorithm algorithm;
	String result;
	ASSERT_TRUE(algorithm.makeUnique(tester, String("Audio"), String("wav"), result));
	EXPECT_EQ(narrow(result), "Audio-06");
	EXPECT_EQ(tester.probes, (std::vector<std::string>{"Audio", "Audio-01", "Audio-02", "Audio-04", "Audio-08",
	                                                   "Audio-06", "Audio-05"}));
}

TEST(UniqueFilenameTest, FreeNameStaysAndSuffixIsStrippedWhenAsked)
{
	String result;
	Tester free({});
	EXPECT_TRUE(UniqueFilenameAlgorithm().makeUnique(free, String("Audio"), String(""), result));
	EXPECT_EQ(narrow(result), "Audio");

	Tester taken({"Audio-03"});
	EXPECT_TRUE(UniqueFilenameAlgorithm(true).makeUnique(taken, String("Audio-03"), String(""), result));
	EXPECT_EQ(narrow(result), "Audio-01");
	Tester plain({"Take7"});
	EXPECT_TRUE(UniqueFilenameAlgorithm(true).makeUnique(plain, String("Take7"), String(""), result));
	EXPECT_EQ(narrow(result), "Take7-01");

	Tester refusing({}, false);
	EXPECT_FALSE(UniqueFilenameAlgorithm().makeUnique(refusing, String("Audio"), String(""), result));
	EXPECT_EQ(narrow(result), "?");
}

TEST(UniqueFilenameTest, IncrementNumbersAfterTheCarriedNumber)
{
	String result;
	Tester none({});
	IncrementFilenameAlgorithm algorithm;
	EXPECT_TRUE(algorithm.makeUnique(none, String("Audio-09"), String(""), result));
	EXPECT_EQ(narrow(result), "Audio-10");
	EXPECT_TRUE(algorithm.makeUnique(none, String("Audio"), String(""), result));
	EXPECT_EQ(narrow(result), "Audio-01");
	Tester some({"Take-100"});
	EXPECT_TRUE(algorithm.makeUnique(some, String("Take-99"), String(""), result));
	EXPECT_EQ(narrow(result), "Take-101");
	Tester refusing({}, false);
	EXPECT_FALSE(algorithm.makeUnique(refusing, String("Audio"), String(""), result));
	EXPECT_EQ(narrow(result), "?");
}
