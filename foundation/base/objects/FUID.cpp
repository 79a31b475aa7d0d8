// 16-byte identifier: generation from the system's UUID source and the text forms.
#include "foundation/base/objects/FUID.h"

#include <cstdio>
#include <uuid/uuid.h>

namespace Morvellan {

namespace {

// One hex pair parsed on its own, as the stored text forms have always been read: a pair that does not
// start with a hexadecimal digit gives 0, one with a single leading digit gives that digit.
char8 parsePair(const char8* at)
{
	char8 pair[3] = {at[0], at[1], 0};
	unsigned int value = 0;
	std::sscanf(pair, "%2x", &value);
	return static_cast<char8>(value & 0xFF);
}

void printBytes(char8* out, const char8* bytes, int count)
{
	for (int i = 0; i < count; ++i)
		std::snprintf(out + 2 * i, 3, "%02X", static_cast<unsigned>(static_cast<uint8>(bytes[i])));
}

} // namespace

bool FUID::isValid() const
{
	for (char8 byte : data)
		if (byte != 0)
			return true;
	return false;
}

bool FUID::generate()
{
	uuid_t fresh;
	uuid_generate_random(fresh);
	if (uuid_is_null(fresh))
		return false;
	static_assert(sizeof(uuid_t) == sizeof(TUID));
	std::memcpy(data, fresh, sizeof(TUID));
	return true;
}

void FUID::to4Int(uint32& l1, uint32& l2, uint32& l3, uint32& l4) const
{
	l1 = getLong1();
	l2 = getLong2();
	l3 = getLong3();
	l4 = getLong4();
}

void FUID::toString(char8* buffer) const
{
	if (!buffer)
		return;
	printBytes(buffer, data, 16);
	buffer[32] = 0;
}

bool FUID::fromString(const char8* text)
{
	if (!text || std::strlen(text) != 32)
		return false;
	for (int i = 0; i < 16; ++i)
		data[i] = parsePair(text + 2 * i);
	return true;
}

void FUID::toRegistryString(char8* buffer) const
{
	if (!buffer)
		return;
	char8 g1[9], g2[5], g3[5], g4[5], g5[13];
	printBytes(g1, data, 4);
	printBytes(g2, data + 4, 2);
	printBytes(g3, data + 6, 2);
	printBytes(g4, data + 8, 2);
	printBytes(g5, data + 10, 6);
	std::snprintf(buffer, 40, "{%s-%s-%s-%s-%s}", g1, g2, g3, g4, g5);
}

bool FUID::fromRegistryString(const char8* text)
{
	if (!text || std::strlen(text) != 38)
		return false;
	// Character positions of the 16 pairs; the braces and hyphens between them are not looked at.
	static constexpr int positions[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
	for (int i = 0; i < 16; ++i)
		data[i] = parsePair(text + positions[i]);
	return true;
}

void FUID::print(int32 style, char8* buffer, int32 size) const
{
	const char8* format;
	switch (style)
	{
		case 0: format = "INLINE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
		case 1: format = "DECLARE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
		case 2: format = "FUID (0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
		default: format = "DECLARE_CLASS_IID (Interface, 0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
	}
	if (buffer && size > 0)
	{
		std::snprintf(buffer, static_cast<size_t>(size), format, getLong1(), getLong2(), getLong3(), getLong4());
		return;
	}
	char8 text[128];
	std::snprintf(text, sizeof(text), format, getLong1(), getLong2(), getLong3(), getLong4());
	std::printf("%s\n", text);
}

} // namespace Morvellan
