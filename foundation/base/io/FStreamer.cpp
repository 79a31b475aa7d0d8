// Typed values over the raw primitives of a streamer, in its byte order.
#include "foundation/base/io/FStreamer.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstring>

namespace Morvellan {

namespace {

template <class T>
void reverseBytes(T& value)
{
	auto* bytes = reinterpret_cast<uint8*>(&value);
	std::reverse(bytes, bytes + sizeof(T));
}

const uint8 kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

} // namespace

template <class T>
bool FStreamer::writeValue(T value)
{
	if (swaps())
		reverseBytes(value);
	if (putEnd - putCursor >= static_cast<std::ptrdiff_t>(sizeof(T)))
	{
		std::memcpy(putCursor, &value, sizeof(T));
		putCursor += sizeof(T);
		return true;
	}
	return writeRaw(&value, sizeof(T)) == static_cast<int64>(sizeof(T));
}

template <class T>
bool FStreamer::readValue(T& value)
{
	T stored{};
	if (readRaw(&stored, sizeof(T)) != static_cast<int64>(sizeof(T)))
	{
		value = T{};
		return false;
	}
	if (swaps())
		reverseBytes(stored);
	value = stored;
	return true;
}

template <class T>
bool FStreamer::writeArray(const T* values, int32 count)
{
	for (int32 i = 0; i < count; ++i)
		if (!writeValue(values[i]))
			return false;
	return true;
}

template <class T>
bool FStreamer::readArray(T* values, int32 count)
{
	for (int32 i = 0; i < count; ++i)
		if (!readValue(values[i]))
			return false;
	return true;
}

// One-byte values: a short read leaves the caller's value as it was.
bool FStreamer::writeChar8(char8 c) { return writeRaw(&c, 1) == 1; }
bool FStreamer::readChar8(char8& c) { return readRaw(&c, 1) == 1; }
bool FStreamer::writeUChar8(uint8 c) { return writeRaw(&c, 1) == 1; }
bool FStreamer::readUChar8(uint8& c) { return readRaw(&c, 1) == 1; }
bool FStreamer::writeInt8(int8 value) { return writeRaw(&value, 1) == 1; }
bool FStreamer::readInt8(int8& value) { return readRaw(&value, 1) == 1; }
bool FStreamer::writeUInt8(uint8 value) { return writeRaw(&value, 1) == 1; }
bool FStreamer::readUInt8(uint8& value) { return readRaw(&value, 1) == 1; }

bool FStreamer::writeChar16(char16 c) { return writeValue(c); }
bool FStreamer::readChar16(char16& c) { return readValue(c); }
bool FStreamer::writeInt16(int16 value) { return writeValue(value); }
bool FStreamer::readInt16(int16& value) { return readValue(value); }
bool FStreamer::writeUInt16(uint16 value) { return writeValue(value); }
bool FStreamer::readUInt16(uint16& value) { return readValue(value); }
bool FStreamer::writeInt32(int32 value) { return writeValue(value); }
bool FStreamer::readInt32(int32& value) { return readValue(value); }
bool FStreamer::writeUInt32(uint32 value) { return writeValue(value); }
bool FStreamer::readUInt32(uint32& value) { return readValue(value); }
bool FStreamer::writeInt64(int64 value) { return writeValue(value); }
bool FStreamer::readInt64(int64& value) { return readValue(value); }
bool FStreamer::writeUInt64(uint64 value) { return writeValue(value); }
bool FStreamer::readUInt64(uint64& value) { return readValue(value); }
bool FStreamer::writeFloat(float value) { return writeValue(value); }
bool FStreamer::readFloat(float& value) { return readValue(value); }
bool FStreamer::writeDouble(double value) { return writeValue(value); }
bool FStreamer::readDouble(double& value) { return readValue(value); }

bool FStreamer::writeBool(bool value)
{
	return writeInt16(value ? 1 : 0);
}

bool FStreamer::readBool(bool& value)
{
	int16 stored = 0;
	bool ok = readInt16(stored);
	value = stored != 0;
	return ok;
}

bool FStreamer::writeInt16Array(const int16* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readInt16Array(int16* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeUInt16Array(const uint16* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readUInt16Array(uint16* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeInt32Array(const int32* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readInt32Array(int32* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeUInt32Array(const uint32* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readUInt32Array(uint32* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeInt64Array(const int64* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readInt64Array(int64* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeUInt64Array(const uint64* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readUInt64Array(uint64* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeFloatArray(const float* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readFloatArray(float* values, int32 count) { return readArray(values, count); }
bool FStreamer::writeDoubleArray(const double* values, int32 count) { return writeArray(values, count); }
bool FStreamer::readDoubleArray(double* values, int32 count) { return readArray(values, count); }

int64 FStreamer::writeString8(const char8* text, bool terminate)
{
	if (!text)
		return 0;
	int64 n = static_cast<int64>(std::strlen(text)) + (terminate ? 1 : 0);
	return writeRaw(text, n);
}

int32 FStreamer::readStringTerminated8(char8* buffer, int32 size)
{
	if (!buffer || size < 1)
		return 0;
	int32 i = 0;
	char8 c = 0;
	bool atLineFeed = false;
	while (true)
	{
		if (readRaw(&c, 1) != 1)
			break;
		buffer[i] = c;
		if (c == 0)
			break;
		if (c == '\n')
		{
			atLineFeed = true;
			break;
		}
		if (++i == size)
			break;
	}
	// CR LF counts as one line end.
	if (atLineFeed && i > 0 && buffer[i - 1] == '\r')
		--i;
	if (i >= size)
		i = size - 1;
	buffer[i] = 0;
	return i;
}

bool FStreamer::writeStr8(const char8* text)
{
	int32 length = text ? static_cast<int32>(std::strlen(text)) + 1 : 0;
	if (!writeInt32(length))
		return false;
	if (length == 0)
		return true;
	return writeRaw(text, length) == length;
}

int32 FStreamer::getStr8Size(const char8* text)
{
	return text ? static_cast<int32>(std::strlen(text)) + 5 : 4;
}

char8* FStreamer::readString8Alloc()
{
	int32 length = 0;
	if (!readInt32(length) || length <= 0 || length > kMaxString8Length)
		return nullptr;
	auto* text = static_cast<char8*>(std::malloc(static_cast<std::size_t>(length)));
	if (!text)
		return nullptr;
	if (readRaw(text, length) != length)
	{
		std::free(text);
		return nullptr;
	}
	text[length - 1] = 0;
	return text;
}

bool FStreamer::writeStringUtf8(const char16* text)
{
	// A missing text is stored as the empty one: its terminator alone.
	if (!text)
		text = u"";
	String string(text);
	bool ascii = true;
	for (const char16* p = text; *p; ++p)
		if (*p >= 128)
		{
			ascii = false;
			break;
		}
	bool converted;
	if (ascii)
		converted = string.convertToMultiByte(kCodePageDefault);
	else
	{
		if (writeRaw(kUtf8Mark, 3) != 3)
			return false;
		converted = string.convertToMultiByte(kCodePageUTF8);
	}
	const char8* bytes = converted && !string.isWide() ? string.narrowText() : "";
	int64 n = static_cast<int64>(std::strlen(bytes)) + 1;
	return writeRaw(bytes, n) == n;
}

int32 FStreamer::readStringUtf8(char16* buffer, int32 size)
{
	if (!buffer || size < 1)
		return 0;
	buffer[0] = 0;
	Buffer collected;
	collected.setDelta(1024);
	bool terminated = false;
	char8 c = 0;
	while (readRaw(&c, 1) == 1)
	{
		if (!collected.put(&c, 1))
			return 0;
		if (c == 0)
		{
			terminated = true;
			break;
		}
		// A text without its zero would otherwise be collected for as long as the stream lasts.
		if (collected.getFillSize() >= static_cast<uint32>(kMaxString8Length))
			return 0;
	}
	if (!terminated && !collected.putByte(0))
		return 0;
	uint32 count = collected.getFillSize();
	const auto* text = reinterpret_cast<const char8*>(collected.getData());
	if (count >= 3 && std::memcmp(text, kUtf8Mark, 3) == 0)
		ConstString::multiByteToWideString(buffer, text + 3, size - 1, kCodePageUTF8);
	else if (count >= 2)
		ConstString::multiByteToWideString(buffer, text, size - 1, kCodePageDefault);
	buffer[size - 1] = 0;
	return ConstString::strlen16(buffer);
}

bool FStreamer::skip(uint32 count)
{
	char8 c;
	for (uint32 i = 0; i < count; ++i)
		if (readRaw(&c, 1) != 1)
			return false;
	return true;
}

bool FStreamer::pad(uint32 count)
{
	const char8 zero = 0;
	for (uint32 i = 0; i < count; ++i)
		if (writeRaw(&zero, 1) != 1)
			return false;
	return true;
}

} // namespace Morvellan
