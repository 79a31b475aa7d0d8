// Size markers in front of blocks of a typed stream.
#include "foundation/base/io/StreamSizeMarker.h"

#include "foundation/base/io/FStreamer.h"

namespace Morvellan {

void StreamSizeMarker::beginWrite()
{
	position = streamer.tell();
	streamer.writeInt32(0);
}

int32 StreamSizeMarker::endWrite()
{
	if (position == -1)
		return 0;
	int64 end = streamer.tell();
	auto size = static_cast<int32>(end - position - 4);
	streamer.seek(position, 0);
	streamer.writeInt32(size);
	streamer.seek(end, 0);
	return size;
}

int32 StreamSizeMarker::beginRead()
{
	position = streamer.tell();
	int32 size = 0;
	streamer.readInt32(size);
	position = position + 4 + size;
	return size;
}

int64 StreamSizeMarker::endRead()
{
	if (position == -1)
		return 0;
	return streamer.seek(position, 0);
}

} // namespace Morvellan
