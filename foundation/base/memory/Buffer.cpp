// Growable block of raw bytes on the C heap.
#include "foundation/base/memory/Buffer.h"

#include "foundation/base/text/ConstString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/HexDigit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Morvellan {

namespace {

// Handed out by byteAt for an index outside the block; reset on every such call so that a caller
// who wrote into it earlier cannot be read back.
uint8 dummyByte = 0;

} // namespace

Buffer::Buffer(uint32 size)
{
	if (size > 0)
	{
		memory = static_cast<uint8*>(std::malloc(size));
		memSize = memory ? size : 0;
	}
}

Buffer::Buffer(uint32 size, uint8 byte) : Buffer(size)
{
	if (memory)
		std::memset(memory, byte, memSize);
}

Buffer::Buffer(const void* bytes, uint32 size) : Buffer(size)
{
	if (memory && bytes)
	{
		std::memcpy(memory, bytes, size);
		fillSize = size;
	}
}

Buffer::Buffer(const Buffer& other) : Buffer(other.memSize)
{
	if (memory)
	{
		std::memcpy(memory, other.memory, memSize);
		fillSize = other.fillSize;
	}
	delta = other.delta;
}

Buffer& Buffer::operator=(const Buffer& other)
{
	if (this == &other)
		return *this;
	if (setSize(other.memSize) && memSize)
		std::memcpy(memory, other.memory, memSize);
	fillSize = std::min(other.fillSize, memSize);
	delta = other.delta;
	return *this;
}

Buffer::~Buffer()
{
	std::free(memory);
}

void Buffer::take(Buffer& other)
{
	if (this == &other)
		return;
	std::free(memory);
	memory = other.memory;
	memSize = other.memSize;
	fillSize = other.fillSize;
	other.memory = nullptr;
	other.memSize = other.fillSize = 0;
}

void* Buffer::detach()
{
	void* block = memory;
	memory = nullptr;
	memSize = fillSize = 0;
	return block;
}

bool Buffer::setSize(uint32 newSize)
{
	if (newSize != memSize)
	{
		if (memory && newSize > 0)
		{
			void* grown = std::realloc(memory, newSize);
			if (!grown)
			{
				grown = std::malloc(newSize);
				if (grown)
					std::memcpy(grown, memory, std::min(memSize, newSize));
				std::free(memory);
			}
			memory = static_cast<uint8*>(grown);
			memSize = memory ? newSize : 0;
		}
		else if (newSize == 0)
		{
			std::free(memory);
			memory = nullptr;
			memSize = 0;
		}
		else
		{
			memory = static_cast<uint8*>(std::malloc(newSize));
			memSize = memory ? newSize : 0;
		}
	}
	fillSize = std::min(fillSize, memSize);
	return (memory && newSize > 0) || (!memory && newSize == 0);
}

bool Buffer::grow(uint32 newSize)
{
	if (memSize >= newSize)
		return true;
	if (delta == 0)
		delta = kDefaultDelta;
	uint64 rounded = (static_cast<uint64>(newSize) + delta - 1) / delta * delta;
	if (rounded > UINT32_MAX)
		return false;
	return setSize(static_cast<uint32>(rounded));
}

bool Buffer::growFor(uint32 n)
{
	uint64 needed = static_cast<uint64>(fillSize) + n;
	if (needed > UINT32_MAX)
		return false;
	return grow(static_cast<uint32>(needed));
}

bool Buffer::put(int8 byte)
{
	return putByte(static_cast<uint8>(byte));
}

bool Buffer::putByte(uint8 byte)
{
	return put(&byte, 1);
}

bool Buffer::ownsPointer(const void* p) const
{
	std::less_equal<const void*> le;
	std::less<const void*> lt;
	return p && memory && le(static_cast<const void*>(memory), p) && lt(p, static_cast<const void*>(memory + memSize));
}

bool Buffer::put(const void* bytes, uint32 n)
{
	if (!bytes)
		return false;
	if (n == 0)
		return true;
	std::vector<uint8> keep;
	if (ownsPointer(bytes)) // bytes of this buffer: copy them before the block moves
	{
		keep.assign(static_cast<const uint8*>(bytes), static_cast<const uint8*>(bytes) + n);
		bytes = keep.data();
	}
	if (!growFor(n))
		return false;
	std::memcpy(memory + fillSize, bytes, n);
	fillSize += n;
	return true;
}

bool Buffer::putChar16(char16 unit)
{
	return put(&unit, sizeof(unit));
}

bool Buffer::appendString8(const char8* text)
{
	if (!text)
		return false;
	return put(text, static_cast<uint32>(std::strlen(text)));
}

