#include "foundation/components/tests/RegistryTestSupport.h"

#include "foundation/base/time/MainLoop.h"
#include "foundation/messaging/FMessenger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace RegistryTest {

using namespace Morvellan;

TempFolders::TempFolders()
{
	char pattern[] = "/tmp/registry-test-XXXXXX";
	if (!mkdtemp(pattern))
		throw std::runtime_error("no temporary folder");
	rootPath = pattern;
	fs::create_directories(rootPath / "config");
	fs::create_directories(modules());
	setenv("XDG_CONFIG_HOME", (rootPath / "config").c_str(), 1);
	setenv("XDG_DATA_HOME", (rootPath / "data").c_str(), 1);
}

TempFolders::~TempFolders()
{
	std::error_code ignored;
	fs::remove_all(rootPath, ignored);
}

fs::path TempFolders::copyBundle(const std::string& name, const fs::path& folder) const
{
	const fs::path source = fs::path(ORV_TEST_BUNDLES) / (name + ".bundle");
	const fs::path target = folder / (name + ".bundle");
	fs::create_directories(folder);
	fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
	return target;
}

ScopedRegistry::ScopedRegistry(const fs::path& moduleFolder, const char* cacheName)
    : previous(FComponentRegistry::instance())
{
	registry = new FComponentRegistry;
	registry->setModuleFolder(moduleFolder.string());
	registry->setCacheName(cacheName);
}

ScopedRegistry::~ScopedRegistry()
{
	registry->removeAllModules();
	delete registry;
	gComponentRegistry = previous;
}

void* bundleProbe(const fs::path& bundle, const char* name)
{
	const fs::path code = bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so");
	void* handle = dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
	if (!handle)
		return nullptr;
	void* symbol = dlsym(handle, name);
	dlclose(handle);
	return symbol;
}

int callIntProbe(const fs::path& bundle, const char* name)
{
	auto probe = reinterpret_cast<int (*)()>(bundleProbe(bundle, name));
	return probe ? probe() : -1;
}

bool isCodeMapped(const fs::path& bundle)
{
	return bundleProbe(bundle, "testModuleLoadCount") != nullptr;
}

void runLoopAndMessenger(int passes)
{
	MainLoop::instance().runOnce(0);
	for (int i = 0; i < passes; ++i)
		FMessenger::instance()->dispatchPostedMessages();
}

} // namespace RegistryTest
