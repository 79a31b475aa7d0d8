// The global defaults pool with its files in a temporary settings folder: the single file and the
// per-group layout, the marker of extracted preferences, permissions, hooks, auto-savers, backup,
// trash and restore, failed writes; and component pools in files of their own.
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/IPtr.h"
#include "foundation/defaults/DefaultPaths.h"
#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/defaults/FPlugDefaults.h"
#include "foundation/path/FNPath.h"
#include "foundation/defaults/tests/DefaultsTestObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace Morvellan;
using namespace DefaultsTest;
namespace fs = std::filesystem;

namespace {

int savedHookRuns = 0;
int loadedHookRuns = 0;
bool allowLoad = true;
bool allowSave = true;

void countSave()
{
	++savedHookRuns;
}

void countLoaded()
{
	++loadedHookRuns;
}

bool loadAllowed()
{
	return allowLoad;
}

bool saveAllowed()
{
	return allowSave;
}

std::string readBytes(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const fs::path& folder)
{
	std::set<std::string> names;
	if (fs::is_directory(folder))
		for (const auto& entry : fs::directory_iterator(folder))
			names.insert(entry.path().filename().string());
	return names;
}

// The MD5 digest of the name in upper-case hex, computed by an outside implementation.
std::string outsideDigest(const std::string& name)
{
	std::string command = "/usr/bin/python3 -c \"import hashlib,sys; "
	                      "print(hashlib.md5(sys.argv[1].encode()).hexdigest().upper())\" '" +
	                      name + "'";
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return {};
	char buffer[64] = {};
	std::string result = fgets(buffer, sizeof buffer, pipe) ? buffer : "";
	pclose(pipe);
	while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
		result.pop_back();
	return result;
}

class FGlobalDefaultPoolTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/defaults-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		root = pattern;
		// Never the real user's settings: the settings folder is looked up anew on every use.
		setenv("XDG_CONFIG_HOME", root.c_str(), 1);
		settings = root / fs::read_symlink("/proc/self/exe").filename();
		FDefaultPool::setLoadPermission(nullptr);
		FDefaultPool::setSavePermission(nullptr);
		allowLoad = allowSave = true;
	}

	void TearDown() override
	{
		FDefaultPool::setLoadPermission(nullptr);
		FDefaultPool::setSavePermission(nullptr);
		fs::remove_all(root);
	}

	fs::path defaultsFile() const { return settings / "Defaults.xml"; }
	fs::path groupFolder() const { return settings / "Defaults"; }
	fs::path groupFile(const std::string& name) const { return groupFolder() / (outsideDigest(name) + ".xml"); }

	// A pool that is loaded, with a few groups, saved in the given mode.
	void saveSample(bool perGroup, int64 counter = 5)
	{
		FGlobalDefaultPool pool;
		pool.setPerGroupFiles(perGroup);
		pool.load();
		pool.restoreAutoSavers();
		pool.setInt("Window", "x", 120);
		pool.getDefaults("Window")->setObject("origin", new Counter(33));
		pool.getDefaults("Devices", 2)->setString16("input", u"Line \u00e4 1");
		pool.setFloat("Meter", "falloff", 11.5);
		pool.getDefaults("Empty", 1);
		Counter saver(counter);
		pool.addAutoSaver(&saver);
		ASSERT_TRUE(pool.save(false));
	}

	// A single file written while the group folder is left alone.
	void saveSampleSingleFileOnly()
	{
		FGlobalDefaultPool pool;
		pool.restoreAutoSavers();
		pool.setInt("Window", "x", 1);
		ASSERT_TRUE(pool.save(false));
	}

	fs::path root;
	fs::path settings;
};

} // namespace

