// Settings-object files: round trip in the settings folder, the factory copy as fallback, the
// rename/delete/exists helpers, and a failed save that keeps the previous file.
#include "foundation/filesystem/SettingsObjectFile.h"

#include "foundation/base/text/CmString.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/FNewArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Morvellan;
using namespace Morvellan::TestSupport;

namespace SettingsFileTest {

// Writes a few bytes and then reports that its data could not be written.
class FailingWriter : public CmObject
{
public:
	MORV_TYPE_TEST(FailingWriter, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(42);
		archive.recordError(kErrorFatal);
		return false;
	}
};

MORV_DEFINE_CLASS_RECORD(FailingWriter, CmObject, 1)

} // namespace SettingsFileTest

namespace {

std::string nativeText(FNPath* path)
{
	char8 text[FNPath::kNativePathBytes];
	path->getNativePath(text);
	return text;
}

std::string settingsFile(const char8* name)
{
	OPtr<FNPath> path(SettingsObjectFile::newSettingsPath(String(name), false));
	return nativeText(path);
}

std::string loadedText(const char8* name)
{
	CmObject* object = SettingsObjectFile::load(String(name), "CmString");
	if (!object)
		return "<none>";
	std::string text = static_cast<CmString*>(object)->narrowText();
	object->release();
	return text;
}

bool saveText(const char8* name, const char8* text, bool wide = false)
{
	OPtr<CmString> value(new CmString(text, -1));
	return SettingsObjectFile::save(String(name), value, wide);
}

} // namespace

TEST(SettingsObjectFileTest, SavedObjectLoadsBackFromBinFileInSettingsFolder)
{
	TempFolder temp;
	ASSERT_TRUE(temp.valid());
	ASSERT_TRUE(saveText("Greeting", "hello"));
	std::string file = settingsFile("Greeting");
	EXPECT_EQ(std::filesystem::path(file).filename(), "Greeting.bin");
	EXPECT_EQ(file.rfind(temp.root, 0), 0u) << file;
	EXPECT_EQ(loadedText("Greeting"), "hello");

	// The offset width is the caller's choice and must match on both sides.
	ASSERT_TRUE(saveText("Wide", "wide offsets", true));
	CmObject* wide = SettingsObjectFile::load(String("Wide"), "CmString", true);
	ASSERT_NE(wide, nullptr);
	EXPECT_STREQ(static_cast<CmString*>(wide)->narrowText(), "wide offsets");
	wide->release();
}

TEST(SettingsObjectFileTest, MissingSettingsFileFallsBackToFactoryCopyInContentsFolder)
{
	TempFolder temp;
	ASSERT_TRUE(temp.valid());
	// The "Contents" folder is derived from the running executable; the factory copy is written
	// there under a name no other test uses and removed again.
	const char8* name = "SettingsObjectFileTestFactory";
	ASSERT_TRUE(saveText(name, "factory"));
	std::string factory;
	{
		OPtr<FNPath> contents(new FNPath(String(name), FNPath::kBundleContentsFolder, FPath::kFile, nullptr, false));
		factory = nativeText(contents) + ".bin";
	}
	ASSERT_FALSE(factory.empty());
	std::filesystem::rename(settingsFile(name), factory);

	EXPECT_FALSE(SettingsObjectFile::exists(String(name)));
	EXPECT_EQ(loadedText(name), "factory");
	// A settings file of the same name wins over the factory copy.
	ASSERT_TRUE(saveText(name, "user"));
	EXPECT_EQ(loadedText(name), "user");
	std::filesystem::remove(factory);

	EXPECT_EQ(loadedText("NeitherHereNorThere"), "<none>");
}

TEST(SettingsObjectFileTest, RenameDeleteAndExistsWorkOnSettingsNames)
{
	TempFolder temp;
	ASSERT_TRUE(temp.valid());
	EXPECT_FALSE(SettingsObjectFile::exists(String("Old")));
	ASSERT_TRUE(saveText("Old", "moved"));
	EXPECT_TRUE(SettingsObjectFile::exists(String("Old")));

	ASSERT_TRUE(SettingsObjectFile::rename(String("Old"), String("New")));
	EXPECT_FALSE(SettingsObjectFile::exists(String("Old")));
	EXPECT_TRUE(std::filesystem::exists(settingsFile("New")));
	EXPECT_EQ(loadedText("New"), "moved");
	EXPECT_FALSE(SettingsObjectFile::rename(String("Old"), String("Other")));

	EXPECT_TRUE(SettingsObjectFile::remove(String("New")));
	EXPECT_FALSE(SettingsObjectFile::exists(String("New")));
	EXPECT_FALSE(SettingsObjectFile::remove(String("New")));
}

TEST(SettingsObjectFileTest, FailedSaveKeepsPreviousFileAndLeavesNoTemporaryFile)
{
	TempFolder temp;
	ASSERT_TRUE(temp.valid());
	ASSERT_TRUE(saveText("Kept", "previous"));
	std::string file = settingsFile("Kept");
	std::string before = readFile(file);

	OPtr<SettingsFileTest::FailingWriter> failing(new SettingsFileTest::FailingWriter);
	EXPECT_FALSE(SettingsObjectFile::save(String("Kept"), failing));
	EXPECT_EQ(readFile(file), before);
	EXPECT_EQ(loadedText("Kept"), "previous");

	// Nor does a failed first save leave a file behind.
	EXPECT_FALSE(SettingsObjectFile::save(String("Never"), failing));
	EXPECT_FALSE(SettingsObjectFile::exists(String("Never")));
	int32 entries = 0;
	for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
		entries += entry.path().filename() != "Kept.bin";
	EXPECT_EQ(entries, 0);
}
