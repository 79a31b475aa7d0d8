// The questions the native file system puts to the archive manager about archive-URL paths. The
// manager lives above the native file system and installs itself here; while none is installed no
// archive is registered, and archive paths get the answers for an unknown archive.
#pragma once

#include "foundation/base/objects/IPtr.h"

#include <vector>

namespace Morvellan {

class FFileIterator;
class FFileSystem;
class FNPath;
class FPath;

class IArchiveManager
{
public:
	virtual ~IArchiveManager() = default;

	// The file system of the archive that holds the path (opened when create is set), kept by the
	// manager; null for an unknown archive.
	virtual FFileSystem* getArchiveFileSystem(FPath* path, bool create) = 0;
	// A new iterator over an archive folder, or null.
	virtual FFileIterator* createIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection) = 0;
	virtual bool isComponentFileSystemPath(FPath* path) = 0;
	// Appends the root path of every registered archive.
	virtual void collectArchiveRoots(std::vector<IPtr<FNPath>>& roots) = 0;
};

namespace ArchiveManagerLink {

// The installed manager, null while none exists.
IArchiveManager* get();
void install(IArchiveManager* manager);

} // namespace ArchiveManagerLink

} // namespace Morvellan