TEST_F(FGlobalDefaultPoolTest, SingleFileSavesAndLoadsGroupsAndAutoSavers)
{
	saveSample(false);
	ASSERT_TRUE(fs::exists(defaultsFile()));
	std::string text = readBytes(defaultsFile());
	for (const char* part : {"<Defaults", "Entries", "\"Group\"", "\"Version\"", "\"Values\"", "AutoSavers", "Counter"})
		EXPECT_NE(text.find(part), std::string::npos) << part;
	EXPECT_FALSE(fs::exists(groupFolder()));

	FGlobalDefaultPool pool;
	ASSERT_TRUE(pool.load());
	EXPECT_EQ(pool.getDefaults("Window", 0, false)->getIntValue("x"), 120);
	auto* origin = static_cast<Counter*>(pool.getDefaults("Window")->getObject("origin", "Counter"));
	ASSERT_NE(origin, nullptr);
	EXPECT_EQ(origin->n, 33);
	FDefaults* devices = pool.getDefaults("Devices", 2, false);
	ASSERT_NE(devices, nullptr);
	EXPECT_EQ(std::u16string(devices->getString16("input")), u"Line \u00e4 1");
	double falloff = 0;
	EXPECT_TRUE(pool.getFloat("Meter", "falloff", falloff));
	EXPECT_EQ(falloff, 11.5);
	EXPECT_EQ(pool.getDefaults("Empty", 1, false), nullptr); // no values, not written

	Counter saver;
	pool.addAutoSaver(&saver);
	int loadedBefore = loadedHookRuns;
	static bool registered = false;
	if (!registered)
	{
		FDefaultPool::addLoadedHook(&countLoaded);
		FDefaultPool::addSaveHook(&countSave);
		registered = true;
	}
	EXPECT_FALSE(pool.isLoaded());
	EXPECT_TRUE(pool.restoreAutoSavers());
	EXPECT_TRUE(pool.isLoaded());
	EXPECT_EQ(saver.n, 5);
	EXPECT_EQ(loadedHookRuns, loadedBefore + 1);

	// A group asked for with a new version comes back empty.
	FDefaults* newer = pool.getDefaults("Devices", 3, true);
	ASSERT_NE(newer, nullptr);
	EXPECT_TRUE(newer->isEmpty());
}

TEST_F(FGlobalDefaultPoolTest, MarkerOfExtractedPreferencesIsStoredOnce)
{
	// A file written before the marker existed: a component pool under the same name and root.
	{
		OPtr<FPlugDefaults> old(new FPlugDefaults);
		old->setInt("Preferences", "volume", 3);
		ASSERT_TRUE(old->save(u"Defaults", "Defaults"));
	}
	{
		FGlobalDefaultPool pool;
		ASSERT_TRUE(pool.load());
		EXPECT_TRUE(pool.hasLegacyPreferences());
		EXPECT_EQ(pool.getDefaults(FGlobalDefaultPool::kOwnGroup)->getIntValue("Preferences extraced"), 1);
		pool.restoreAutoSavers();
		pool.save(true);
	}
	FGlobalDefaultPool next;
	ASSERT_TRUE(next.load());
	EXPECT_FALSE(next.hasLegacyPreferences());
	EXPECT_EQ(next.getDefaults("Preferences", 0, false)->getIntValue("volume"), 3);
}

TEST_F(FGlobalDefaultPoolTest, NothingIsWrittenBeforeTheAutoSaversAreRestored)
{
	FGlobalDefaultPool pool;
	pool.load();
	pool.setInt("G", "a", 1);
	int savesBefore = savedHookRuns;
	EXPECT_FALSE(pool.save(true));
	EXPECT_EQ(savedHookRuns, savesBefore);
	EXPECT_FALSE(fs::exists(defaultsFile()));
}

TEST_F(FGlobalDefaultPoolTest, RefusedPermissionsLeaveTheFilesUntouched)
{
	saveSample(false);
	std::string before = readBytes(defaultsFile());

	FDefaultPool::setLoadPermission(&loadAllowed);
	FDefaultPool::setSavePermission(&saveAllowed);
	allowLoad = false;
	allowSave = false;

	FGlobalDefaultPool pool;
	EXPECT_FALSE(pool.load());
	EXPECT_TRUE(pool.isLoadBlocked());
	FDefaults* window = pool.getDefaults("Window", 0, true);
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(window->isEmpty());
	window->setInt("x", 1);

	pool.restoreAutoSavers();
	FDefaultPool::addSaveHook(&countSave);
	int savesBefore = savedHookRuns;
	EXPECT_TRUE(pool.save(true));
	EXPECT_GE(savedHookRuns, savesBefore + 1);
	EXPECT_EQ(readBytes(defaultsFile()), before);
	EXPECT_EQ(namesIn(settings), std::set<std::string>{"Defaults.xml"});

	// In per-group mode as well.
	pool.setPerGroupFiles(true);
	EXPECT_TRUE(pool.save(false));
	EXPECT_FALSE(fs::exists(groupFolder()));
	EXPECT_EQ(readBytes(defaultsFile()), before);
}

