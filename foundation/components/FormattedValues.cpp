// Decimal-comma handling, float texts and duration texts of the formatted values.
#include "foundation/components/FormattedValues.h"

#include "foundation/components/TranslatedText.h"

#include <cmath>

namespace Morvellan {

namespace {

const char8* unitContext()
{
	static const FString context = TranslatedText::makeContext(String(__FILE__));
	return context.narrowText();
}

// The unit words, singular and plural, largest unit first.
enum Unit
{
	kDays,
	kHours,
	kMinutes,
	kSeconds
};

TranslatedText unitWords[4][2] = {
    {TranslatedText(u"day", unitContext()), TranslatedText(u"days", unitContext())},
    {TranslatedText(u"hour", unitContext()), TranslatedText(u"hours", unitContext())},
    {TranslatedText(u"minute", unitContext()), TranslatedText(u"minutes", unitContext())},
    {TranslatedText(u"second", unitContext()), TranslatedText(u"seconds", unitContext())},
};

void appendPart(String& out, uint32 count, Unit unit)
{
	String part;
	part.printfWide(u"%d %s", static_cast<int32>(count), unitWords[unit][count == 1 ? 0 : 1].get());
	if (out.length() > 0)
		out.appendChar16(u' ');
	out.append(part);
}

} // namespace

void replaceLastComma(String& text)
{
	const int32 comma = text.isWide() ? text.findPrevChar16(-1, u',') : text.findPrevChar8(-1, ',');
	if (comma >= 0)
		text.isWide() ? text.setCharAt(comma, u'.') : text.setCharAt8(comma, '.');
}

bool parseFloat(const char16* text, double* out)
{
	if (!text || !out)
		return false;
	String copy(text);
	replaceLastComma(copy);
	double value = 0;
	if (!copy.scanFloat(value, 0, true) || std::isnan(value))
		return false;
	*out = value;
	return true;
}

void formatFloat(String& out, int32 precision, double value)
{
	if (precision < 0)
	{
		out.printf("%.2lf", value);
		const int32 n = out.length();
		if (n >= 2 && out.getChar8(n - 1) == '0' && out.getChar8(n - 2) == '0')
			out.remove(n - 2);
		else if (n >= 1 && out.getChar8(n - 1) == '0')
			out.remove(n - 1);
		return;
	}
	if (value < 0 && -value * std::pow(10.0, precision) < 0.5)
		value = 0.0;
	String format;
	format.printf("%%.%dlf", precision);
	out.printf(format.narrowText(), value);
}

void formatDuration(String& out, uint32 seconds, int32 dropSmaller)
{
	out.assignWide(u"");
	if (seconds <= 60)
	{
		appendPart(out, seconds, kSeconds);
		return;
	}
	uint32 days = seconds / 86400;
	uint32 hours = (seconds % 86400) / 3600;
	const uint32 minutes = (seconds % 3600) / 60;
	const uint32 rest = seconds % 60;
	// A day and less than an hour reads better as 24 hours.
	if (days == 1 && hours == 0)
	{
		days = 0;
		hours = 24;
	}
	const bool showMinutes = !(dropSmaller && days > 0);
	const bool showSeconds = !(dropSmaller && (days > 0 || hours > 0));
	if (days)
		appendPart(out, days, kDays);
	if (hours)
		appendPart(out, hours, kHours);
	if (minutes && showMinutes)
		appendPart(out, minutes, kMinutes);
	if (rest && showSeconds)
		appendPart(out, rest, kSeconds);
}

} // namespace Morvellan
