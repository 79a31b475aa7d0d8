// The abstract byte stream: its byte-stream interface, copying, comparing, lines and UTF-16 text.
#include "foundation/stream/FStream.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstring>

namespace Morvellan {

MetaClass FStream::metaClassRecord("FStream", nullptr, nullptr, &CmObject::metaClassRecord, 0);

namespace {

constexpr int32 kCopyChunk = 1024;

} // namespace

FStream::FStream(const FStream& other) : IBStream(), CmObject(other), FStreamer(other.byteOrder)
{
	if (other.fileType)
		fileType = other.fileType->clone();
}

FStream::~FStream()
{
	if (fileType)
		fileType->release();
}

void FStream::adoptFileType(CmObject* type)
{
	if (fileType)
		fileType->release();
	fileType = type;
}

tresult FStream::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IBStream::iid.toTUID()))
	{
		*obj = static_cast<IBStream*>(this);
		addRef();
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

void FStream::setProgressHook(ProgressHook*, int32) {}

tresult FStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
	int64 count = readRaw(buffer, numBytes);
	if (count < 1)
		return resultFalse;
	if (numBytesRead)
		*numBytesRead = static_cast<int32>(count);
	return resultOk;
}

tresult FStream::write(const void* buffer, int32 numBytes, int32* numBytesWritten)
{
	int64 count = writeRaw(buffer, numBytes);
	if (count < 0 || count < numBytes)
		return resultFalse;
	if (numBytesWritten)
		*numBytesWritten = static_cast<int32>(count);
	return resultOk;
}

tresult FStream::seek(int64 position, int32 mode, int64* newPosition)
{
	if (mode != kIBSeekEnd && mode != kIBSeekCur)
		mode = kIBSeekSet;
	int64 result = seek(position, mode);
	if (newPosition)
		*newPosition = result;
	return result < 0 ? resultFalse : resultOk;
}

tresult FStream::tell(int64* position)
{
	if (!position)
		return resultInvalidArgument;
	*position = tell();
	return resultOk;
}

bool FStream::copyChunked(FStream& target, FStream& source, uint32 count)
{
	char8 chunk[kCopyChunk];
	uint32 remaining = count;
	while (remaining > 0)
	{
		int64 wanted = remaining >= static_cast<uint32>(kCopyChunk) ? kCopyChunk : remaining;
		int64 got = source.readRaw(chunk, wanted);
		if (got <= 0)
			break;
		// A short write ends the copy as a failure: the target does not hold what was asked.
		if (target.writeRaw(chunk, got) != got)
			return false;
		remaining -= static_cast<uint32>(got);
		if (got < wanted)
			break;
	}
	return remaining == 0;
}

bool FStream::copyFrom(FStream& source, uint32 count)
{
	return copyChunked(*this, source, count);
}

bool FStream::copyToMemoryStream(FMemoryStream& target, uint32 count)
{
	return copyChunked(target, *this, count);
}

bool FStream::copyTo(FStream& target)
{
	return copyStream(target, *this);
}

bool FStream::copyStream(FStream& target, FStream& source)
{
	if (source.tell() != 0)
		source.rewind();
	char8 chunk[kCopyChunk];
	while (true)
	{
		int64 got = source.readRaw(chunk, kCopyChunk);
		if (got < 1)
			break;
		if (target.writeRaw(chunk, got) < got)
			return false;
		if (got != kCopyChunk)
			break;
	}
	return true;
}

bool FStream::isEqualContent(FStream& a, FStream& b)
{
	if (a.tell() != 0)
		a.rewind();
	if (b.tell() != 0)
		b.rewind();
	char8 chunkA[kCopyChunk];
	char8 chunkB[kCopyChunk];
	while (true)
	{
		int64 gotA = a.readRaw(chunkA, kCopyChunk);
		int64 gotB = b.readRaw(chunkB, kCopyChunk);
		if (gotA != gotB)
			return false;
		if (gotA > 0 && std::memcmp(chunkA, chunkB, static_cast<size_t>(gotA)) != 0)
			return false;
		if (gotA < kCopyChunk)
			return true;
	}
}

bool FStream::writeText16(const char16* text, bool withTerminator)
{
	if (!text)
		return false;
	int64 bytes = (static_cast<int64>(ConstString::strlen16(text)) + (withTerminator ? 1 : 0)) * 2;
	return writeRaw(text, bytes) == bytes;
}

bool FStream::readLine(Buffer& line, bool trim)
{
	int64 start = tell();
	char8 c = 0;
	if (readRaw(&c, 1) != 1)
		return false;

	auto isBlank = [](char8 b) { return b == ' ' || b == '\t'; };
	auto isBreak = [](char8 b) { return b == '\r' || b == '\n'; };

	// Content offsets relative to start; contentEnd is one past the last content byte.
	int64 contentStart = -1;
	int64 contentEnd = 0;
	int64 index = 0;
	bool sawBreak = false;
	while (true)
	{
		if (isBreak(c))
		{
			sawBreak = true;
			break;
		}
		if (!trim || !isBlank(c))
		{
			if (contentStart < 0)
				contentStart = index;
			contentEnd = index + 1;
		}
		++index;
		if (readRaw(&c, 1) != 1)
			break;
	}

	int64 next = start + index;
	if (sawBreak)
	{
		// A run of line breaks counts as one: CR LF, LF CR and empty lines are swallowed.
		next = start + index + 1;
		while (readRaw(&c, 1) == 1 && isBreak(c))
			++next;
	}

	uint32 length = contentStart < 0 ? 0 : static_cast<uint32>(contentEnd - contentStart);
	if (!line.grow(length + 1))
		return false;
	if (length > 0)
	{
		seek(start + contentStart, 0);
		if (readRaw(line.getData(), length) != length)
			return false;
	}
	line.setFillSize(length);
	line.getData()[length] = 0;

	if (sawBreak)
		seek(next, 0);
	else if (length == 0)
		seek(start + index, 0);
	return true;
}

} // namespace Morvellan
