// The process-wide pointer through which native paths reach the native file system.
#include "foundation/path/INativeFileSystem.h"

#include <atomic>

namespace Morvellan::NativeFileSystem {

namespace {

std::atomic<INativeFileSystem*> current{nullptr};

} // namespace

INativeFileSystem* get()
{
	return current.load(std::memory_order_acquire);
}

void install(INativeFileSystem* fileSystem)
{
	current.store(fileSystem, std::memory_order_release);
}

} // namespace Morvellan::NativeFileSystem
