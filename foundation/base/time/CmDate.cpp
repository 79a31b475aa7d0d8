// Day numbers of the proleptic Gregorian calendar (Tantzen's conversions), names, locale texts,
// persistence and the date interfaces of the calendar date value.
#include "foundation/base/time/CmDate.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/time/LocaleDateText.h"
#include "foundation/base/text/String.h"
#include "foundation/base/io/FArchive.h"

#include <cctype>
#include <cstring>
#include <ctime>

namespace Morvellan {

namespace {

// The class reaches FUnknown through its interface too; the factory hands out its object face.
FUnknown* createDate()
{
	return static_cast<FObject*>(new CmDate);
}

// Components asking the class factory for either date interface get a new date of 0.
FUnknown* createDateInterface()
{
	auto* date = new CmDate;
	IDateModifier* face = date;
	return face;
}

MetaClass dateRecord(nullptr, &createDateInterface, IDate::iid.toTUID(), nullptr, 0);
MetaClass dateModifierRecord(nullptr, &createDateInterface, IDateModifier::iid.toTUID(), nullptr, 0);

constexpr int32 kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32 kFirstDayOfMonth[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr const char8* kWeekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};
constexpr const char8* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};

int32 twoDigitYear(int32 year)
{
	return year < 100 ? 1900 + year : year;
}

// The day number of a date taken as valid, in 64-bit so that no year makes it overflow on the way.
int64 julianOf(int64 day, int64 month, int64 year)
{
	int64 m = 0;
	int64 y = year;
	if (month > 2)
		m = month - 3;
	else
	{
		m = month + 9;
		y = year - 1;
	}
	return day + (1461 * (y % 100)) / 4 + (146097 * (y / 100)) / 4 + (153 * m + 2) / 5 + 1721119;
}

int32 matchName(const char8* name, const char8* const* names, int32 count)
{
	if (!name)
		return 0;
	for (int32 i = 0; i < count; ++i)
	{
		const char8* candidate = names[i];
		size_t j = 0;
		for (; name[j] && candidate[j]; ++j)
		{
			if (std::toupper(static_cast<unsigned char>(name[j])) != std::toupper(static_cast<unsigned char>(candidate[j])))
				break;
		}
		if (name[j] == 0 && candidate[j] == 0)
			return i + 1;
	}
	return 0;
}

// The last day with the weekday strictly before the date: one to seven days earlier.
int32 weekdayBefore(int32 julian, int32 weekday)
{
	if (julian == 0 || weekday < 1 || weekday > 7)
		return 0;
	const int32 current = julian % 7 + 1;
	int32 back = (current - weekday + 7) % 7;
	if (back == 0)
		back = 7;
	return julian - back;
}

} // namespace

MetaClass CmDate::metaClassRecord("CmDate", &createDate, nullptr, &CmObject::metaClassRecord, 0);

CmDate::CmDate(int32 day, int32 month, int32 year) : julian(toJulian(day, month, year)) {}

CmDate::CmDate(int32 day, const char8* monthName, int32 year) : julian(toJulian(day, monthFromName(monthName), year))
{
}

CmDate::CmDate(int32 dayOfYear, int32 year)
{
	if (year == 0)
		julian = kJanuary1901 + dayOfYear;
	else
	{
		const int32 yearBefore = year <= 100 ? year + 1899 : year - 1;
		julian = static_cast<int32>(dayOfYear + julianOf(31, 12, yearBefore));
	}
}

CmDate::CmDate(const CmDate& date, int32 weekday) : CmObject(), IDateModifier(), julian(weekdayBefore(date.julian, weekday))
{
}

CmDate::CmDate(const CmDate& date, const char8* weekdayName)
    : CmObject(), IDateModifier(), julian(weekdayBefore(date.julian, weekdayFromName(weekdayName)))
{
}

