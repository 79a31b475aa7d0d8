// Remaining length of a typed stream.
#include "foundation/base/io/StreamBytesLeft.h"

#include "foundation/base/io/FStreamer.h"

namespace Morvellan {

int64 streamBytesLeft(FStreamer& streamer)
{
	int64 position = streamer.tell();
	if (position < 0)
		return -1;
	int64 end = streamer.seek(0, 2);
	if (streamer.seek(position, 0) != position || end < position)
		return -1;
	return end - position;
}

} // namespace Morvellan
