// Date and seconds values: day numbers and seconds through the date and time classes' texts.
#include "foundation/values/DateValue.h"

#include "foundation/base/text/String.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"

namespace Morvellan::Binding {

namespace {

FUnknown* createDateValue()
{
	return static_cast<FObject*>(new DateValue(0));
}

FUnknown* createSecondsValue()
{
	return static_cast<FObject*>(new SecondsValue(0));
}

int32 limitedDay(int32 julian)
{
	return static_cast<uint32>(julian) >= 2147483647u ? 2147483647 : julian;
}

} // namespace

MetaClass DateValue::metaClassRecord("UDateValue", &createDateValue, nullptr, &IntValue::metaClassRecord, 0);
MetaClass SecondsValue::metaClassRecord("USecondsValue", &createSecondsValue, nullptr, &IntValue::metaClassRecord, 0);

DateValue::DateValue(int32 style) : IntValue(kFirstDay, kLastDay), dateStyle(style)
{
	CmDate today;
	today.setToday();
	// Stored without a change report: nobody follows the value yet.
	value = constrain(today.getJulian());
	setStepWholeUnits(true);
}

void DateValue::setDateStyle(int32 style)
{
	if (style == dateStyle)
		return;
	dateStyle = style;
	changed(kChanged);
}

void DateValue::setDate(const CmDate& date)
{
	setValue(limitedDay(date.getJulian()));
}

void DateValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	CmDate date(getValue());
	if (!date.toString(text, dateStyle))
		text.assignWide(u"");
}

void DateValue::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	CmDate date;
	if (!text || !date.fromString(text))
		return;
	setValueNotify(limitedDay(date.getJulian()));
}

SecondsValue::SecondsValue(int32 option) : IntValue(0, 2147483647), option(option) {}

void SecondsValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	CmTime time(static_cast<uint32>(getValue()));
	if (!time.toString(text, 1))
		text.assignWide(u"");
}

void SecondsValue::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	CmTime time;
	if (!text || !time.fromString(String(text)))
		return;
	setValueNotify(static_cast<int32>(time.getHour() * 3600 + time.getMinute() * 60 + time.getSecond()));
}

} // namespace Morvellan::Binding
