// The process-wide hook to which attribute archives report objects whose class cannot be made,
// and the installer that sets it for a stretch of code.
#pragma once

#include "foundation/base/io/FArchive.h"

namespace Morvellan {

// Null unless one is installed.
IArchiveErrorHook* getArchiveErrorHook();
// Tells the installed hook, if any.
void reportArchiveError(int32 code, const char8* className);

class ArchiveErrorHookInstaller
{
public:
	explicit ArchiveErrorHookInstaller(IArchiveErrorHook* hook);
	ArchiveErrorHookInstaller(IArchiveErrorHook* hook, IArchiveErrorHook*& previousOut);
	ArchiveErrorHookInstaller(const ArchiveErrorHookInstaller&) = delete;
	ArchiveErrorHookInstaller& operator=(const ArchiveErrorHookInstaller&) = delete;
	// Puts back the hook installed before.
	~ArchiveErrorHookInstaller();

private:
	IArchiveErrorHook* previous;
};

} // namespace Morvellan
