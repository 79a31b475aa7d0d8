// A window of another stream: reads, writes and seeks stay between a begin offset and an optional length,
// with positions counted from the window's begin.
#pragma once

#include "foundation/stream/FStream.h"

namespace Morvellan {

class FStreamProxy : public FStream, public ISizeableStream
{
public:
	FStreamProxy() = default;
	// The source is not owned; a length of -1 lets the window run to the source's end.
	FStreamProxy(FStream* source, int64 begin, int64 length, int32 flags);
	FStreamProxy(const FStreamProxy& other);
	~FStreamProxy() override = default;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FStreamProxy, FStream)
	MORV_DECLARE_CLASS_RECORD

	FStreamProxy* clone() const override { return new FStreamProxy(*this); }
	void rewind() override { position = begin; }
	bool flush() override { return source ? source->flush() : true; }

	int64 readRaw(void* buffer, int64 count) override;
	int64 writeRaw(const void* buffer, int64 count) override;
	int64 seek(int64 offset, int32 mode) override;
	int64 tell() override;
	using FStream::seek;
	using FStream::tell;

	tresult getStreamSize(int64& size) override;
	tresult setStreamSize(int64) override { return 3; }

protected:
	FStream* source = nullptr;
	int64 begin = 0;
	int64 position = 0;
	int64 length = -1;
	int32 flags = 0;

private:
	int64 windowed(int64 count);
};

} // namespace Morvellan
