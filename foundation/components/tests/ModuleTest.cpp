#include "foundation/components/FModule.h"
#include "foundation/components/StandardPluginContext.h"
#include "foundation/components/tests/RegistryTestSupport.h"
#include "foundation/base/text/String.h"
#include "foundation/path/FNPath.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Morvellan;
using namespace RegistryTest;

namespace {

class ModuleTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		bundle = folders.copyBundle("TestModule", folders.modules());
		path = new FNPath(bundle.string());
		module = new FModule(path);
	}
	void TearDown() override
	{
		module->release();
		path->release();
		FModuleBase::resetShutdown();
		FModuleBase::enableDeferredUnload(true);
	}

	TempFolders folders;
	fs::path bundle;
	FNPath* path = nullptr;
	FModule* module = nullptr;
};

// Writes a bundle whose only code file carries an ELF header of the given machine.
fs::path fakeBundle(const fs::path& folder, const char* name, uint16 machine)
{
	const fs::path bundle = folder / (std::string(name) + ".bundle");
	fs::create_directories(bundle / "Contents" / "x86_64-linux");
	unsigned char header[64] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
	header[18] = static_cast<unsigned char>(machine & 0xFF);
	header[19] = static_cast<unsigned char>(machine >> 8);
	std::ofstream(bundle / "Contents" / "x86_64-linux" / (std::string(name) + ".so"), std::ios::binary)
	    .write(reinterpret_cast<const char*>(header), sizeof header);
	return bundle;
}

} // namespace

TEST_F(ModuleTest, LoadEntersTheBundleAndHandsThePluginContextToTheFactoryOnce)
{
	String name;
	module->getName(name);
	EXPECT_EQ(std::u16string(name.wideText()), u"TestModule");
	EXPECT_FALSE(isCodeMapped(bundle));

	ASSERT_TRUE(module->load());
	EXPECT_EQ(callIntProbe(bundle, "testModuleLoadCount"), 1);
	ASSERT_NE(module->getFactory(false), nullptr);
	auto hostContext = reinterpret_cast<FUnknown* (*)()>(bundleProbe(bundle, "testModuleHostContext"));
	EXPECT_EQ(hostContext(), &StandardPluginContext::getInterfaceContainer());

	// A second load keeps the held factory: no second reference, no second host context.
	ASSERT_TRUE(module->load());
	EXPECT_EQ(callIntProbe(bundle, "testModuleLoadCount"), 1);
	EXPECT_EQ(callIntProbe(bundle, "testModuleHostContextCalls"), 1);
	EXPECT_EQ(callIntProbe(bundle, "testModuleFactoryReferences"), 1);

	module->unload();
	EXPECT_FALSE(module->isLoaded());
	EXPECT_EQ(module->getFactory(false), nullptr);
}

TEST_F(ModuleTest, ReleasedModuleUnloadsAfterOneHundredMessengerPasses)
{
	ASSERT_NE(module->getFactory(true), nullptr);
	EXPECT_EQ(module->addUse(), 1);
	EXPECT_EQ(module->releaseUse(), 0);
	runLoopAndMessenger(99);
	EXPECT_TRUE(module->isLoaded());
	runLoopAndMessenger(2);
	EXPECT_FALSE(module->isLoaded());
	EXPECT_FALSE(isCodeMapped(bundle));
}

TEST_F(ModuleTest, UseBeforeTheDeferredUnloadKeepsTheModuleLoaded)
{
	ASSERT_TRUE(module->load());
	EXPECT_EQ(module->releaseUse(), 0); // also at a count of zero an unload is scheduled
	runLoopAndMessenger(10);
	EXPECT_EQ(module->addUse(), 1);
	runLoopAndMessenger(200);
	EXPECT_TRUE(module->isLoaded());
}

TEST_F(ModuleTest, WithoutDeferredUnloadReleaseUnloadsAtOnce)
{
	FModuleBase::enableDeferredUnload(false);
	ASSERT_TRUE(module->load());
	module->addUse();
	module->addUse();
	EXPECT_EQ(module->releaseUse(), 1);
	EXPECT_TRUE(module->isLoaded());
	EXPECT_EQ(module->releaseUse(), 0);
	EXPECT_FALSE(module->isLoaded());
}

TEST_F(ModuleTest, NotDiscardableModuleStaysLoaded)
{
	FModuleBase::enableDeferredUnload(false);
	ASSERT_TRUE(module->load());
	PFactoryInfo info{};
	info.flags = PFactoryInfo::kComponentNonDiscardable;
	module->setFactoryInfo(info);
	EXPECT_EQ(module->releaseUse(), 0);
	EXPECT_TRUE(module->isLoaded());
}

TEST_F(ModuleTest, AfterShutdownUnloadCallsExitButKeepsTheCodeMapped)
{
	ASSERT_TRUE(module->load());
	FModuleBase::markShutdown();
	module->unload();
	EXPECT_FALSE(module->isLoaded());
	EXPECT_TRUE(isCodeMapped(bundle));
}

TEST_F(ModuleTest, ArchitecturesComeFromTheElfHeaders)
{
	uint32 mask = 0;
	ASSERT_TRUE(module->getArchitectures(mask));
	EXPECT_EQ(mask, uint32(kArchX64));
	EXPECT_TRUE(module->isLoadable());

	struct Case
	{
		const char* name;
		uint16 machine;
		uint32 mask;
		bool loadable;
	};
	for (const Case& c : {Case{"I386", 3, kArchX86, false}, Case{"Ppc", 20, kArchPPC, false},
	                      Case{"Ppc64", 21, kArchPPC64, false}, Case{"Arm", 183, kArchARM64, false},
	                      Case{"Intel64", 62, kArchX64, true}})
	{
		FNPath fake(fakeBundle(folders.root(), c.name, c.machine).string());
		auto* probe = new FModule(&fake);
		uint32 bits = 0;
		EXPECT_TRUE(probe->getArchitectures(bits)) << c.name;
		EXPECT_EQ(bits, c.mask) << c.name;
		EXPECT_EQ(probe->isLoadable(), c.loadable) << c.name;
		probe->release();
	}
	FNPath empty((folders.root() / "Empty.bundle").string());
	fs::create_directories(folders.root() / "Empty.bundle" / "Contents");
	auto* none = new FModule(&empty);
	uint32 bits = 0;
	EXPECT_FALSE(none->getArchitectures(bits));
	EXPECT_FALSE(none->load());
	none->release();
}

TEST_F(ModuleTest, BundleVersionAndEqualityByPath)
{
	std::string version;
	ASSERT_TRUE(FModuleBase::readBundleVersion(bundle.string(), version));
	EXPECT_EQ(version, "1.0");
	fs::remove(bundle / "Contents" / "Info.plist");
	EXPECT_FALSE(FModuleBase::readBundleVersion(bundle.string(), version));

	FNPath same(bundle.string());
	auto* twin = new FModule(&same);
	EXPECT_TRUE(module->isEqual(twin));
	twin->release();
}
