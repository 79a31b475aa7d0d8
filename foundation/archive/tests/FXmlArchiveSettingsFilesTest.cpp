#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/stream/FStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace Morvellan;
using namespace ArchiveTest;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putFile(const fs::path& path, const std::string& content)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << content;
}

std::string documentOf(int64 x)
{
	return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<Defaults>\r   <int name=\"x\" value=\"" + std::to_string(x) +
	       "\"/>\r</Defaults>\r";
}

// Looks at the settings folder while it is being stored, from inside its own storeAttributes.
class WatchingPoint : public TestPoint
{
public:
	WatchingPoint(int64 x, fs::path folder) : TestPoint(x), folder(std::move(folder)) {}
	bool storeAttributes(FAttributes& attributes) override
	{
		safetyCopyDuringWrite = contentOf(folder / "Defaults_old.xml");
		fileDuringWrite = contentOf(folder / "Defaults.xml");
		return TestPoint::storeAttributes(attributes);
	}
	fs::path folder;
	std::string safetyCopyDuringWrite;
	std::string fileDuringWrite;
};

class FXmlArchiveSettingsFilesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/xml-settings-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		home = pattern;
		setenv("XDG_CONFIG_HOME", pattern, 1);
		OPtr<FNPath> folderPath(new FNPath(ConstString(u""), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false));
		char8 text[FNPath::kNativePathBytes];
		folderPath->getNativePath(text);
		std::string folderText = text;
		while (folderText.size() > 1 && folderText.back() == '/')
			folderText.pop_back();
		folder = folderText;
		ASSERT_EQ(folder.parent_path(), home);
	}
	void TearDown() override { fs::remove_all(home); }

	// What the settings folder holds, hidden temporary files included.
	std::set<std::string> folderContent() const
	{
		std::set<std::string> names;
		for (const auto& item : fs::directory_iterator(folder))
			names.insert(item.path().filename().string());
		return names;
	}

	fs::path home;
	fs::path folder;
};

} // namespace

TEST_F(FXmlArchiveSettingsFilesTest, StoringReplacesTheFileAndKeepsTheOldOneSafeMeanwhile)
{
	OPtr<TestPoint> first(new TestPoint(1));
	ASSERT_TRUE(FXmlArchive::storeObjectToFile(u"Defaults", "Defaults", first));
	EXPECT_EQ(contentOf(folder / "Defaults.xml"), documentOf(1));
	EXPECT_EQ(folderContent(), (std::set<std::string>{"Defaults.xml"}));

	OPtr<WatchingPoint> second(new WatchingPoint(2, folder));
	ASSERT_TRUE(FXmlArchive::storeObjectToFile(u"Defaults", "Defaults", second));
	EXPECT_EQ(second->safetyCopyDuringWrite, documentOf(1));
	EXPECT_EQ(second->fileDuringWrite, documentOf(1));
	EXPECT_EQ(contentOf(folder / "Defaults.xml"), documentOf(2));
	EXPECT_EQ(folderContent(), (std::set<std::string>{"Defaults.xml"}));

	OPtr<TestPoint> back(new TestPoint);
	ASSERT_TRUE(FXmlArchive::restoreObjectFromFile(u"Defaults", "Defaults", back));
	EXPECT_EQ(back->x, 2);
}

TEST_F(FXmlArchiveSettingsFilesTest, AFailedStoreLeavesThePreviousFileAlone)
{
	OPtr<TestPoint> first(new TestPoint(1));
	ASSERT_TRUE(FXmlArchive::storeObjectToFile(u"Defaults", "Defaults", first));
	// A safety copy left by an interrupted store goes with the next store.
	putFile(folder / "Defaults_old.xml", "stale");

	OPtr<Unstorable> refuses(new Unstorable);
	EXPECT_FALSE(FXmlArchive::storeObjectToFile(u"Defaults", "Defaults", refuses));
	EXPECT_EQ(contentOf(folder / "Defaults.xml"), documentOf(1));
	EXPECT_EQ(folderContent(), (std::set<std::string>{"Defaults.xml"}));

	OPtr<FAttributes> list(new FAttributes);
	list->setObject("bad", new Unstorable, FAttributes::kAdopt);
	EXPECT_FALSE(FXmlArchive::storeAttributesToFile(u"Defaults", "Defaults", *list));
	EXPECT_EQ(contentOf(folder / "Defaults.xml"), documentOf(1));
	EXPECT_EQ(folderContent(), (std::set<std::string>{"Defaults.xml"}));
}

