// The archive's view of its stream: the typed face, which only this side knows how to reach.
#include "foundation/path/FArchive.h"

#include "foundation/stream/FStream.h"

namespace Morvellan {

FArchive::FArchive(FStream* stream, int32 mode, IArchiveErrorHook* errorHook)
: stream(stream), streamer(stream), mode(mode), errorHook(errorHook)
{
}

} // namespace Morvellan
