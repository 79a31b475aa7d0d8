// Shared pieces of the registry tests: a temporary settings and module folder, copies of the test bundles,
// a registry of the test's own, and probes into loaded test bundles.
#pragma once

#include "foundation/components/FComponentRegistry.h"

#include <filesystem>
#include <string>

namespace RegistryTest {

namespace fs = std::filesystem;

// A temporary folder that holds the settings folder (XDG_CONFIG_HOME) and a module folder.
class TempFolders
{
public:
	TempFolders();
	~TempFolders();

	const fs::path& root() const { return rootPath; }
	fs::path modules() const { return rootPath / "Components"; }

	// Copies a built test bundle ("TestModule" or "SecondModule") into a folder; answers the bundle path.
	fs::path copyBundle(const std::string& name, const fs::path& folder) const;

private:
	fs::path rootPath;
};

// A registry of the test's own; the process's registry becomes the global one again afterwards.
class ScopedRegistry
{
public:
	explicit ScopedRegistry(const fs::path& moduleFolder, const char* cacheName = "Test Module Cache");
	~ScopedRegistry();

	Morvellan::FComponentRegistry* operator->() { return registry; }
	Morvellan::FComponentRegistry& operator*() { return *registry; }

private:
	Morvellan::FComponentRegistry* registry;
	Morvellan::FComponentRegistry* previous;
};

// A probe exported by a test bundle that is loaded; null when the bundle's code is not mapped.
void* bundleProbe(const fs::path& bundle, const char* name);
int callIntProbe(const fs::path& bundle, const char* name);
bool isCodeMapped(const fs::path& bundle);

// Runs the main loop once without waiting and then the given number of messenger passes.
void runLoopAndMessenger(int passes);

} // namespace RegistryTest
