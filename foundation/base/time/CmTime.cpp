// The time value's daylight-saving rule, its local parts, locale texts, persistence and ITime.
#include "foundation/base/time/CmTime.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/time/LocaleDateText.h"
#include "foundation/base/text/String.h"
#include "foundation/base/io/FArchive.h"

#include <ctime>

namespace Morvellan {

namespace {

// The class reaches FUnknown through its interface too; the factory hands out its object face.
FUnknown* createTime()
{
	return static_cast<FObject*>(new CmTime);
}

// Components asking the class factory for an ITime get a zero time.
FUnknown* createTimeInterface()
{
	auto* time = new CmTime;
	ITime* face = time;
	return face;
}

MetaClass timeInterfaceRecord(nullptr, &createTimeInterface, ITime::iid.toTUID(), nullptr, 0);

constexpr int64 kBaseDay = CmDate::kJanuary1901;
constexpr int64 kDay = CmTime::kSecondsPerDay;

constexpr const char8* kWeekdayAbbreviations[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char8* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Seconds of a date and time of day, kept to 32 bits as the stored value is.
uint32 secondsOf(const CmDate& date, int32 hour, int32 minute, int32 second)
{
	const int64 value = (date.getJulian() - kBaseDay) * kDay + int64(hour) * 3600 + int64(minute) * 60 + second;
	return static_cast<uint32>(value);
}

// D - ((D mod 7) + 1): a D that is itself a Sunday gives the Sunday a week before.
int64 lastSundayBefore(int64 day)
{
	return day - ((day % 7) + 1);
}

// The seconds at which a day (a day number) begins, plus an offset.
int64 startOf(int64 day, int64 offset)
{
	return (day - kBaseDay) * kDay + offset;
}

bool zoneHasDaylightSaving()
{
	tzset();
	return daylight != 0;
}

std::tm localNow()
{
	std::time_t now = std::time(nullptr);
	std::tm local{};
	if (!localtime_r(&now, &local))
	{
		now = 1;
		localtime_r(&now, &local);
	}
	return local;
}

} // namespace

MetaClass CmTime::metaClassRecord("CmTime", &createTime, nullptr, &CmObject::metaClassRecord, 0);

CmTime::CmTime(int32 hour, int32 minute, int32 second)
    : seconds(static_cast<uint32>(int64(hour) * 3600 + int64(minute) * 60 + second))
{
}

CmTime::CmTime(const CmDate& date, int32 hour, int32 minute, int32 second) : seconds(secondsOf(date, hour, minute, second))
{
	if (isDaylightSaving())
		seconds -= 3600;
}

CmTime::CmTime(const CmDate& date, const CmTime& time)
    : CmTime(date, static_cast<int32>(time.getHour()), static_cast<int32>(time.getMinute()),
             static_cast<int32>(time.getSecond()))
{
}

tresult CmTime::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, ITime::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<ITime*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

// ---- daylight saving and local parts

bool CmTime::isDaylightSaving() const
{
	if (!zoneHasDaylightSaving())
		return false;
	const int32 year = CmDate(static_cast<int32>(seconds / kDay + kBaseDay)).getYear();
	int64 start = 0;
	if (year == 1974)
		start = startOf(CmDate::toJulian(6, 1, year), 7200);
	else if (year == 1975)
		start = startOf(CmDate::toJulian(23, 2, year), 7200);
	else if (year <= 1986)
		start = startOf(lastSundayBefore(CmDate::toJulian(30, 4, year)), 7200);
	else
		start = startOf(lastSundayBefore(CmDate::toJulian(31, 3, year)) + 7, 7200);
	const int64 end = startOf(lastSundayBefore(CmDate::toJulian(31, 10, year)), 3600);
	const int64 value = seconds;
	return start <= value && value < end;
}

uint64 CmTime::localSeconds() const
{
	return uint64(seconds) + (isDaylightSaving() ? 3600 : 0);
}

uint32 CmTime::getHour() const
{
	return static_cast<uint32>((localSeconds() % kDay) / 3600);
}

uint32 CmTime::getMinute() const
{
	return static_cast<uint32>((localSeconds() % 3600) / 60);
}

uint32 CmTime::getSecond() const
{
	return static_cast<uint32>(localSeconds() % 60);
}

void CmTime::toDate(CmDate& out) const
{
	out.setJulian(static_cast<int32>(localSeconds() / kDay + kBaseDay));
}

uint32 CmTime::getStandardHour() const
{
	return (seconds % kSecondsPerDay) / 3600;
}

uint32 CmTime::getStandardMinute() const
{
	return (seconds % 3600) / 60;
}

uint32 CmTime::getStandardSecond() const
{
	return seconds % 60;
}

CmTime CmTime::makeUncorrected(const CmDate& date, int32 hour, int32 minute, int32 second)
{
	return CmTime(secondsOf(date, hour, minute, second));
}

CmTime CmTime::toLocal() const
{
	return CmTime(static_cast<uint32>(localSeconds()));
}

// ---- interface

tresult CmTime::getHour(int32* hour)
{
	if (!hour)
		return resultInvalidArgument;
	*hour = static_cast<int32>(getHour());
	return resultOk;
}

tresult CmTime::getMinute(int32* minute)
{
	if (!minute)
		return resultInvalidArgument;
	*minute = static_cast<int32>(getMinute());
	return resultOk;
}

tresult CmTime::getSecond(int32* second)
{
	if (!second)
		return resultInvalidArgument;
	*second = static_cast<int32>(getSecond());
	return resultOk;
}

tresult CmTime::setNow()
{
	const std::tm local = localNow();
	seconds = static_cast<uint32>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
	return resultOk;
}

tresult CmTime::getDate(FUnknown* date)
{
	FObject* object = date ? FObject::objectFromUnknown(date) : nullptr;
	if (!object || !object->isTypeOf("CmDate", true))
		return resultInvalidArgument;
	toDate(*static_cast<CmDate*>(object));
	return resultOk;
}

// ---- texts

bool CmTime::toString(String& out, int32 style) const
{
	CmDate date;
	if (seconds < kSecondsPerDay)
		date.setToday();
	else
		toDate(date);
	LocaleDateText::Parts parts;
	CmDate::fromJulian(date.getJulian(), parts.day, parts.month, parts.year);
	parts.hour = static_cast<int32>(getHour());
	parts.minute = static_cast<int32>(getMinute());
	parts.second = getSecond();
	const int32 timeStyle = style <= 0 ? LocaleDateText::kShort : style >= 3 ? LocaleDateText::kFull : style + 1;
	String text;
	if (!LocaleDateText::format(text, parts, LocaleDateText::kNoStyle, timeStyle))
		text.assignWide(u"");
	out.assign(text);
	return true;
}

bool CmTime::fromString(const String& text)
{
	LocaleDateText::Parts parts;
	bool parsed = false;
	for (int32 style : {LocaleDateText::kFull, LocaleDateText::kLong, LocaleDateText::kMedium, LocaleDateText::kShort,
	                    LocaleDateText::kNoStyle})
	{
		if ((parsed = LocaleDateText::parse(text, LocaleDateText::kNoStyle, style, parts)))
			break;
	}
	if (!parsed)
		return false;
	const int32 wholeSeconds = static_cast<int32>(parts.second);
	// A text without a date reads as a time on 1 January 1970: it is a bare time of day.
	if (parts.year == 1970 && parts.month == 1 && parts.day == 1)
		seconds = static_cast<uint32>(parts.hour * 3600 + parts.minute * 60 + wholeSeconds);
	else
		*this = CmTime(CmDate(parts.day, parts.month, parts.year), parts.hour, parts.minute, wholeSeconds);
	return true;
}

bool CmTime::formatGmtDate(const CmDate& date, const CmTime& time, String& out)
{
	int32 day = 0, month = 0, year = 0;
	CmDate::fromJulian(date.getJulian(), day, month, year);
	const int32 weekday = date.weekday();
	const char8* weekdayText = weekday >= 1 && weekday <= 7 ? kWeekdayAbbreviations[weekday - 1] : "";
	const char8* monthText = month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1] : "";
	out.printf("%s, %02d %s %d %02d:%02d:%02d GMT", weekdayText, day, monthText, year,
	           static_cast<int32>(time.getStandardHour()), static_cast<int32>(time.getStandardMinute()),
	           static_cast<int32>(time.getStandardSecond()));
	return true;
}

// ---- object

bool CmTime::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmTime", true))
		return seconds == static_cast<CmTime*>(other)->seconds;
	return CmObject::isEqual(other);
}

int32 CmTime::compare(CmObject* other) const
{
	if (other && other->isTypeOf("CmTime", true))
	{
		const uint32 theirs = static_cast<CmTime*>(other)->seconds;
		return seconds == theirs ? 0 : seconds > theirs ? 1 : -1;
	}
	return CmObject::compare(other);
}

uint32 CmTime::hash(uint32 tableSize) const
{
	return tableSize ? seconds % tableSize : 0;
}

bool CmTime::writeBinary(FArchive& archive)
{
	return archive.getStreamer().writeUInt32(seconds);
}

bool CmTime::readBinary(FArchive& archive)
{
	return archive.getStreamer().readUInt32(seconds);
}

bool CmTime::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setInt(attributes, "Seconds", seconds);
	return true;
}

bool CmTime::restoreAttributes(FAttributes& attributes)
{
	int64 stored = 0;
	if (!AttributeForms::getInt(attributes, "Seconds", stored))
		return false;
	seconds = static_cast<uint32>(stored);
	return true;
}

} // namespace Morvellan
