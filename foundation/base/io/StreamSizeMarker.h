// A 32-bit size written in front of a block whose length is known only afterwards; lets a reader
// skip whatever it left unread of the block.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class FStreamer;

class StreamSizeMarker
{
public:
	explicit StreamSizeMarker(FStreamer& streamer) : streamer(streamer) {}

	// Remembers the position and writes a placeholder size.
	void beginWrite();
	// Writes the block's size into the placeholder and answers it; 0 without beginWrite.
	int32 endWrite();
	// Reads the size and remembers where the block ends; answers the size.
	int32 beginRead();
	// Seeks to the block's end; 0 without beginRead.
	int64 endRead();

private:
	FStreamer& streamer;
	int64 position = -1;
};

} // namespace Morvellan
