// The virtual file system's iterator: the inner iterator's entries mapped back below the root.
#include "foundation/url/FVFileIterator.h"

#include "foundation/path/FPath.h"
#include "foundation/url/FVFileSystem.h"

namespace Morvellan {

FVFileIterator::FVFileIterator(FVFileSystem* owner, FPath* folder, bool resolveAliases, bool skipTypeDetection)
: FFileIterator(folder), fileSystem(owner)
{
	if (!fileSystem)
		return;
	mappedFolder = fileSystem->mapPath(folder);
	FFileSystem* inner = fileSystem->getInnerFileSystem();
	if (mappedFolder && inner)
		innerIterator = inner->createIterator(mappedFolder, resolveAliases, skipTypeDetection);
}

FVFileIterator::~FVFileIterator()
{
	if (currentItem)
		currentItem->release();
	if (innerIterator)
		innerIterator->release();
	if (mappedFolder)
		mappedFolder->release();
}

FPath* FVFileIterator::next()
{
	if (currentItem)
	{
		currentItem->release();
		currentItem = nullptr;
	}
	FPath* item = innerIterator ? innerIterator->next() : nullptr;
	if (item)
		currentItem = fileSystem->unmapPath(item);
	return currentItem;
}

void FVFileIterator::first()
{
	if (innerIterator)
		innerIterator->first();
}

} // namespace Morvellan
