// The process-wide pointer through which the native file system reaches the archive manager.
#include "foundation/filesystem/IArchiveManager.h"

#include <atomic>

namespace Morvellan::ArchiveManagerLink {

namespace {

std::atomic<IArchiveManager*> current{nullptr};

} // namespace

IArchiveManager* get()
{
	return current.load(std::memory_order_acquire);
}

void install(IArchiveManager* manager)
{
	current.store(manager, std::memory_order_release);
}

} // namespace Morvellan::ArchiveManagerLink
