// How many bytes a typed stream still holds after its position, so that sizes and counts read from
// a file can be checked before anything is allocated for them.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class FStreamer;

// -1 when the stream cannot tell (it cannot seek); the position is left where it was.
int64 streamBytesLeft(FStreamer& streamer);

} // namespace Morvellan
