// The typed streamer over a byte-stream interface; it neither keeps nor releases the stream.
#pragma once

#include "foundation/base/io/FStreamer.h"

namespace Morvellan {

class IBStream;

class IBStreamer : public FStreamer
{
public:
	// The stream must outlive the streamer.
	explicit IBStreamer(IBStream* stream, int16 byteOrder = kLittleEndian) : FStreamer(byteOrder), stream(stream) {}

	int64 readRaw(void* buffer, int64 size) override;
	int64 writeRaw(const void* buffer, int64 size) override;
	int64 seek(int64 position, int32 mode) override;
	int64 tell() override;

	IBStream* getStream() const { return stream; }

private:
	IBStream* stream;
};

} // namespace Morvellan
