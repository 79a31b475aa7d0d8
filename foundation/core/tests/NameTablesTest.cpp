// The shared name tables.
#include "foundation/core/NameTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Morvellan::Names {
namespace {

std::string text(const ConstString& name)
{
	return std::string(name.narrowText(), static_cast<size_t>(name.length()));
}

TEST(NameTablesTest, OrderedDistinctCaseSensitiveNames)
{
	EXPECT_EQ(text(projectValueNames[0]), "projectActivate");
	EXPECT_EQ(text(projectValueNames[kProjectValueCount - 1]), "showRemoteControlOverlay");
	EXPECT_EQ(text(mediaBrowserValueNames[18]), "dragPackIsDroppable");
	EXPECT_EQ(text(mediaBrowserValueNames[31]), "number");
	EXPECT_EQ(text(mediaBrowserValueNames[33]), "trackName");
	EXPECT_EQ(zoneIdentifiers[0], "ArrangeZoneID");
	EXPECT_EQ(zoneIdentifiers[kZoneCount - 1], "ModulatorsID");
	EXPECT_EQ(std::u16string(channelCommandTexts[4].getSourceText()), u"Edit Channel Settings");

	std::set<std::string> project;
	for (const ConstString& name : projectValueNames)
		project.insert(text(name));
	EXPECT_EQ(project.size(), kProjectValueCount);
	EXPECT_TRUE(project.count("currentcolor") && project.count("currentcolorindex"));
	EXPECT_TRUE(project.count("usewarpingforaudio"));
	EXPECT_FALSE(project.count("useWarpingForAudio"));
}

} // namespace
} // namespace Morvellan::Names