TEST_F(FXmlArchiveSettingsFilesTest, ReadingFallsBackToTheSafetyCopyAndThenToTheResources)
{
	OPtr<FNPath> resourcePath(new FNPath(ConstString(u"Key Commands"), FNPath::kBundleContentsFolder, FPath::kFile,
										 nullptr, false));
	resourcePath->setFileType(FXmlArchive::getSettingsFileType());
	resourcePath->addExtension(false);
	char8 text[FNPath::kNativePathBytes];
	resourcePath->getNativePath(text);
	fs::path resource = text;
	ASSERT_EQ(resource.filename(), "Key Commands.xml");
	putFile(resource, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<KeyCommands>\r   <int name=\"x\" value=\"7\"/>\r"
					  "</KeyCommands>\r");

	OPtr<TestPoint> point(new TestPoint(-1));
	EXPECT_TRUE(FXmlArchive::restoreObjectFromFile(u"Key Commands", "KeyCommands", point));
	EXPECT_EQ(point->x, 7);
	FStream* stream = FXmlArchive::openSettingsFile(u"Key Commands");
	ASSERT_NE(stream, nullptr);
	FNFileSystem::instance().closeStream(stream);

	// An unreadable settings file is read from its safety copy, never from the resources.
	putFile(folder / "Key Commands.xml", "<?xml version=\"1.0\"?><KeyCommands><int name=\"x\" value=\"1\"/>");
	point->x = -1;
	EXPECT_FALSE(FXmlArchive::restoreObjectFromFile(u"Key Commands", "KeyCommands", point));
	EXPECT_EQ(point->x, -1);
	putFile(folder / "Key Commands_old.xml", "<KeyCommands><int name=\"x\" value=\"8\"/></KeyCommands>");
	EXPECT_TRUE(FXmlArchive::restoreObjectFromFile(u"Key Commands", "KeyCommands", point));
	EXPECT_EQ(point->x, 8);
	OPtr<FAttributes> list(new FAttributes);
	EXPECT_TRUE(FXmlArchive::restoreAttributesFromFile(u"Key Commands", "KeyCommands", *list));
	EXPECT_EQ(list->countAttributes(), 1);
	EXPECT_EQ(list->getIntValue("x"), 8);
	fs::remove(resource);

	EXPECT_FALSE(FXmlArchive::restoreObjectFromFile(u"Nothing", "Nothing", point));
	EXPECT_EQ(point->x, 8);
	EXPECT_EQ(FXmlArchive::openSettingsFile(u"Nothing"), nullptr);
}

TEST_F(FXmlArchiveSettingsFilesTest, AttributeListsRoundTripThroughFiles)
{
	OPtr<FAttributes> list(new FAttributes);
	list->setInt("scale", 2);
	list->setString16("name", u"Gr\u00fc\u00dfe");
	ASSERT_TRUE(FXmlArchive::storeAttributesToFile(u"HiDPISetting", "HiDPI", *list));
	EXPECT_TRUE(FXmlArchive::settingsFileExists(u"HiDPISetting"));
	OPtr<FAttributes> back(new FAttributes);
	ASSERT_TRUE(FXmlArchive::restoreAttributesFromFile(u"HiDPISetting", "HiDPI", *back));
	EXPECT_EQ(back->getIntValue("scale"), 2);
	EXPECT_EQ(std::u16string(back->getString16("name")), u"Gr\u00fc\u00dfe");
	OPtr<FAttributes> wrongRoot(new FAttributes);
	EXPECT_FALSE(FXmlArchive::restoreAttributesFromFile(u"HiDPISetting", "Other", *wrongRoot));
	EXPECT_EQ(wrongRoot->countAttributes(), 0);
}

TEST_F(FXmlArchiveSettingsFilesTest, FilesAreTestedRemovedRenamedBackedUpAndRestored)
{
	EXPECT_FALSE(FXmlArchive::fileExists(u"Defaults"));
	EXPECT_FALSE(FXmlArchive::backupFile(u"Defaults"));
	putFile(folder / "Defaults.xml", documentOf(1));
	EXPECT_TRUE(FXmlArchive::fileExists(u"Defaults"));
	EXPECT_FALSE(FXmlArchive::restoreBackupFile(u"Defaults"));

	ASSERT_TRUE(FXmlArchive::backupFile(u"Defaults"));
	EXPECT_EQ(contentOf(folder / "Defaults.xml.backup"), documentOf(1));
	putFile(folder / "Defaults.xml", documentOf(2));
	ASSERT_TRUE(FXmlArchive::restoreBackupFile(u"Defaults"));
	EXPECT_EQ(contentOf(folder / "Defaults.xml"), documentOf(1));
	EXPECT_EQ(folderContent(), (std::set<std::string>{"Defaults.xml"}));

	// Without the file the backup is not restored, and it is kept.
	ASSERT_TRUE(FXmlArchive::backupSettingsFile(u"Defaults"));
	ASSERT_TRUE(FXmlArchive::removeSettingsFile(u"Defaults"));
	EXPECT_FALSE(FXmlArchive::removeSettingsFile(u"Defaults"));
	EXPECT_FALSE(FXmlArchive::restoreSettingsFileBackup(u"Defaults"));
	EXPECT_EQ(folderContent(), (std::set<std::string>{"Defaults.xml.backup"}));

	putFile(folder / "Defaults.xml", documentOf(3));
	ASSERT_TRUE(FXmlArchive::trashFile(u"Defaults", u"Defaults (Trashed)"));
	EXPECT_EQ(contentOf(folder / "Defaults (Trashed)"), documentOf(3));
	EXPECT_FALSE(FXmlArchive::settingsFileExists(u"Defaults"));
}