TEST_F(FGlobalDefaultPoolTest, PerGroupFilesAreNamedByDigestAndFollowRemovals)
{
	saveSample(true, 9);
	// The marker group is not kept in this layout; the group without values gets no file.
	std::set<std::string> expected{outsideDigest("Window") + ".xml", outsideDigest("Devices") + ".xml",
	                               outsideDigest("Meter") + ".xml", "AutoSaver.xml"};
	EXPECT_EQ(namesIn(groupFolder()), expected);
	EXPECT_FALSE(fs::exists(defaultsFile()));
	std::string groupText = readBytes(groupFile("Devices"));
	EXPECT_NE(groupText.find("<Defaults"), std::string::npos);
	EXPECT_NE(readBytes(groupFolder() / "AutoSaver.xml").find("<AutoSaver"), std::string::npos);

	FGlobalDefaultPool pool;
	pool.setPerGroupFiles(true);
	EXPECT_TRUE(pool.load());
	Counter saver;
	pool.addAutoSaver(&saver);
	pool.restoreAutoSavers();
	EXPECT_EQ(saver.n, 9);

	// Groups come from their files when first asked for, of the stored version only.
	EXPECT_EQ(pool.getDefaults("Window", 0, false)->getIntValue("x"), 120);
	ASSERT_NE(pool.getDefaults("Window")->getObject("origin", "Counter"), nullptr);
	EXPECT_EQ(static_cast<Counter*>(pool.getDefaults("Window")->getObject("origin"))->n, 33);
	EXPECT_EQ(pool.getDefaults("Devices", 5, false), nullptr);
	EXPECT_TRUE(fs::exists(groupFile("Devices"))); // the file stays until the group is written again

	pool.removeDefaults("Window");
	pool.removeDefaults("NeverStored");
	pool.getDefaults("NoValues");
	EXPECT_TRUE(pool.save(false));
	EXPECT_FALSE(fs::exists(groupFile("Window")));
	EXPECT_FALSE(fs::exists(groupFile("NoValues")));
	EXPECT_TRUE(fs::exists(groupFile("Meter")));
}

TEST_F(FGlobalDefaultPoolTest, PerGroupSaveWithoutValuesStillMakesTheFolder)
{
	FGlobalDefaultPool pool;
	pool.setPerGroupFiles(true);
	EXPECT_FALSE(pool.load());
	pool.restoreAutoSavers();
	EXPECT_TRUE(pool.save(false));
	EXPECT_TRUE(fs::is_directory(groupFolder()));
	EXPECT_TRUE(namesIn(groupFolder()).empty());

	// From now on the folder is the storage: a single file that turns up is not read.
	saveSampleSingleFileOnly();
	FGlobalDefaultPool next;
	next.setPerGroupFiles(true);
	EXPECT_TRUE(next.load());
	EXPECT_EQ(next.getDefaults("Window", 0, false), nullptr);
}

TEST_F(FGlobalDefaultPoolTest, FirstPerGroupStartMovesTheSingleFileIntoGroupFiles)
{
	saveSample(false);
	FGlobalDefaultPool pool;
	pool.setPerGroupFiles(true);
	// The old file carries the marker already, so there are no legacy preferences to take.
	EXPECT_FALSE(pool.load());
	EXPECT_FALSE(pool.hasLegacyPreferences());
	EXPECT_EQ(pool.getDefaults("Window", 0, false)->getIntValue("x"), 120);
	pool.restoreAutoSavers();
	pool.save(false);
	EXPECT_FALSE(fs::exists(defaultsFile()));
	EXPECT_TRUE(fs::exists(groupFile("Window")));
	EXPECT_TRUE(fs::exists(groupFile("Devices")));
}

