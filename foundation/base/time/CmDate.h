// The calendar date value: one Julian Day Number of the proleptic Gregorian calendar, with day,
// month and year, English names, locale texts, persistence and the date interfaces.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/time/IDate.h"

namespace Morvellan {

class String;

class CmDate : public CmObject, public IDateModifier
{
public:
	// 1 January 1901.
	static constexpr int32 kJanuary1901 = 2415386;

	// No date (0), which is also what every invalid input gives.
	CmDate() = default;
	explicit CmDate(int32 julian) : julian(julian) {}
	// Years below 100 mean 1900 + year.
	CmDate(int32 day, int32 month, int32 year);
	CmDate(int32 day, const char8* monthName, int32 year);
	// Day of year: year 0 counts from 1 January 1901 (day 1 is 2 January), years 1 to 100 mean
	// 1900 + year, later years are taken as given.
	CmDate(int32 dayOfYear, int32 year);
	// The last day with that weekday (1 Monday to 7 Sunday) strictly before the date.
	CmDate(const CmDate& date, int32 weekday);
	CmDate(const CmDate& date, const char8* weekdayName);
	CmDate(const CmDate& other) : CmObject(other), IDateModifier(), julian(other.julian) {}
	CmDate& operator=(const CmDate& other)
	{
		julian = other.julian;
		return *this;
	}

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(CmDate, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;
	// The number as int32; a short read leaves 0.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// The integer "Julian"; restoring without it changes nothing and answers false.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmDate* clone() const override { return new CmDate(*this); }

	// IDate
	tresult getDay(int32* day) override;
	tresult getMonth(int32* month) override;
	tresult getYear(int32* year) override;
	// The local date now.
	tresult setToday() override;
	tresult toText(int32 style, char16* buffer) override;
	// IDateModifier: 0 when taken, 1 when refused (the date then stays as it was).
	tresult setDay(int32 day) override;
	// A day that month does not have makes the date 0.
	tresult setMonth(int32 month) override;
	// Years below 100 mean 1900 + year.
	tresult setYear(int32 year) override;

	int32 getJulian() const { return julian; }
	void setJulian(int32 number) { julian = number; }

	int32 getDay() const;
	int32 getMonth() const;
	int32 getYear() const;
	void getDate(int32& month, int32& day, int32& year) const;
	// 1 to 366.
	int32 dayOfYear() const;
	// 1 Monday to 7 Sunday.
	int32 weekday() const;
	const char8* weekdayName() const;
	const char8* monthName() const;
	bool isLeapYear() const;
	// The day of the year on which the date's month (or the given month of its year) begins; 0 for
	// a month outside 1 to 12.
	int32 firstDayOfMonthInYear() const;
	int32 firstDayOfMonthInYear(int32 month) const;

	// Style 1 medium, 2 long, any other short; no time. UTF-16.
	bool toString(String& target, int32 style) const;
	// A short date of the current locale; false and unchanged when nothing could be read.
	bool fromString(const char16* text);

	// 0 for an invalid date. Years below 100 mean 1900 + year.
	static int32 toJulian(int32 day, int32 month, int32 year);
	// These take the year as given.
	static bool isValid(int32 day, int32 month, int32 year);
	static int32 daysInMonth(int32 month, int32 year);
	static bool isLeapYear(int32 year);
	// 1 to 12 or 1 (Monday) to 7, from the whole name in any case; 0 when none matches.
	static int32 monthFromName(const char8* name);
	static int32 weekdayFromName(const char8* name);
	// English names; null outside 1 to 7 or 1 to 12.
	static const char8* weekdayName(int32 weekday);
	static const char8* monthName(int32 month);

	// The Gregorian date of a day number.
	static void fromJulian(int32 julian, int32& day, int32& month, int32& year);

private:
	int32 julian = 0;
};

} // namespace Morvellan
