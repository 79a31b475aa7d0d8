// A thin stream over a byte buffer it does not own: the buffer's fill size is the position and its
// capacity the end.
#pragma once

#include "foundation/stream/FStream.h"

namespace Morvellan {

class Buffer;

class FBufferStream : public FStream
{
public:
	explicit FBufferStream(Buffer* buffer) : buffer(buffer) {}
	FBufferStream(const FBufferStream& other) : FStream(other), buffer(other.buffer) {}

	MORV_TYPE_TEST(FBufferStream, FStream)

	FBufferStream* clone() const override { return new FBufferStream(*this); }
	void rewind() override;

	int64 tell() override;
	int64 seek(int64 offset, int32 mode) override;
	int64 readRaw(void* destination, int64 count) override;
	int64 writeRaw(const void* source, int64 count) override;
	using FStream::seek;
	using FStream::tell;

	Buffer* getBuffer() const { return buffer; }

private:
	Buffer* buffer;
};

} // namespace Morvellan
