// Dates and times of day as texts of the user's locale, in the system time zone: the text forms of
// the persistent date and time values.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class String;

namespace LocaleDateText {

// Styles of the date part and of the time part of a text.
enum Style : int32
{
	kNoStyle = 0,
	kShort = 1,
	kMedium = 2,
	kLong = 3,
	kFull = 4
};

// A local Gregorian date and time of day (month 1 to 12).
struct Parts
{
	int32 year = 0;
	int32 month = 0;
	int32 day = 0;
	int32 hour = 0;
	int32 minute = 0;
	double second = 0;
};

// The local date and time of the parts in the current locale's styles (UTF-16); false when no text
// could be made. A style outside the list counts as no style.
bool format(String& out, const Parts& parts, int32 dateStyle, int32 timeStyle);

// Reads the whole text with the current locale's styles; on success parts hold the local date and
// time it names. A text without a date names 1 January 1970.
bool parse(const String& text, int32 dateStyle, int32 timeStyle, Parts& parts);

} // namespace LocaleDateText

} // namespace Morvellan
