// A stream that keeps no bytes and only counts them: how much a writer would produce.
#pragma once

#include "foundation/stream/FStream.h"

namespace Morvellan {

class FStreamCounter : public FStream
{
public:
	FStreamCounter() = default;
	FStreamCounter(const FStreamCounter& other) : FStream(other), size(other.size), position(other.position) {}

	MORV_TYPE_TEST(FStreamCounter, FStream)
	MORV_DECLARE_CLASS_RECORD

	FStreamCounter* clone() const override { return new FStreamCounter(*this); }
	// Starts the count again.
	void rewind() override { size = position = 0; }

	int64 tell() override { return position; }
	// Mode 2 counts back from the end; a negative position becomes 0. Other modes: -1, nothing changes.
	int64 seek(int64 offset, int32 mode) override;
	int64 readRaw(void*, int64) override { return 0; }
	int64 writeRaw(const void* buffer, int64 count) override;
	using FStream::seek;
	using FStream::tell;

	int64 getSize() const { return size; }

private:
	int64 size = 0;
	int64 position = 0;
};

} // namespace Morvellan
