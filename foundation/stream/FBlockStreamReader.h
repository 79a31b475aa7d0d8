// A read-only stream that reads large requests straight from its source in whole blocks and keeps
// only the rest of the last block for small reads.
#pragma once

#include "foundation/base/memory/Buffer.h"
#include "foundation/stream/FStream.h"

namespace Morvellan {

class FBlockStreamReader : public FStream
{
public:
	FBlockStreamReader(FStream* source, int32 blockSize);
	FBlockStreamReader(const FBlockStreamReader& other);
	~FBlockStreamReader() override;

	MORV_TYPE_TEST(FBlockStreamReader, FStream)
	MORV_DECLARE_CLASS_RECORD

	FBlockStreamReader* clone() const override { return new FBlockStreamReader(*this); }
	void rewind() override { seek(0, 0); }
	// Flushes the source, drops the buffered block and takes the source's position.
	bool flush() override;

	int64 readRaw(void* buffer, int64 count) override;
	// Modes 0 and 1; seeking from the end is not supported (-1).
	int64 seek(int64 offset, int32 mode) override;
	int64 tell() override { return position; }
	// Read only: nothing is written.
	int64 writeRaw(const void*, int64) override { return 0; }
	using FStream::seek;
	using FStream::tell;

private:
	FStream* source;
	Buffer block;
	int64 position = 0;
	uint32 bufferOffset = 0;
	int32 bufferRemaining = 0;
};

} // namespace Morvellan
