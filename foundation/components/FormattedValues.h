// Number and duration texts of the formatted values: decimal commas, float texts with a chosen
// number of decimals, and durations in translated words.
#pragma once

#include "foundation/base/text/String.h"

namespace Morvellan {

// The last ',' of the text becomes '.'; nothing else changes.
void replaceLastComma(String& text);

// The first number of the text after its last ',' became '.'; false when none was found or it is
// not a number (NaN). out is written only on success.
bool parseFloat(const char16* text, double* out);

// precision below 0: two decimals with trailing zero digits cut ("1.50" gives "1.5", "1.00" gives
// "1."); otherwise that many decimals, never showing a negative zero.
void formatFloat(String& out, int32 precision, double value);

// "%d %s" parts for days, hours, minutes and seconds, largest first, with the translated unit words.
// With dropSmaller, days leave out minutes and seconds and hours leave out seconds.
void formatDuration(String& out, uint32 seconds, int32 dropSmaller);

} // namespace Morvellan
