// Typed reads and writes (integers, floats, booleans, characters, strings and arrays of them) in a
// chosen byte order over four raw primitives: read, write, seek and tell.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

enum : int16
{
	kLittleEndian = 0,
	kBigEndian = 1
};

class FStreamer
{
public:
	// Length-prefixed 8-bit texts above this many bytes are refused, and so are UTF-8 texts read
	// up to their terminator, so that a damaged length or a missing zero cannot exhaust memory.
	static constexpr int32 kMaxString8Length = 0x40000;

	explicit FStreamer(int16 byteOrder = kLittleEndian) : byteOrder(byteOrder) {}
	virtual ~FStreamer() = default;

	virtual int64 readRaw(void* buffer, int64 size) = 0;
	virtual int64 writeRaw(const void* buffer, int64 size) = 0;
	// Modes: 0 from the start, 1 from the current position, 2 from the end.
	virtual int64 seek(int64 position, int32 mode) = 0;
	virtual int64 tell() = 0;

	int16 getByteOrder() const { return byteOrder; }
	void setByteOrder(int16 order) { byteOrder = order; }

	bool writeChar8(char8 c);
	bool readChar8(char8& c);
	bool writeUChar8(uint8 c);
	bool readUChar8(uint8& c);
	bool writeInt8(int8 value);
	bool readInt8(int8& value);
	bool writeUInt8(uint8 value);
	bool readUInt8(uint8& value);

	bool writeChar16(char16 c);
	bool readChar16(char16& c);
	bool writeInt16(int16 value);
	bool readInt16(int16& value);
	bool writeUInt16(uint16 value);
	bool readUInt16(uint16& value);
	bool writeInt32(int32 value);
	bool readInt32(int32& value);
	bool writeUInt32(uint32 value);
	bool readUInt32(uint32& value);
	bool writeInt64(int64 value);
	bool readInt64(int64& value);
	bool writeUInt64(uint64 value);
	bool readUInt64(uint64& value);
	bool writeFloat(float value);
	bool readFloat(float& value);
	bool writeDouble(double value);
	bool readDouble(double& value);
	// A boolean is a 16-bit integer 1 or 0; any value but 0 reads as true.
	bool writeBool(bool value);
	bool readBool(bool& value);

	bool writeInt16Array(const int16* values, int32 count);
	bool readInt16Array(int16* values, int32 count);
	bool writeUInt16Array(const uint16* values, int32 count);
	bool readUInt16Array(uint16* values, int32 count);
	bool writeInt32Array(const int32* values, int32 count);
	bool readInt32Array(int32* values, int32 count);
	bool writeUInt32Array(const uint32* values, int32 count);
	bool readUInt32Array(uint32* values, int32 count);
	bool writeInt64Array(const int64* values, int32 count);
	bool readInt64Array(int64* values, int32 count);
	bool writeUInt64Array(const uint64* values, int32 count);
	bool readUInt64Array(uint64* values, int32 count);
	bool writeFloatArray(const float* values, int32 count);
	bool readFloatArray(float* values, int32 count);
	bool writeDoubleArray(const double* values, int32 count);
	bool readDoubleArray(double* values, int32 count);

	// The text's bytes, with terminate also its zero, in one raw write; answers the bytes written.
	int64 writeString8(const char8* text, bool terminate);
	// A line or zero-terminated text of at most size - 1 characters; answers the characters kept.
	int32 readStringTerminated8(char8* buffer, int32 size);
	// 32-bit length counting the zero, then the text and its zero.
	bool writeStr8(const char8* text);
	static int32 getStr8Size(const char8* text);
	// A new malloc'ed, always terminated text of a length-prefixed 8-bit string, or null.
	char8* readString8Alloc();
	// ASCII as is, other text as UTF-8 after the mark EF BB BF; then the zero.
	bool writeStringUtf8(const char16* text);
	// size is the buffer's capacity in units; answers the units before the terminator.
	int32 readStringUtf8(char16* buffer, int32 size);

	bool skip(uint32 count);
	bool pad(uint32 count);

protected:
	bool swaps() const { return byteOrder != kLittleEndian; }

	int16 byteOrder;
	// Memory that typed writes may fill directly, without a call to writeRaw; both null (no such
	// memory) unless a subclass opens it, and that subclass takes over what was put there whenever
	// one of its own operations is called.
	uint8* putCursor = nullptr;
	uint8* putEnd = nullptr;

private:
	template <class T>
	bool writeValue(T value);
	template <class T>
	bool readValue(T& value);
	template <class T>
	bool writeArray(const T* values, int32 count);
	template <class T>
	bool readArray(T* values, int32 count);
};

} // namespace Morvellan
