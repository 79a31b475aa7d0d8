#include "foundation/settings/ProgramAdministration.h"

#include "foundation/core/CoreHooks.h"
#include "foundation/system/ProgramInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Morvellan;
namespace fs = std::filesystem;

namespace {

class Splash : public ProgramAdministration::IApplication
{
public:
	void setSplashMessage(const char* text) override { messages.emplace_back(text); }
	int getMajorVersion() const override { return 3; }
	std::vector<std::string> messages;
};

void writeFile(const fs::path& path, const char* text)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path) << text;
}

class ProgramAdministrationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/settings-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		root = pattern;
		setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
		Core::setAppIdentity("Orvessa", "Version 3.0.10", "", "Morvellan");
		System::setProgramName("Orvessa 3", 9);
		ASSERT_EQ(fs::path(ProgramAdministration::settingsFolder()), root / "config" / "Orvessa 3");
		ProgramAdministration::setFactoryPresetsFolder((root / "bundle" / "Presets").string());
		writeFile(root / "bundle" / "Presets" / "Mixer" / "Default.preset", "factory");
		fs::create_directories(root / "bundle" / "Presets" / "Empty" / "Deeper");
		ProgramAdministration::setApplication(&splash);
	}
	void TearDown() override
	{
		ProgramAdministration::setApplication(nullptr);
		fs::remove_all(root);
	}

	fs::path settings() const { return root / "config" / "Orvessa 3"; }

	fs::path root;
	Splash splash;
};

} // namespace

TEST_F(ProgramAdministrationTest, FirstStartWithoutSettingsFolderReceivesTheFactoryPresets)
{
	EXPECT_TRUE(ProgramAdministration::initializeSettings(false));
	EXPECT_TRUE(fs::exists(settings() / "Presets" / "Mixer" / "Default.preset"));
	EXPECT_FALSE(fs::exists(settings() / "Presets" / "Empty")); // empty folders are removed
	EXPECT_EQ(splash.messages, (std::vector<std::string>{"Initialize settings", "Importing factory presets"}));
}

TEST_F(ProgramAdministrationTest, TakeoverCopiesTheNewestNonEmptyPreviousVersion)
{
	fs::create_directories(settings());
	fs::create_directories(root / "config" / "Orvessa 2.9");
	writeFile(root / "config" / "Orvessa 2.10" / "never.xml", "x");
	writeFile(root / "config" / "Orvessa 2.5" / "Settings.xml", "old settings");
	writeFile(root / "config" / "Orvessa 2.5" / "Presets" / "Mixer" / "Default.preset", "user");
	writeFile(root / "config" / "Orvessa 0.9" / "ancient.xml", "x");

	EXPECT_TRUE(ProgramAdministration::initializeSettings(true));
	EXPECT_TRUE(fs::exists(settings() / "Settings.xml"));
	EXPECT_FALSE(fs::exists(settings() / "never.xml"));
	std::ifstream preset(settings() / "Presets" / "Mixer" / "Default.preset");
	std::string content;
	preset >> content;
	EXPECT_EQ(content, "user"); // the earlier version's file stays; the factory copy counts as failed
	EXPECT_EQ(splash.messages[1], "Getting settings from previous program version");
}

TEST_F(ProgramAdministrationTest, FolderWithAnyEntryIsLeftAlone)
{
	fs::create_directories(settings() / "Something");
	EXPECT_TRUE(ProgramAdministration::initializeSettings(true));
	EXPECT_FALSE(fs::exists(settings() / "Presets"));
	EXPECT_TRUE(fs::exists(settings() / "Something"));
	EXPECT_EQ(splash.messages, (std::vector<std::string>{"Initialize settings"}));
}
