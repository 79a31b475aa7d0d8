// Case mapping, caseless comparison and character classes of UTF-16 text, done by the platform's
// Unicode library.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan::UnicodeCharacters {

// Mapping of one unit without locale rules; a unit whose full mapping is not exactly one unit
// (such as the sharp s upper-cased) stays as it is.
char16 toLower(char16 c);
char16 toUpper(char16 c);

// True when the mapping leaves the unit unchanged or makes more than one unit of it.
bool keepsUnderUpper(char16 c);
bool keepsUnderLower(char16 c);

// Maps length units in place without changing their number: the whole text as one when its
// mapping keeps the length, else unit by unit.
void mapCase(char16* text, uint32 length, bool upper);

// Caseless order of two counted texts: -1, 0 or 1.
int32 compareCaseless(const char16* a, uint32 aLength, const char16* b, uint32 bLength);

bool isSpace(char16 c);
bool isAlpha(char16 c);
bool isAlphaNum(char16 c);

} // namespace Morvellan::UnicodeCharacters