TEST_F(FGlobalDefaultPoolTest, SingleFileBackupTrashAndRestore)
{
	FGlobalDefaultPool pool;
	EXPECT_FALSE(pool.restoreDefaultsBackup()); // nothing to restore: nothing changes
	EXPECT_TRUE(namesIn(settings).empty());

	saveSample(false);
	std::string original = readBytes(defaultsFile());
	EXPECT_TRUE(pool.backupDefaults());
	EXPECT_EQ(readBytes(settings / "Defaults.xml.backup"), original);

	saveSample(false, 77);
	EXPECT_NE(readBytes(defaultsFile()), original);
	EXPECT_TRUE(pool.restoreDefaultsBackup());
	EXPECT_EQ(readBytes(defaultsFile()), original);
	EXPECT_FALSE(fs::exists(settings / "Defaults.xml.backup"));

	EXPECT_TRUE(pool.trashDefaults());
	EXPECT_FALSE(fs::exists(defaultsFile()));
	EXPECT_EQ(readBytes(settings / "Defaults (Trashed)"), original);
}

TEST_F(FGlobalDefaultPoolTest, PerGroupBackupTrashAndRestore)
{
	FGlobalDefaultPool pool;
	pool.setPerGroupFiles(true);
	EXPECT_FALSE(pool.backupDefaults()); // no folder: no empty backup either
	EXPECT_FALSE(fs::exists(settings / "Defaults (Backup)"));

	saveSample(true);
	std::string window = readBytes(groupFile("Window"));
	std::set<std::string> files = namesIn(groupFolder());
	EXPECT_TRUE(pool.backupDefaults());
	EXPECT_EQ(namesIn(settings / "Defaults (Backup)"), files);

	EXPECT_TRUE(pool.trashDefaults());
	EXPECT_FALSE(fs::exists(groupFolder()));

	EXPECT_TRUE(pool.restoreDefaultsBackup());
	EXPECT_EQ(namesIn(groupFolder()), files);
	EXPECT_EQ(readBytes(groupFile("Window")), window);
	EXPECT_FALSE(fs::exists(settings / "Defaults (Backup)"));
	EXPECT_FALSE(pool.restoreDefaultsBackup());
	EXPECT_EQ(namesIn(groupFolder()), files);
}

TEST_F(FGlobalDefaultPoolTest, ComponentPoolsLoadAndSaveFilesOfTheirOwn)
{
	FUnknown* made = ClassFactory::instance()->createInstance(IPlugDefaults::iid);
	ASSERT_NE(made, nullptr);
	auto* plug = static_cast<IPlugDefaults*>(made);
	void* face = nullptr;
	ASSERT_EQ(plug->queryInterface(IDefaultPool3::iid, &face), resultOk);
	auto* pool = static_cast<IDefaultPool3*>(face);
	pool->setInt("Panel", "width", 300);
	pool->setString16("Panel", "title", u"Gate");
	void* poolObject = nullptr;
	ASSERT_EQ(plug->queryInterface(FObject::iid, &poolObject), resultOk);
	auto* plugPool = static_cast<FPlugDefaults*>(static_cast<FDefaultPool*>(static_cast<FObject*>(poolObject)));
	EXPECT_STREQ(plugPool->className(), "FDefaultPool");
	plugPool->getDefaults("Layout", 4)->setInt("rows", 2);
	plugPool->getDefaults("Unused", 1);
	ASSERT_TRUE(plug->save(u"GatePanel", "GateDefaults"));
	EXPECT_TRUE(fs::exists(settings / "GatePanel.xml"));
	static_cast<FObject*>(poolObject)->release();
	pool->release();
	plug->release();

	OPtr<FPlugDefaults> fresh(new FPlugDefaults);
	fresh->setInt("Kept", "a", 1);
	EXPECT_FALSE(fresh->load(u"Missing", "GateDefaults"));
	EXPECT_EQ(fresh->getDefaults("Kept", 0, false)->getIntValue("a"), 1);

	ASSERT_TRUE(fresh->load(u"GatePanel", "GateDefaults"));
	EXPECT_EQ(fresh->getDefaults("Kept", 0, false), nullptr);
	EXPECT_EQ(fresh->getDefaults("Panel", 0, false)->getIntValue("width"), 300);
	EXPECT_EQ(std::u16string(fresh->getString16("Panel", "title")), u"Gate");
	EXPECT_EQ(fresh->getDefaults("Layout", 4, false)->getIntValue("rows"), 2);
	EXPECT_EQ(fresh->getDefaults("Unused", 1, false), nullptr);
	EXPECT_FALSE(fresh->load(u"GatePanel", "OtherRoot"));
}

