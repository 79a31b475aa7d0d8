// A buffered stream with a second block for reading, so that reading other blocks does not disturb
// the block being written and the block just written stays readable without touching the source.
#pragma once

#include "foundation/stream/FBufferedStream.h"

namespace Morvellan {

class FDoubleBufferedStream : public FBufferedStream
{
public:
	FDoubleBufferedStream(FStream* source, int32 blockSize, int32 mode);

	MORV_TYPE_TEST(FDoubleBufferedStream, FBufferedStream)
	MORV_DECLARE_CLASS_RECORD

	int64 readRaw(void* buffer, int64 count) override;
	void prepareBlock(bool forReading) override;

	int64 getReadBlockIndex() const { return readBlockIndex; }
	int64 getWriteBlockIndex() const { return writeBlockIndex; }

private:
	Buffer readBuffer;
	int64 readBlockIndex = -1;
	int64 writeBlockIndex = 0;
};

} // namespace Morvellan
