// Iterator over the entries of one folder of a file system.
#include "foundation/filesystem/FFileIterator.h"

#include "foundation/path/FPath.h"

namespace Morvellan {

FFileIterator::FFileIterator(FPath* folderPath) : folder(folderPath)
{
	if (folder)
		folder->addRef();
}

FFileIterator::~FFileIterator()
{
	if (folder)
		folder->release();
}

} // namespace Morvellan
