// Growable block of raw bytes on the C heap: appending, prepending, reading from the fill position,
// shifting, hexadecimal text and text-width conversion.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class String;

class Buffer
{
public:
	static constexpr uint32 kDefaultDelta = 4096;

	Buffer() = default;
	explicit Buffer(uint32 size);
	Buffer(uint32 size, uint8 byte);
	Buffer(const void* bytes, uint32 size);
	Buffer(const Buffer& other);
	Buffer& operator=(const Buffer& other);
	virtual ~Buffer();

	virtual bool toWideString(int32 codePage);
	virtual bool toMultiByteString(int32 codePage);

	// Takes the other's block and sizes; the other is left without a block.
	void take(Buffer& other);
	// The block for the caller to free(); the buffer is left without one.
	void* detach();

	bool setSize(uint32 newSize);
	bool grow(uint32 newSize);

	bool put(int8 byte);
	bool putByte(uint8 byte);
	bool put(const void* bytes, uint32 n);
	bool putChar16(char16 unit);
	bool appendString8(const char8* text);
	bool appendString16(const char16* text);
	// The string's UTF-16 text and its terminator.
	bool put(const String& string);

	bool prependByte(uint8 byte);
	bool prependChar16(char16 unit);
	bool prepend(const char8* text);
	bool prepend(const char16* text);

	uint32 get(void* destination, uint32 n);
	bool setFillSize(uint32 n);
	bool truncateToFill();
	// The byte at index, or a process-wide dummy byte reset to 0 for an index outside the block.
	uint8* byteAt(uint32 index);
	bool operator==(const Buffer& other) const;

	void shift(uint32 position, int32 amount);
	bool copyWithin(uint32 from, uint32 to, uint32 n);
	void fill(uint8 byte);
	void fillRest(uint8 byte);
	void shiftAll(int32 amount, uint8 byte);
	bool swapElements(int32 elementSize);
	static bool swapElements(void* memory, uint32 byteCount, int32 elementSize);

	bool toHexString(String& result) const;
	bool fromHexString(const char8* text);

	uint8* getData() const { return memory; }
	uint32 getSize() const { return memSize; }
	uint32 getFillSize() const { return fillSize; }
	uint32 getDelta() const { return delta; }
	void setDelta(uint32 step) { delta = step; }

protected:
	// Makes room for n more bytes after the fill by the growth rule.
	bool growFor(uint32 n);
	// Whether p points into the block, whose growth or shifting would move what it points at.
	bool ownsPointer(const void* p) const;

	uint8* memory = nullptr;
	uint32 memSize = 0;
	uint32 fillSize = 0;
	uint32 delta = kDefaultDelta;
};

} // namespace Morvellan
