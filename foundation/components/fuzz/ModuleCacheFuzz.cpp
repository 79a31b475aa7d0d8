// Feeds arbitrary bytes as a module cache file and restores a module from every group it holds.
#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/FModule.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/defaults/FPlugDefaults.h"
#include "foundation/path/FNPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace Morvellan;

namespace {

// Opens the groups of the pool to the fuzzer.
class OpenPool : public FPlugDefaults
{
public:
	using FDefaultPool::getGroups;
};

const std::string& settingsFolder()
{
	static const std::string folder = [] {
		char pattern[] = "/tmp/module-cache-fuzz-XXXXXX";
		std::string made = mkdtemp(pattern) ? pattern : "/tmp";
		setenv("XDG_CONFIG_HOME", made.c_str(), 1);
		return made;
	}();
	return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	settingsFolder();
	FComponentRegistry* registry = FComponentRegistry::instance();
	std::u16string name = u"Fuzz Module Cache";
	auto* probe = new FNPath(u"", FNPath::kSettingsFolder, FPath::kFolder, nullptr, true);
	const std::string file = probe->getFullPathUtf8() + "/Fuzz Module Cache.xml";
	probe->release();
	std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

	auto* pool = new OpenPool;
	pool->load(name.c_str(), "ModuleManager");
	FNPath path(std::string("/nonexistent/Fuzz.bundle"));
	for (const auto& entry : pool->getGroups())
	{
		auto* module = new FModule(&path);
		if (entry.second)
			registry->restoreModule(*entry.second, module);
		module->release();
	}
	registry->removeAllModules();
	pool->release();
	return 0;
}
