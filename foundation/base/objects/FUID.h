// 16-byte identifier of interfaces, classes and components, with its text forms.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstring>

namespace Morvellan {

// The raw 16 bytes of an identifier, as interface calls pass them.
using TUID = char8[16];

// Compares two 16-byte ids as two 64-bit halves.
inline bool iidEqual(const void* a, const void* b)
{
	uint64 a0, a1, b0, b1;
	std::memcpy(&a0, a, 8);
	std::memcpy(&a1, static_cast<const char8*>(a) + 8, 8);
	std::memcpy(&b0, b, 8);
	std::memcpy(&b1, static_cast<const char8*>(b) + 8, 8);
	return a0 == b0 && a1 == b1;
}

class FUID
{
public:
	// Every constructor is constexpr so that id constants are constant-initialised:
	// no unit can observe them before they are filled in, whatever the order of static initialisation.
	constexpr FUID() : data{} {}
	constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : data{}
	{
		putWord(0, l1);
		putWord(4, l2);
		putWord(8, l3);
		putWord(12, l4);
	}
	constexpr FUID(const FUID& other) : data{}
	{
		for (int i = 0; i < 16; ++i)
			data[i] = other.data[i];
	}
	constexpr virtual ~FUID() {}

	FUID& operator=(const FUID& other)
	{
		copyFrom(other);
		return *this;
	}
	void copyFrom(const FUID& other) { std::memcpy(data, other.data, sizeof(TUID)); }
	void copyFrom(const TUID bytes) { std::memcpy(data, bytes, sizeof(TUID)); }

	bool isValid() const;

	// Fills the id with a new random (version 4) UUID; false and the id unchanged when none could be made.
	bool generate();

	constexpr uint32 getLong1() const { return getWord(0); }
	constexpr uint32 getLong2() const { return getWord(4); }
	constexpr uint32 getLong3() const { return getWord(8); }
	constexpr uint32 getLong4() const { return getWord(12); }
	void to4Int(uint32& l1, uint32& l2, uint32& l3, uint32& l4) const;

	// 32 upper-case hexadecimal digits and a terminator; the buffer holds at least 33 bytes.
	void toString(char8* buffer) const;
	bool fromString(const char8* text);

	// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the buffer holds at least 39 bytes.
	void toRegistryString(char8* buffer) const;
	bool fromRegistryString(const char8* text);

	// Style 0 to 2 and any other select the source-code template; without a buffer the text goes to
	// standard output.
	void print(int32 style = 0, char8* buffer = nullptr, int32 size = 0) const;

	const TUID& toTUID() const { return data; }
	operator const TUID&() const { return data; }

	friend bool operator==(const FUID& a, const FUID& b) { return iidEqual(a.data, b.data); }

protected:
	constexpr void putWord(int at, uint32 w)
	{
		data[at] = static_cast<char8>((w >> 24) & 0xFF);
		data[at + 1] = static_cast<char8>((w >> 16) & 0xFF);
		data[at + 2] = static_cast<char8>((w >> 8) & 0xFF);
		data[at + 3] = static_cast<char8>(w & 0xFF);
	}
	constexpr uint32 getWord(int at) const
	{
		return (uint32(uint8(data[at])) << 24) | (uint32(uint8(data[at + 1])) << 16) |
		       (uint32(uint8(data[at + 2])) << 8) | uint32(uint8(data[at + 3]));
	}

	TUID data;
};

} // namespace Morvellan