bool Buffer::appendString16(const char16* text)
{
	if (!text)
		return false;
	return put(text, static_cast<uint32>(ConstString::strlen16(text)) * 2);
}

bool Buffer::put(const String& string)
{
	const char16* text = string.text();
	if (!text)
		return false;
	uint32 units = static_cast<uint32>(string.length());
	if (!growFor(units * 2 + 2))
		return false;
	std::memcpy(memory + fillSize, text, units * 2);
	std::memset(memory + fillSize + units * 2, 0, 2);
	fillSize += units * 2 + 2;
	return true;
}

bool Buffer::prependByte(uint8 byte)
{
	if (!growFor(1))
		return false;
	std::memmove(memory + 1, memory, fillSize);
	memory[0] = byte;
	fillSize += 1;
	return true;
}

bool Buffer::prependChar16(char16 unit)
{
	if (!growFor(2))
		return false;
	std::memmove(memory + 2, memory, fillSize);
	std::memcpy(memory, &unit, 2);
	fillSize += 2;
	return true;
}

bool Buffer::prepend(const char8* text)
{
	if (!text || !*text)
		return false;
	uint32 n = static_cast<uint32>(std::strlen(text));
	std::string keep;
	if (ownsPointer(text)) // text in this buffer moves with the block and with the shift below
	{
		keep.assign(text, n);
		text = keep.c_str();
	}
	if (!growFor(n))
		return false;
	std::memmove(memory + n, memory, fillSize);
	std::memcpy(memory, text, n);
	fillSize += n;
	return true;
}

bool Buffer::prepend(const char16* text)
{
	if (!text || !*text)
		return false;
	uint32 n = static_cast<uint32>(ConstString::strlen16(text)) * 2;
	std::u16string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, n / 2);
		text = keep.c_str();
	}
	if (!growFor(n))
		return false;
	std::memmove(memory + n, memory, fillSize);
	std::memcpy(memory, text, n);
	fillSize += n;
	return true;
}

uint32 Buffer::get(void* destination, uint32 n)
{
	uint32 count = std::min(n, memSize - fillSize);
	if (count == 0 || !destination)
		return 0;
	std::memcpy(destination, memory + fillSize, count);
	fillSize += count;
	return count;
}

bool Buffer::setFillSize(uint32 n)
{
	if (n > memSize)
		return false;
	fillSize = n;
	return true;
}

bool Buffer::truncateToFill()
{
	if (fillSize < memSize)
		setSize(fillSize);
	return true;
}

uint8* Buffer::byteAt(uint32 index)
{
	if (memory && index < memSize)
		return memory + index;
	dummyByte = 0;
	return &dummyByte;
}

bool Buffer::operator==(const Buffer& other) const
{
	if (this == &other)
		return true;
	if (memSize != other.memSize)
		return false;
	return memSize == 0 || std::memcmp(memory, other.memory, memSize) == 0;
}

void Buffer::shift(uint32 position, int32 amount)
{
	if (amount > 0)
	{
		uint32 n = static_cast<uint32>(amount);
		if (!growFor(n))
			return;
		if (position < fillSize)
			std::memmove(memory + position + n, memory + position, fillSize - position);
		fillSize += n;
	}
	else if (amount < 0)
	{
		uint32 n = static_cast<uint32>(-static_cast<int64>(amount));
		if (fillSize == 0 || n >= fillSize)
			return;
		if (position < fillSize)
		{
			// Only the bytes that exist after the removed range move down.
			uint64 tail = static_cast<uint64>(position) + n;
			if (tail < fillSize)
				std::memmove(memory + position, memory + tail, fillSize - tail);
		}
		fillSize -= n;
	}
}

bool Buffer::copyWithin(uint32 from, uint32 to, uint32 n)
{
	if (n == 0 || static_cast<uint64>(from) + n > memSize)
		return false;
	uint64 end = static_cast<uint64>(to) + n;
	if (end > UINT32_MAX)
		return false;
	if (end > memSize && !setSize(static_cast<uint32>(end)))
		return false;
	std::memmove(memory + to, memory + from, n);
	return true;
}

void Buffer::fill(uint8 byte)
{
	if (memory)
		std::memset(memory, byte, memSize);
}

void Buffer::fillRest(uint8 byte)
{
	if (memory && fillSize < memSize)
		std::memset(memory + fillSize, byte, memSize - fillSize);
}

