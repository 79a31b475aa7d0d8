// The XML escaping shared by every writer: 8-bit text by entity names, UTF-16 text to escaped UTF-8.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class Buffer;

// Appends text escaped. basic: only the quotation mark, ampersand and angle brackets; otherwise
// every byte with a row in the entity output table by name and other bytes >= 0x80 as "&#x..;".
// False for a null text.
bool escapeXml8(Buffer& buffer, const char8* text, bool basic);

// Appends the text with the quotation mark, ampersand and angle brackets escaped, as UTF-8 without
// a terminator. False for a null text, or when a non-empty text converts to nothing.
bool escapeXmlWide(Buffer& buffer, const char16* text);

} // namespace Morvellan
