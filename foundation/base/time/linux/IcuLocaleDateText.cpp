// Locale date and time texts through ICU: the user's locale is ICU's default locale (taken from the
// process environment) and the system time zone is detected afresh for every text.
#include "foundation/base/time/LocaleDateText.h"

#include "foundation/base/text/String.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace Morvellan::LocaleDateText {

namespace {

icu::DateFormat::EStyle icuStyle(int32 style)
{
	switch (style)
	{
	case kShort: return icu::DateFormat::kShort;
	case kMedium: return icu::DateFormat::kMedium;
	case kLong: return icu::DateFormat::kLong;
	case kFull: return icu::DateFormat::kFull;
	default: return icu::DateFormat::kNone;
	}
}

// Null when both parts have no style: such a formatter has no pattern to write or read.
std::unique_ptr<icu::DateFormat> makeFormatter(int32 dateStyle, int32 timeStyle)
{
	const icu::DateFormat::EStyle date = icuStyle(dateStyle);
	const icu::DateFormat::EStyle time = icuStyle(timeStyle);
	if (date == icu::DateFormat::kNone && time == icu::DateFormat::kNone)
		return nullptr;
	std::unique_ptr<icu::DateFormat> formatter(
	    icu::DateFormat::createDateTimeInstance(date, time, icu::Locale::getDefault()));
	if (!formatter)
		return nullptr;
	formatter->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
	// Strict: a text must match the pattern, not just begin like it.
	formatter->setLenient(false);
	return formatter;
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar()
{
	UErrorCode status = U_ZERO_ERROR;
	auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::detectHostTimeZone(), status);
	if (U_FAILURE(status))
		return nullptr;
	// Proleptic Gregorian, as the date numbers are.
	calendar->setGregorianChange(-INFINITY, status);
	return U_FAILURE(status) ? nullptr : std::move(calendar);
}

} // namespace

bool format(String& out, const Parts& parts, int32 dateStyle, int32 timeStyle)
{
	std::unique_ptr<icu::DateFormat> formatter = makeFormatter(dateStyle, timeStyle);
	std::unique_ptr<icu::GregorianCalendar> calendar = makeCalendar();
	if (!formatter || !calendar)
		return false;
	UErrorCode status = U_ZERO_ERROR;
	calendar->clear();
	const int32 wholeSeconds = static_cast<int32>(std::floor(parts.second));
	calendar->set(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, wholeSeconds);
	calendar->set(UCAL_MILLISECOND, static_cast<int32>((parts.second - wholeSeconds) * 1000));
	const UDate moment = calendar->getTime(status);
	if (U_FAILURE(status))
		return false;
	icu::UnicodeString text;
	formatter->format(moment, text);
	out.assignWide(reinterpret_cast<const char16*>(text.getBuffer()), text.length(), false);
	return true;
}

bool parse(const String& text, int32 dateStyle, int32 timeStyle, Parts& parts)
{
	std::unique_ptr<icu::DateFormat> formatter = makeFormatter(dateStyle, timeStyle);
	std::unique_ptr<icu::GregorianCalendar> calendar = makeCalendar();
	if (!formatter || !calendar)
		return false;
	String wide(text);
	const char16* units = wide.wideText();
	if (!units || wide.length() == 0)
		return false;
	icu::UnicodeString source(reinterpret_cast<const UChar*>(units), wide.length());
	icu::ParsePosition position(0);
	const UDate moment = formatter->parse(source, position);
	if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
		return false;
	UErrorCode status = U_ZERO_ERROR;
	calendar->setTime(moment, status);
	Parts read;
	read.year = calendar->get(UCAL_EXTENDED_YEAR, status);
	read.month = calendar->get(UCAL_MONTH, status) + 1;
	read.day = calendar->get(UCAL_DATE, status);
	read.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
	read.minute = calendar->get(UCAL_MINUTE, status);
	read.second = calendar->get(UCAL_SECOND, status) + calendar->get(UCAL_MILLISECOND, status) / 1000.0;
	if (U_FAILURE(status))
		return false;
	parts = read;
	return true;
}

} // namespace Morvellan::LocaleDateText