tresult CmDate::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IDate::iid.toTUID()) || iidEqual(id, IDateModifier::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IDateModifier*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

// ---- conversions

int32 CmDate::toJulian(int32 day, int32 month, int32 year)
{
	year = twoDigitYear(year);
	if (day < 1 || month < 1 || month > 12 || day > daysInMonth(month, year))
		return 0;
	return static_cast<int32>(julianOf(day, month, year));
}

bool CmDate::isValid(int32 day, int32 month, int32 year)
{
	return day >= 1 && month >= 1 && month <= 12 && day <= daysInMonth(month, year);
}

int32 CmDate::daysInMonth(int32 month, int32 year)
{
	if (month < 1 || month > 12)
		return 0;
	return month == 2 && isLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

bool CmDate::isLeapYear(int32 year)
{
	return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32 CmDate::monthFromName(const char8* name)
{
	return matchName(name, kMonthNames, 12);
}

int32 CmDate::weekdayFromName(const char8* name)
{
	return matchName(name, kWeekdayNames, 7);
}

const char8* CmDate::weekdayName(int32 weekday)
{
	return weekday >= 1 && weekday <= 7 ? kWeekdayNames[weekday - 1] : nullptr;
}

const char8* CmDate::monthName(int32 month)
{
	return month >= 1 && month <= 12 ? kMonthNames[month - 1] : nullptr;
}

void CmDate::fromJulian(int32 number, int32& day, int32& month, int32& year)
{
	const int64 a = 4 * static_cast<int64>(number) - 6884477;
	const int64 c = a / 146097;
	const int64 r = (a - 146097 * c) | 3;
	int64 y = r / 1461 + 100 * c;
	const int64 t = 5 * ((r % 1461 + 4) / 4) - 3;
	int64 m = t / 153 + 3;
	const int64 d = (t % 153 + 5) / 5;
	if (t >= 1530)
	{
		m = t / 153 - 9;
		++y;
	}
	day = static_cast<int32>(d);
	month = static_cast<int32>(m);
	year = static_cast<int32>(y);
}

// ---- queries

void CmDate::getDate(int32& month, int32& day, int32& year) const
{
	fromJulian(julian, day, month, year);
}

int32 CmDate::getDay() const
{
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	return d;
}

int32 CmDate::getMonth() const
{
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	return m;
}

int32 CmDate::getYear() const
{
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	return y;
}

int32 CmDate::dayOfYear() const
{
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	return firstDayOfMonthInYear(m) + d - 1;
}

int32 CmDate::weekday() const
{
	return julian % 7 + 1;
}

const char8* CmDate::weekdayName() const
{
	return weekdayName(weekday());
}

const char8* CmDate::monthName() const
{
	return monthName(getMonth());
}

bool CmDate::isLeapYear() const
{
	return isLeapYear(getYear());
}

int32 CmDate::firstDayOfMonthInYear() const
{
	return firstDayOfMonthInYear(getMonth());
}

int32 CmDate::firstDayOfMonthInYear(int32 month) const
{
	if (month < 1 || month > 12)
		return 0;
	return kFirstDayOfMonth[month - 1] + (month > 2 && isLeapYear() ? 1 : 0);
}

// ---- interface

tresult CmDate::getDay(int32* day)
{
	if (!day)
		return resultInvalidArgument;
	*day = getDay();
	return resultOk;
}

tresult CmDate::getMonth(int32* month)
{
	if (!month)
		return resultInvalidArgument;
	*month = getMonth();
	return resultOk;
}

tresult CmDate::getYear(int32* year)
{
	if (!year)
		return resultInvalidArgument;
	*year = getYear();
	return resultOk;
}

tresult CmDate::setToday()
{
	std::time_t now = std::time(nullptr);
	std::tm local{};
	if (!localtime_r(&now, &local))
	{
		now = 1;
		localtime_r(&now, &local);
	}
	julian = toJulian(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
	return resultOk;
}

tresult CmDate::toText(int32 style, char16* buffer)
{
	if (!buffer)
		return resultInvalidArgument;
	String text;
	toString(text, style);
	const int32 n = text.copyTo16(buffer, 0, 127);
	buffer[n < 0 ? 0 : n] = 0;
	return resultOk;
}

tresult CmDate::setDay(int32 day)
{
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	if (day < 1 || m < 1 || m > 12 || day > daysInMonth(m, y))
		return resultFalse;
	julian = static_cast<int32>(julianOf(day, m, y));
	return resultOk;
}

tresult CmDate::setMonth(int32 month)
{
	if (month < 1 || month > 12)
		return resultFalse;
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	julian = isValid(d, month, y) ? static_cast<int32>(julianOf(d, month, y)) : 0;
	return resultOk;
}

tresult CmDate::setYear(int32 year)
{
	year = twoDigitYear(year);
	int32 d = 0, m = 0, y = 0;
	fromJulian(julian, d, m, y);
	if (!isValid(d, m, year))
		return resultFalse;
	julian = static_cast<int32>(julianOf(d, m, year));
	return resultOk;
}

// ---- texts

bool CmDate::toString(String& target, int32 style) const
{
	LocaleDateText::Parts parts;
	fromJulian(julian, parts.day, parts.month, parts.year);
	const int32 dateStyle = style == 1 ? LocaleDateText::kMedium : style == 2 ? LocaleDateText::kLong : LocaleDateText::kShort;
	String text;
	if (!LocaleDateText::format(text, parts, dateStyle, LocaleDateText::kNoStyle))
		text.assignWide(u"");
	target.assign(text);
	return true;
}

bool CmDate::fromString(const char16* text)
{
	if (!text)
		return false;
	LocaleDateText::Parts parts;
	if (!LocaleDateText::parse(String(text), LocaleDateText::kShort, LocaleDateText::kNoStyle, parts))
		return false;
	julian = toJulian(parts.day, parts.month, parts.year);
	return true;
}

// ---- object

bool CmDate::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmDate", true))
		return julian == static_cast<CmDate*>(other)->julian;
	return CmObject::isEqual(other);
}

int32 CmDate::compare(CmObject* other) const
{
	if (other && other->isTypeOf("CmDate", true))
	{
		const int32 theirs = static_cast<CmDate*>(other)->julian;
		return julian == theirs ? 0 : julian > theirs ? 1 : -1;
	}
	return CmObject::compare(other);
}

uint32 CmDate::hash(uint32 tableSize) const
{
	return tableSize ? static_cast<uint32>(julian) % tableSize : 0;
}

bool CmDate::writeBinary(FArchive& archive)
{
	return archive.getStreamer().writeInt32(julian);
}

bool CmDate::readBinary(FArchive& archive)
{
	int32 number = 0;
	const bool read = archive.getStreamer().readInt32(number);
	julian = read ? number : 0;
	return read;
}

bool CmDate::storeAttributes(FAttributes& attributes)
{
	return AttributeForms::setInt(attributes, "Julian", julian);
}

bool CmDate::restoreAttributes(FAttributes& attributes)
{
	int64 number = 0;
	if (!AttributeForms::getInt(attributes, "Julian", number))
		return false;
	julian = static_cast<int32>(number);
	return true;
}

} // namespace Morvellan
