// Presents a plain byte-stream interface as an FStream, for writers that need the stream object.
#pragma once

#include "foundation/stream/FStream.h"

#include <memory>

namespace Morvellan {

class IBStreamer;

class FIBStream : public FStream
{
public:
	// Keeps a reference to the wrapped stream for as long as any copy uses it.
	explicit FIBStream(IBStream* stream);
	FIBStream(const FIBStream& other);
	~FIBStream() override;

	MORV_TYPE_TEST(FIBStream, FStream)

	FIBStream* clone() const override;
	void rewind() override;
	int64 readRaw(void* buffer, int64 size) override;
	int64 writeRaw(const void* buffer, int64 size) override;
	int64 seek(int64 position, int32 mode) override;
	int64 tell() override;
	using FStream::seek;
	using FStream::tell;

	IBStream* getWrappedStream() const;

private:
	struct Shared;
	// Copies share one streamer; the last copy releases the wrapped stream.
	std::shared_ptr<Shared> shared;
};

} // namespace Morvellan
