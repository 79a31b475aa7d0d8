// Integer values that a control shows and edits as a calendar date (a Julian day number) or as a time
// of day (a count of seconds), in the user's locale.
#pragma once

#include "foundation/values/IntValue.h"

namespace Morvellan {
class CmDate;
}

namespace Morvellan::Binding {

class DateValue : public IntValue
{
public:
	static constexpr int32 kFirstDay = 2305814; // 1 January 1601
	static constexpr int32 kLastDay = 13689325; // 31 December 32767

	// Today, whole-unit steps; the style is CmDate's text style (0 short, 1 medium, 2 long).
	explicit DateValue(int32 dateStyle = 0);
	DateValue(const DateValue& other) = default;

	MORV_TYPE_TEST(Binding::DateValue, IntValue)
	MORV_DECLARE_CLASS_RECORD
	DateValue* clone() const override { return new DateValue(*this); }

	void setDateStyle(int32 style);
	int32 getDateStyle() const { return dateStyle; }
	// Clamped into the value's days.
	void setDate(const CmDate& date);
	void getValueText(String& text) override;
	// A text that is no date changes nothing.
	void setValueFromText(const char16* text) override;

protected:
	int32 dateStyle;
};

class SecondsValue : public IntValue
{
public:
	explicit SecondsValue(int32 option = 0);
	SecondsValue(const SecondsValue& other) = default;

	MORV_TYPE_TEST(Binding::SecondsValue, IntValue)
	MORV_DECLARE_CLASS_RECORD
	SecondsValue* clone() const override { return new SecondsValue(*this); }

	int32 getOption() const { return option; }
	void getValueText(String& text) override;
	// hour * 3600 + minute * 60 + second of the time read; a text that is no time changes nothing.
	void setValueFromText(const char16* text) override;

protected:
	int32 option;
};

} // namespace Morvellan::Binding
