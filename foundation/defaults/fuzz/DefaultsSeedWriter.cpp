// Seeds for the defaults-file fuzz target, written as the defaults pool writes its files.
#include "foundation/archive/FXmlArchive.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/path/fuzz/SeedFiles.h"

#include <cstdio>

using namespace Morvellan;
using namespace Morvellan::Fuzz;

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	auto* pool = new FDefaultPool;
	FDefaults* group = pool->getDefaults("Recording", 2, true);
	group->setInt("count", 3);
	group->setInt64("big", 1ll << 40);
	group->setFloat("gain", -6.5);
	group->setDefaultString8("folder", "/home/user/Audio");
	pool->getDefaults("Window", 0, true)->setInt("width", 800);
	{
		FMemoryStream stream;
		FXmlArchive::writeObjectToStream(&stream, "Defaults", pool);
		writeSeed(root, "fuzz_defaults_file", "pool", contentsOf(stream, {0}));
	}
	{
		FMemoryStream stream;
		FXmlArchive::writeObjectToStream(&stream, "Defaults", group);
		writeSeed(root, "fuzz_defaults_file", "group", contentsOf(stream, {1}));
	}
	{
		auto* attributes = new FAttributes;
		attributes->setInt("interval", 5);
		attributes->setString8("last", "Project.proj");
		FMemoryStream stream;
		FXmlArchive(&stream, FXmlArchive::kModeWrite).writeObject("AutoSaver", *attributes);
		writeSeed(root, "fuzz_defaults_file", "autosaver", contentsOf(stream, {2}));
		attributes->release();
	}
	pool->release();
	return 0;
}
