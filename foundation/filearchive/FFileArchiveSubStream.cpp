#include "foundation/filearchive/FFileArchiveSubStream.h"

#include "foundation/filearchive/FFileArchive.h"
#include "foundation/filesystem/FNFileSystem.h"

namespace Morvellan {

FFileArchiveSubStream::FFileArchiveSubStream(FFileArchive* archive, FStream* privateStream, int64 start, int64 length)
	: FStreamProxy(privateStream, start, length, 0), archive(archive)
{
}

FFileArchiveSubStream::~FFileArchiveSubStream()
{
	if (source)
		FNFileSystem::instance().closeStream(source);
	source = nullptr;
	if (archive)
		archive->entryStreamClosed();
}

} // namespace Morvellan
