// The value of one hexadecimal digit in a text, shared by every reader of hex forms (ids, byte blocks,
// escapes, entity references).
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

// 0-15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 for any other character.
constexpr int32 hexDigitValue(char8 c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

} // namespace Morvellan