void Buffer::shiftAll(int32 amount, uint8 byte)
{
	if (!memory || memSize == 0 || amount == 0)
		return;
	uint64 distance = amount > 0 ? static_cast<uint64>(amount) : static_cast<uint64>(-static_cast<int64>(amount));
	if (distance >= memSize)
	{
		std::memset(memory, byte, memSize);
		return;
	}
	uint32 d = static_cast<uint32>(distance);
	if (amount > 0)
	{
		std::memmove(memory + d, memory, memSize - d);
		std::memset(memory, byte, d);
	}
	else
	{
		std::memmove(memory, memory + d, memSize - d);
		std::memset(memory + memSize - d, byte, d);
	}
}

bool Buffer::swapElements(int32 elementSize)
{
	return swapElements(memory, memSize, elementSize);
}

bool Buffer::swapElements(void* memory, uint32 byteCount, int32 elementSize)
{
	if (elementSize != 2 && elementSize != 4 && elementSize != 8)
		return false;
	auto* bytes = static_cast<uint8*>(memory);
	if (!bytes)
		return true;
	uint32 size = static_cast<uint32>(elementSize);
	// A partial last element is reversed within the bytes that exist.
	for (uint32 start = 0; start < byteCount; start += size)
	{
		uint32 n = std::min(size, byteCount - start);
		std::reverse(bytes + start, bytes + start + n);
	}
	return true;
}

bool Buffer::toHexString(String& result) const
{
	if (!memory || memSize == 0)
		return false;
	static const char8 digits[] = "0123456789ABCDEF";
	auto* text = static_cast<char8*>(std::malloc(static_cast<std::size_t>(memSize) * 2 + 1));
	if (!text)
		return false;
	for (uint32 i = 0; i < memSize; ++i)
	{
		text[i * 2] = digits[memory[i] >> 4];
		text[i * 2 + 1] = digits[memory[i] & 0x0F];
	}
	text[static_cast<std::size_t>(memSize) * 2] = 0;
	result.take(text, false);
	return true;
}

bool Buffer::fromHexString(const char8* text)
{
	fillSize = 0;
	if (!text || !*text)
		return false;
	std::size_t length = std::strlen(text);
	if (length % 2 != 0 || length / 2 > UINT32_MAX)
		return false;
	uint32 n = static_cast<uint32>(length / 2);
	if (!setSize(n))
		return false;
	for (uint32 i = 0; i < n; ++i)
	{
		int high = hexDigitValue(text[i * 2]);
		int low = hexDigitValue(text[i * 2 + 1]);
		if (high < 0 || low < 0)
			return false;
		memory[i] = static_cast<uint8>(high << 4 | low);
	}
	fillSize = n;
	return true;
}

bool Buffer::toWideString(int32 codePage)
{
	if (fillSize == 0)
		return true;
	if (memory[fillSize - 1] != 0 && !putByte(0))
		return false;
	uint32 fill = fillSize;
	if (static_cast<uint64>(fill) * 2 > UINT32_MAX)
		return false;
	auto* units = static_cast<char16*>(std::malloc(static_cast<std::size_t>(fill) * 2));
	if (!units)
		return false;
	// fill units hold fill - 1 characters and the terminator.
	int32 result = ConstString::multiByteToWideString(units, reinterpret_cast<const char8*>(memory),
	                                                  static_cast<int32>(fill - 1), codePage);
	if (result < 1)
	{
		std::free(units);
		return false;
	}
	std::free(memory);
	memory = reinterpret_cast<uint8*>(units);
	memSize = fill * 2;
	fillSize = static_cast<uint32>(result - 1) * 2;
	return true;
}

bool Buffer::toMultiByteString(int32 codePage)
{
	if (fillSize == 0)
		return true;
	if (fillSize < 2 || fillSize % 2 != 0 || (memory[fillSize - 1] | memory[fillSize - 2]) != 0)
	{
		// A trailing odd byte is not part of any unit; the terminator goes after the whole units.
		fillSize -= fillSize % 2;
		if (!putChar16(0))
			return false;
	}
	uint32 byteSize = fillSize;
	auto* text = static_cast<char8*>(std::malloc(static_cast<std::size_t>(byteSize) + 1));
	if (!text)
		return false;
	int32 result = ConstString::wideStringToMultiByte(text, reinterpret_cast<const char16*>(memory),
	                                                  static_cast<int32>(byteSize), codePage);
	if (result < 1)
	{
		std::free(text);
		return false;
	}
	std::free(memory);
	memory = reinterpret_cast<uint8*>(text);
	memSize = byteSize + 1;
	fillSize = static_cast<uint32>(result - 1);
	return true;
}

} // namespace Morvellan
