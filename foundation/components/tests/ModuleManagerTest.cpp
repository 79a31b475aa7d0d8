#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/FModule.h"
#include "foundation/components/tests/RegistryTestSupport.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/path/FNPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>

using namespace Morvellan;
using namespace RegistryTest;

namespace {

const FUID kEffectId{0x11111111, 0x22222222, 0x33333333, 0x44444401};
const FUID kServiceId{0x55555555, 0x66666666, 0x77777777, 0x88888801};

std::string readFile(const fs::path& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

struct CountingListener : ComponentRegistry::IListener
{
	void componentAdded(FComponentDescription*) override {}
	void componentRemoved(FComponentDescription*) override {}
	void moduleRestored(FModule*) override { ++restored; }
	void moduleLoading(FModule*) override { ++loading; }
	void classLoaded(FModule*, FComponentDescription*) override { ++classes; }
	bool acceptModule(const FPath&) override { return true; }
	int restored = 0, loading = 0, classes = 0;
};

class ModuleManagerTest : public ::testing::Test
{
protected:
	void TearDown() override { FModuleBase::enableDeferredUnload(true); }

	fs::path cacheFile() const { return folders.root() / "config" / "foundation_registry_tests" / "Test Module Cache.xml"; }

	TempFolders folders;
};

} // namespace

TEST_F(ModuleManagerTest, ScanLoadsOnceRegistersTheClassesAndWritesTheCache)
{
	const fs::path bundle = folders.copyBundle("TestModule", folders.modules());
	{
		ScopedRegistry registry(folders.modules());
		EXPECT_EQ(registry->findModules(), 1);
		EXPECT_EQ(registry->findModules(), 0);
		EXPECT_EQ(registry->countModules(), 1);
		EXPECT_EQ(callIntProbe(bundle, "testModuleLoadCount"), -1); // released at once during the scan
		EXPECT_EQ(registry->countComponents("Service"), 2u);
		FComponentDescription* effect = registry->findComponentByName("Audio Module Class", "test effect");
		ASSERT_NE(effect, nullptr);
		EXPECT_EQ(effect->getClassID(), kEffectId);
		EXPECT_EQ(effect->getVendor(), u"Test Vendor"); // from the factory
		EXPECT_EQ(effect->getVendorUrl(), u"https://example.invalid");
		EXPECT_EQ(effect->getModuleName(), u"TestModule.bundle");
		EXPECT_EQ(effect->getVersion(), u"1.0.0");
		EXPECT_EQ(registry->rescanModules(), 0); // already listed
		EXPECT_EQ(registry->findModuleIndex("TestModule"), 0);
		EXPECT_EQ(registry->findModuleIndex("testmodule"), -1);
	}
	const std::string cache = readFile(cacheFile());
	EXPECT_NE(cache.find("ModuleManager"), std::string::npos);
	EXPECT_NE(cache.find("Components/TestModule"), std::string::npos);
	EXPECT_NE(cache.find("LastModified"), std::string::npos);
	EXPECT_NE(cache.find("BundleVersion"), std::string::npos);
	EXPECT_NE(cache.find("Class 00 - CID"), std::string::npos);
	EXPECT_NE(cache.find("Class 02 - SdkVersion"), std::string::npos);
	EXPECT_EQ(cache.find("Class 03 - CID"), std::string::npos);
}

TEST_F(ModuleManagerTest, UnchangedModuleIsRestoredFromTheCacheWithoutLoading)
{
	const fs::path bundle = folders.copyBundle("TestModule", folders.modules());
	{
		ScopedRegistry first(folders.modules());
		ASSERT_EQ(first->findModules(), 1);
	}
	ScopedRegistry second(folders.modules());
	CountingListener listener;
	second->addListener(&listener);
	ASSERT_EQ(second->findModules(), 1);
	EXPECT_EQ(listener.restored, 1);
	EXPECT_EQ(listener.loading, 0);
	second->removeListener(&listener);
	EXPECT_EQ(second->countComponents("Audio Module Class"), 1u);
	EXPECT_FALSE(second->getModule(0)->isLoaded());
	EXPECT_FALSE(isCodeMapped(bundle));

	// Creating an instance loads it then.
	FUnknown* object = second->createInstanceByID(nullptr, kServiceId);
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(second->getModule(0)->isLoaded());
	EXPECT_EQ(second->getModule(0)->getUseCount(), 1);
	object->release();
	EXPECT_EQ(second->getModule(0)->getUseCount(), 0);
}

TEST_F(ModuleManagerTest, NewVersionOrModificationTimeRegistersAnew)
{
	const fs::path bundle = folders.copyBundle("TestModule", folders.modules());
	{
		ScopedRegistry first(folders.modules());
		ASSERT_EQ(first->findModules(), 1);
	}
	// Same time, new version.
	struct stat before;
	ASSERT_EQ(stat(bundle.c_str(), &before), 0);
	std::string plist = readFile(bundle / "Contents" / "Info.plist");
	plist.replace(plist.find("<string>1.0</string>"), 20, "<string>1.1</string>");
	std::ofstream(bundle / "Contents" / "Info.plist") << plist;
	utimbuf times{before.st_atime, before.st_mtime};
	utime(bundle.c_str(), &times);
	{
		ScopedRegistry second(folders.modules());
		CountingListener listener;
		second->addListener(&listener);
		ASSERT_EQ(second->findModules(), 1);
		EXPECT_EQ(listener.loading, 1);
		EXPECT_EQ(listener.classes, 3);
		second->removeListener(&listener);
		EXPECT_EQ(second->countComponents("Service"), 2u);
		FDefaults* group = second->getCacheEntry(*second->getModule(0)->getPath());
		ASSERT_NE(group, nullptr);
		EXPECT_STREQ(group->getString8("BundleVersion"), "1.1");
	}
	// New time.
	utimbuf later{before.st_atime + 100, before.st_mtime + 100};
	utime(bundle.c_str(), &later);
	ScopedRegistry third(folders.modules());
	CountingListener listener;
	third->addListener(&listener);
	ASSERT_EQ(third->findModules(), 1);
	EXPECT_EQ(listener.loading, 1);
	third->removeListener(&listener);
	FDefaults* group = third->getCacheEntry(*third->getModule(0)->getPath());
	int32 stored = 0;
	ASSERT_TRUE(group->getInt("LastModified", &stored));
	EXPECT_EQ(stored, static_cast<int32>(before.st_mtime + 100));
}

TEST_F(ModuleManagerTest, ModulesOfOneNameOutsideTheModuleFolderKeepTheirOwnCacheGroups)
{
	const fs::path a = folders.copyBundle("TestModule", folders.root() / "one");
	const fs::path b = folders.copyBundle("TestModule", folders.root() / "two");
	ScopedRegistry registry(folders.modules());
	FNPath pathA(a.string()), pathB(b.string());
	EXPECT_NE(registry->makeCacheKey(pathA), registry->makeCacheKey(pathB));
	FNPath inside((folders.modules() / "Fx" / "Reverb.bundle").string());
	EXPECT_EQ(registry->makeCacheKey(inside), "Components/Fx/Reverb");
}

TEST_F(ModuleManagerTest, BundlesOthersMayChangeAndLinksOutOfTheFolderAreSkipped)
{
	const fs::path open = folders.copyBundle("TestModule", folders.modules() / "open");
	chmod(open.c_str(), 0777);
	const fs::path outside = folders.copyBundle("SecondModule", folders.root() / "elsewhere");
	fs::create_directory_symlink(outside, folders.modules() / "SecondModule.bundle");
	ScopedRegistry registry(folders.modules());
	EXPECT_EQ(registry->findModules(), 0);
	EXPECT_FALSE(isCodeMapped(open));
	EXPECT_FALSE(isCodeMapped(outside));

	chmod(open.c_str(), 0755);
	EXPECT_EQ(registry->rescanModules(), 1);
}

TEST_F(ModuleManagerTest, AudioModuleClassComesOnlyThroughItsWrapper)
{
	folders.copyBundle("TestModule", folders.modules());
	ScopedRegistry registry(folders.modules());
	ASSERT_EQ(registry->findModules(), 1);
	FModule* module = registry->getModule(0);

	static bool answerNull = true;
	static int wrapped = 0;
	FComponentRegistry::registerWrapper("Audio Module Class",
	                                    [](CmDelegatingUnknown* wrapper, FPluginComponent*, FUnknown*) -> FUnknown* {
		                                    ++wrapped;
		                                    return answerNull ? nullptr : static_cast<CmObject*>(wrapper);
	                                    });
	EXPECT_EQ(registry->createInstanceByID(nullptr, kEffectId), nullptr);
	EXPECT_EQ(wrapped, 1);
	EXPECT_EQ(module->getUseCount(), 0);

	answerNull = false;
	FUnknown* instance = registry->createInstanceByID(nullptr, kEffectId);
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(module->getUseCount(), 1);
	instance->release();
	EXPECT_EQ(module->getUseCount(), 0);

	// A bare object handed out through the factory interface comes back through releaseInstance.
	IComponentFactory* factory = static_cast<IComponentFactory*>(&*registry);
	FUnknown* bare = factory->createInstance("Audio Module Class", "Test Effect");
	ASSERT_NE(bare, nullptr);
	EXPECT_EQ(module->getUseCount(), 1);
	EXPECT_EQ(factory->releaseInstance(bare), 0);
	EXPECT_EQ(module->getUseCount(), 0);
}

TEST_F(ModuleManagerTest, ScannedModuleIsRegisteredOnceWithoutLoading)
{
	const fs::path bundle = folders.copyBundle("TestModule", folders.root() / "scanned");
	ScopedRegistry registry(folders.modules());
	const std::string path = bundle.string();
	ComponentRegistry::ScannedFactory factory;
	factory.modulePath = path.c_str();
	factory.vendor = "Scanner Vendor";
	factory.flags = PFactoryInfo::kUnicode;
	factory.architectures = kArchX64;
	ComponentRegistry::ScannedClass effect;
	effect.classId = "1111111122222222333333334444AA01";
	effect.cardinality = 1;
	effect.category = "Audio Module Class";
	effect.name = "Scanned Effect";
	effect.compatibleIds = {"00000000000000000000000000000001", "not an id"};
	ComponentRegistry::ScannedClass empty;
	empty.classId = "00000000000000000000000000000000"; // left out
	empty.category = "x";
	empty.name = "y";
	factory.classes = {effect, empty};

	ASSERT_TRUE(registry->registerScannedModule(factory));
	EXPECT_FALSE(registry->registerScannedModule(factory)); // already listed
	EXPECT_EQ(registry->countModules(), 1);
	FComponentDescription* description = registry->findComponentByName("Audio Module Class", "scanned effect");
	ASSERT_NE(description, nullptr);
	EXPECT_EQ(description->getVendor(), u"Scanner Vendor");
	EXPECT_EQ(description->getCompatibleClassIDs()->size(), 1u);
	EXPECT_FALSE(isCodeMapped(bundle));

	ComponentRegistry::ScannedFactory broken = factory;
	const std::string other = (folders.root() / "other" / "Other.bundle").string();
	broken.modulePath = other.c_str();
	broken.classes[0].classId = "123"; // not 32 hex digits
	EXPECT_FALSE(registry->registerScannedModule(broken));
}
