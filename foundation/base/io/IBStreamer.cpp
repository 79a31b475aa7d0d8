// The typed streamer over a byte-stream interface.
#include "foundation/base/io/IBStreamer.h"

#include "foundation/base/io/IBStream.h"

#include <cstdint>

namespace Morvellan {

namespace {

// The interface counts in 32 bits; a larger request is cut rather than wrapped to a wrong count.
int32 narrowCount(int64 size)
{
	if (size <= 0)
		return 0;
	return size > INT32_MAX ? INT32_MAX : static_cast<int32>(size);
}

} // namespace

int64 IBStreamer::readRaw(void* buffer, int64 size)
{
	int32 count = 0;
	if (stream)
		stream->read(buffer, narrowCount(size), &count);
	return count;
}

int64 IBStreamer::writeRaw(const void* buffer, int64 size)
{
	int32 count = 0;
	if (stream)
		stream->write(buffer, narrowCount(size), &count);
	return count;
}

int64 IBStreamer::seek(int64 position, int32 mode)
{
	int64 result = -1;
	if (stream)
		stream->seek(position, mode, &result);
	return result;
}

int64 IBStreamer::tell()
{
	int64 position = 0;
	if (stream)
		stream->tell(&position);
	return position;
}

} // namespace Morvellan