TEST_F(FGlobalDefaultPoolTest, TheProcessPoolAnswersThePoolInterfacesThroughTheClassFactory)
{
	FGlobalDefaultPool* global = FGlobalDefaultPool::instance();
	ASSERT_NE(global, nullptr);
	FGlobalDefaultPool local;
	EXPECT_EQ(FGlobalDefaultPool::instance(), global);
	for (const FUID* id : {&IDefaultPool::iid, &IDefaultPool2::iid, &IDefaultPool3::iid})
	{
		FUnknown* made = ClassFactory::instance()->createInstance(*id);
		EXPECT_EQ(made, static_cast<FUnknown*>(static_cast<IDefaultPool3*>(global)));
	}
	EXPECT_EQ(global->addRef(), 1u);
	EXPECT_EQ(global->release(), 1u);
}

TEST_F(FGlobalDefaultPoolTest, FailedWritesKeepThePreviousFiles)
{
	// A value nested deeper than any archive writes makes the write fail half-way.
	auto makeDeepValue = [] {
		auto* outer = new FAttributes;
		FAttributes* current = outer;
		for (int i = 0; i < 400; ++i)
		{
			auto* inner = new FAttributes;
			current->setObject("inner", inner, FAttributes::kAdopt);
			current = inner;
		}
		return outer;
	};

	for (bool perGroup : {false, true})
	{
		SCOPED_TRACE(perGroup ? "per group" : "single file");
		saveSample(perGroup);
		fs::path file = perGroup ? groupFile("Window") : defaultsFile();
		std::string before = readBytes(file);
		std::set<std::string> settingsNames = namesIn(settings);
		std::set<std::string> groupNames = namesIn(groupFolder());

		FGlobalDefaultPool pool;
		pool.setPerGroupFiles(perGroup);
		pool.load();
		pool.restoreAutoSavers();
		ASSERT_NE(pool.getDefaults("Window", 0, false), nullptr);
		pool.getDefaults("Window")->setObject("deep", makeDeepValue());
		pool.save(false);

		EXPECT_EQ(readBytes(file), before);
		EXPECT_EQ(namesIn(settings), settingsNames); // no temporary file left behind
		EXPECT_EQ(namesIn(groupFolder()), groupNames);
	}
}

TEST_F(FGlobalDefaultPoolTest, CopiesKeepTheStorageFlagsAndAreFreedOnRelease)
{
	FGlobalDefaultPool pool;
	pool.setPerGroupFiles(true);
	pool.restoreAutoSavers();
	pool.setInt("G", "a", 1);
	auto* copy = static_cast<FGlobalDefaultPool*>(pool.clone());
	EXPECT_TRUE(copy->isPerGroupFiles());
	EXPECT_TRUE(copy->isLoaded());
	EXPECT_EQ(copy->getDefaults("G", 0, false), pool.getDefaults("G", 0, false));
	EXPECT_NE(FGlobalDefaultPool::instance(), copy);
	EXPECT_EQ(copy->addRef(), 2u);
	EXPECT_EQ(copy->release(), 1u);
	EXPECT_EQ(copy->release(), 0u); // a leak here shows under the leak checker
}

TEST_F(FGlobalDefaultPoolTest, DefaultPathsAreKeptAsFullPathTexts)
{
	FNPath project(String("/music/Projects/Live"), FPath::kFolder);
	DefaultPaths::setDefaultPath(project, "Test Project Dir");
	DefaultPaths::setDefaultPath(project, "");
	DefaultPaths::setDefaultPath(project, nullptr);

	FNPath restored(String("/elsewhere/name.wav"), FPath::kFile);
	ASSERT_TRUE(DefaultPaths::getDefaultPath(restored, "Test Project Dir"));
	String fullText;
	restored.getFullPath(fullText);
	EXPECT_EQ(std::u16string(fullText.wideText()), u"/music/Projects/Live");
	EXPECT_EQ(restored.getKindWord(), FPath::kFile);

	FNPath untouched(String("/a/b.wav"), FPath::kFile);
	EXPECT_FALSE(DefaultPaths::getDefaultPath(untouched, "Never Stored Key"));
	untouched.getFullPath(fullText);
	EXPECT_EQ(std::u16string(fullText.wideText()), u"/a/b.wav");
}
