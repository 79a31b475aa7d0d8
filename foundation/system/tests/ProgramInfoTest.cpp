// Program and system information.
#include "foundation/core/CoreHooks.h"
#include "foundation/system/ProgramInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace Morvellan::System {
namespace {

TEST(ProgramInfoTest, EmptyUntilNamedThenFoldersFollowTheNameAndTheCompany)
{
	const ProgramInfo& info = getProgramInfo();
	EXPECT_EQ(info.programName, "");
	EXPECT_EQ(info.preferencesFolder, "");
	EXPECT_EQ(info.sharedSupportFolder, "");

	setenv("XDG_CONFIG_HOME", "/tmp/orv-config", 1);
	const char name[] = "Orvessa 3";
	setProgramName(name, sizeof(name) - 1);
	EXPECT_EQ(info.programName, "Orvessa 3");
	EXPECT_EQ(info.preferencesFolder, "/tmp/orv-config/Orvessa 3");
	EXPECT_EQ(info.sharedSupportFolder, "/usr/local/share/Morvellan"); // the identity's default company
	unsetenv("XDG_CONFIG_HOME");
}

TEST(ProgramInfoTest, NameThatIsNotUtf8GivesNoPreferencesFolder)
{
	const char name[] = "Bad\xff";
	setProgramName(name, sizeof(name) - 1);
	EXPECT_EQ(getProgramInfo().programName, name);
	EXPECT_EQ(getProgramInfo().preferencesFolder, "");
}

TEST(ProgramInfoTest, EmptyCompanyGivesNoSharedSupportFolder)
{
	Core::setAppIdentity("Test", "1", "", "");
	setProgramName("Test", 4);
	EXPECT_EQ(getProgramInfo().sharedSupportFolder, "");
}

TEST(ProgramInfoTest, BundleIsThreeLevelsAboveTheExecutable)
{
	Core::String executable;
	ASSERT_TRUE(getExecutablePath(executable));
	EXPECT_EQ(executable.front(), '/');
	EXPECT_EQ(access(executable.c_str(), X_OK), 0);
	Core::String expected = executable;
	for (int i = 0; i < 3; ++i)
		expected = expected.substr(0, expected.rfind('/'));
	EXPECT_EQ(getMainBundle(), expected);
	setProgramName("X", 1);
	EXPECT_EQ(getProgramInfo().contentsFolder, expected + "/Contents");
	EXPECT_EQ(getProgramInfo().bundleName, expected.substr(expected.rfind('/') + 1));
	releaseMainBundle();
	EXPECT_EQ(getMainBundle(), "");
}

TEST(ProgramInfoTest, SystemInformationNamesUserHostAndSystem)
{
	const SystemInfo& info = getSystemInfo();
	EXPECT_EQ(&info, &getSystemInfo());
	EXPECT_EQ(info.userId, std::to_string(getuid()));
	EXPECT_FALSE(info.hostName.empty());
	EXPECT_EQ(info.machine, "x86_64");
	EXPECT_EQ(info.osName, "Linux");
	EXPECT_GE(info.osVersionMajor, 3);
	EXPECT_EQ(info.platform, 1);
}

} // namespace
} // namespace Morvellan::System
