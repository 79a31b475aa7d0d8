// Byte operations of the adapter forward to a streamer over the wrapped byte stream.
#include "foundation/xml/FIBStream.h"

#include "foundation/base/io/IBStreamer.h"

namespace Morvellan {

struct FIBStream::Shared
{
	explicit Shared(IBStream* stream) : stream(stream), streamer(stream, kLittleEndian)
	{
		if (stream)
			stream->addRef();
	}
	~Shared()
	{
		if (stream)
			stream->release();
	}
	Shared(const Shared&) = delete;
	Shared& operator=(const Shared&) = delete;

	IBStream* stream;
	IBStreamer streamer;
};

FIBStream::FIBStream(IBStream* stream) : shared(std::make_shared<Shared>(stream)) {}

FIBStream::FIBStream(const FIBStream& other) : FStream(other), shared(other.shared) {}

FIBStream::~FIBStream() = default;

FIBStream* FIBStream::clone() const
{
	return new FIBStream(*this);
}

void FIBStream::rewind()
{
	shared->streamer.seek(0, 0);
}

int64 FIBStream::readRaw(void* buffer, int64 size)
{
	return shared->stream ? shared->streamer.readRaw(buffer, size) : 0;
}

int64 FIBStream::writeRaw(const void* buffer, int64 size)
{
	return shared->stream ? shared->streamer.writeRaw(buffer, size) : 0;
}

int64 FIBStream::seek(int64 position, int32 mode)
{
	return shared->stream ? shared->streamer.seek(position, mode) : -1;
}

int64 FIBStream::tell()
{
	return shared->stream ? shared->streamer.tell() : -1;
}

IBStream* FIBStream::getWrappedStream() const
{
	return shared->stream;
}

} // namespace Morvellan
