// Character classes and single-character case of 8-bit and UTF-16 text.
#include "foundation/base/text/CLocale.h"
#include "foundation/base/text/ConstString.h"
#include "foundation/base/text/UnicodeCharacters.h"

#include <ctype.h>

namespace Morvellan {

namespace {

int byteOf(char8 c)
{
	return static_cast<unsigned char>(c);
}

} // namespace

bool ConstString::isCharSpace8(char8 c)
{
	return isspace_l(byteOf(c), cLocale()) != 0;
}

bool ConstString::isCharSpace(char16 c)
{
	return c == 0x0020 || c == 0x00A0 || (c >= 0x2002 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool ConstString::isCharAlpha8(char8 c)
{
	return isalpha_l(byteOf(c), cLocale()) != 0;
}

bool ConstString::isCharAlpha(char16 c)
{
	return c < 128 ? isalpha_l(c, cLocale()) != 0 : UnicodeCharacters::isAlpha(c);
}

bool ConstString::isCharAlphaNum8(char8 c)
{
	return isalnum_l(byteOf(c), cLocale()) != 0;
}

bool ConstString::isCharAlphaNum(char16 c)
{
	return c < 128 ? isalnum_l(c, cLocale()) != 0 : UnicodeCharacters::isAlphaNum(c);
}

bool ConstString::isCharDigit8(char8 c)
{
	return byteOf(c) < 0x80 && isdigit_l(byteOf(c), cLocale()) != 0;
}

bool ConstString::isCharDigit(char16 c)
{
	return c < 256 && isdigit_l(c, cLocale()) != 0;
}

bool ConstString::isCharAscii8(char8 c)
{
	return byteOf(c) < 0x80;
}

bool ConstString::isCharAscii(char16 c)
{
	return c < 128;
}

bool ConstString::isCharUpper8(char8 c)
{
	if (c >= 'a' && c <= 'z')
		return false;
	return toupper_l(byteOf(c), cLocale()) == byteOf(c);
}

bool ConstString::isCharUpper(char16 c)
{
	return UnicodeCharacters::keepsUnderUpper(c);
}

bool ConstString::isCharLower8(char8 c)
{
	if (c >= 'A' && c <= 'Z')
		return false;
	return tolower_l(byteOf(c), cLocale()) == byteOf(c);
}

bool ConstString::isCharLower(char16 c)
{
	return UnicodeCharacters::keepsUnderLower(c);
}

char8 ConstString::toUpper8(char8 c)
{
	if (c >= 'a' && c <= 'z')
		return static_cast<char8>(c - 32);
	return static_cast<char8>(toupper_l(byteOf(c), cLocale()));
}

char16 ConstString::toUpper16(char16 c)
{
	return UnicodeCharacters::toUpper(c);
}

char8 ConstString::toLower8(char8 c)
{
	if (c >= 'A' && c <= 'Z')
		return static_cast<char8>(c + 32);
	return static_cast<char8>(tolower_l(byteOf(c), cLocale()));
}

char16 ConstString::toLower16(char16 c)
{
	return UnicodeCharacters::toLower(c);
}

bool ConstString::isDigit(int32 index) const
{
	if (!buffer || index < 0 || static_cast<uint32>(index) >= len)
		return false;
	return wide ? isCharDigit(buffer16()[index]) : isCharDigit8(buffer8()[index]);
}

bool ConstString::isAsciiString() const
{
	if (!buffer)
		return true;
	for (uint32 i = 0; i < len; ++i)
		if (wide ? !isCharAscii(buffer16()[i]) : !isCharAscii8(buffer8()[i]))
			return false;
	return true;
}

} // namespace Morvellan
