// The archive error hook pointer: set and read by the loading thread only.
#include "foundation/archive/ArchiveErrorHook.h"

namespace Morvellan {

namespace {
IArchiveErrorHook* installedHook = nullptr;
}

IArchiveErrorHook* getArchiveErrorHook()
{
	return installedHook;
}

void reportArchiveError(int32 code, const char8* className)
{
	if (installedHook)
		installedHook->onError(code, className);
}

ArchiveErrorHookInstaller::ArchiveErrorHookInstaller(IArchiveErrorHook* hook) : previous(installedHook)
{
	installedHook = hook;
}

ArchiveErrorHookInstaller::ArchiveErrorHookInstaller(IArchiveErrorHook* hook, IArchiveErrorHook*& previousOut)
    : ArchiveErrorHookInstaller(hook)
{
	previousOut = previous;
}

ArchiveErrorHookInstaller::~ArchiveErrorHookInstaller()
{
	installedHook = previous;
}

} // namespace Morvellan
