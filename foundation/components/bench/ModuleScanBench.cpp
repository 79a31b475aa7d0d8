// Module scan of 500 cached module folders against a bare stat walk of the same tree. The scan must load
// no module; its time should stay within three times the walk (ten at most).
#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/FModule.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ftw.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Morvellan;
namespace fs = std::filesystem;

namespace {

constexpr int kModules = 500;

struct Counter : ComponentRegistry::IListener
{
	void componentAdded(FComponentDescription*) override {}
	void componentRemoved(FComponentDescription*) override {}
	void moduleRestored(FModule*) override { ++restored; }
	void moduleLoading(FModule*) override { ++loading; }
	void classLoaded(FModule*, FComponentDescription*) override {}
	bool acceptModule(const FPath&) override { return true; }
	int restored = 0, loading = 0;
};

long long statCount = 0;

// Each copy gets class ids of its own, so that every module registers its classes: the ids sit in the
// code file as 16 bytes, most significant first.
std::vector<char> codeWithOwnIds(const std::vector<char>& code, int index)
{
	static const unsigned char ids[3][16] = {
	    {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x01},
	    {0x55, 0x55, 0x55, 0x55, 0x66, 0x66, 0x66, 0x66, 0x77, 0x77, 0x77, 0x77, 0x88, 0x88, 0x88, 0x01},
	    {0x99, 0x99, 0x99, 0x99, 0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB, 0xCC, 0xCC, 0xCC, 0x01}};
	std::vector<char> copy = code;
	for (const auto& id : ids)
		for (std::size_t at = 0; at + 16 <= copy.size(); ++at)
			if (std::memcmp(copy.data() + at, id, 16) == 0)
			{
				copy[at + 13] = static_cast<char>(0xA0);
				copy[at + 14] = static_cast<char>(index >> 8);
				copy[at + 15] = static_cast<char>(index & 0xFF);
			}
	return copy;
}

int visit(const char*, const struct stat*, int, FTW*)
{
	++statCount;
	return 0;
}

double seconds(std::chrono::steady_clock::duration d)
{
	return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
	const fs::path bundle = argc > 1 ? fs::path(argv[1]) : fs::path(ORV_TEST_BUNDLES) / "TestModule.bundle";
	char pattern[] = "/tmp/module-scan-bench-XXXXXX";
	if (!mkdtemp(pattern))
		return 2;
	const fs::path root = pattern;
	setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
	const fs::path modules = root / "Components";
	std::ifstream codeFile(bundle / "Contents" / "x86_64-linux" / "TestModule.so", std::ios::binary);
	const std::vector<char> code((std::istreambuf_iterator<char>(codeFile)), std::istreambuf_iterator<char>());
	for (int i = 0; i < kModules; ++i)
	{
		char name[32];
		std::snprintf(name, sizeof name, "Module%03d", i);
		const fs::path target = modules / (std::string(name) + ".bundle");
		fs::create_directories(target / "Contents" / "x86_64-linux");
		fs::copy_file(bundle / "Contents" / "Info.plist", target / "Contents" / "Info.plist");
		const std::vector<char> own = codeWithOwnIds(code, i);
		std::ofstream(target / "Contents" / "x86_64-linux" / (std::string(name) + ".so"), std::ios::binary)
		    .write(own.data(), static_cast<std::streamsize>(own.size()));
	}

	{
		FComponentRegistry first;
		first.setModuleFolder(modules.string());
		first.setCacheName("Bench Module Cache");
		if (first.findModules() != kModules)
			return 3;
		first.removeAllModules();
	}

	Counter counter;
	FComponentRegistry second;
	second.setModuleFolder(modules.string());
	second.setCacheName("Bench Module Cache");
	second.addListener(&counter);
	const auto scanStart = std::chrono::steady_clock::now();
	const int32 found = second.findModules();
	const double scan = seconds(std::chrono::steady_clock::now() - scanStart);
	second.removeListener(&counter);

	const auto walkStart = std::chrono::steady_clock::now();
	nftw(modules.c_str(), &visit, 32, FTW_PHYS);
	const double walk = seconds(std::chrono::steady_clock::now() - walkStart);

	const double ratio = walk > 0 ? scan / walk : 0;
	std::printf("findModules over %d cached modules: %.3f ms (%d restored, %d loaded)\n", found, scan * 1e3,
	            counter.restored, counter.loading);
	std::printf("bare stat walk of %lld entries: %.3f ms\nratio %.1fx (goal 3x, bar 10x)\n", statCount, walk * 1e3,
	            ratio);
	second.removeAllModules();
	fs::remove_all(root);
	if (found != kModules || counter.loading != 0)
	{
		std::printf("FAILED: modules were loaded or missed\n");
		return 1;
	}
	return ratio <= 10.0 ? 0 : 1;
}
