// Test streams of the event reader and writer: memory streams that fail after a budget of bytes.
#pragma once

#include "foundation/stream/FMemoryStream.h"

#include <algorithm>
#include <string>

namespace Morvellan::Xml::TestStreams {

// Takes writeBudget bytes, then refuses every write (a full disk). A write that does not fit is
// taken in part and reported as failed.
class FailingWriteStream : public FMemoryStream
{
public:
	explicit FailingWriteStream(int64 writeBudget) : budget(writeBudget) {}

	tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) override
	{
		int32 taken = static_cast<int32>(std::min<int64>(numBytes, budget));
		budget -= taken;
		int32 written = 0;
		FMemoryStream::write(buffer, taken, &written);
		if (numBytesWritten)
			*numBytesWritten = written;
		return taken == numBytes ? resultOk : resultFalse;
	}

private:
	int64 budget;
};

// Hands out the given bytes in reads of at most chunkSize bytes; after readBudget bytes every read
// reports an error.
class ChunkedReadStream : public FMemoryStream
{
public:
	ChunkedReadStream(const std::string& content, int32 chunkSize, int64 readBudget)
	: chunk(chunkSize), budget(readBudget)
	{
		int32 written = 0;
		FMemoryStream::write(content.data(), int32(content.size()), &written);
		rewind();
	}

	tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
	{
		int32 wanted = static_cast<int32>(std::min<int64>({numBytes, chunk, budget}));
		if (wanted <= 0)
			return resultInternalError;
		tresult result = FMemoryStream::read(buffer, wanted, numBytesRead);
		if (result == resultOk && numBytesRead)
			budget -= *numBytesRead;
		return result;
	}

private:
	int32 chunk;
	int64 budget;
};

inline std::string contentOf(FMemoryStream& stream)
{
	return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

} // namespace Morvellan::Xml::TestStreams
