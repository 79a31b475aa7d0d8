// The persistent time value: seconds since 1 January 1901 in standard time, a bare time of day when
// below one day, with its own daylight-saving rule, locale texts, persistence and ITime.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/time/ITime.h"

namespace Morvellan {

class CmDate;
class String;

class CmTime : public CmObject, public ITime
{
public:
	static constexpr uint32 kSecondsPerDay = 86400;

	CmTime() = default;
	explicit CmTime(uint32 seconds) : seconds(seconds) {}
	// A time of day as given, without any daylight-saving correction.
	CmTime(int32 hour, int32 minute, int32 second);
	// A local date and time: the daylight-saving hour is taken off when the rule says it applies.
	CmTime(const CmDate& date, int32 hour, int32 minute, int32 second);
	// The date with the other time's local hour, minute and second.
	CmTime(const CmDate& date, const CmTime& time);
	CmTime(const CmTime& other) : CmObject(other), ITime(), seconds(other.seconds) {}
	CmTime& operator=(const CmTime& other)
	{
		seconds = other.seconds;
		return *this;
	}

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(CmTime, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	// Unsigned order of the seconds against another time.
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// The integer "Seconds".
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmTime* clone() const override { return new CmTime(*this); }

	// ITime
	tresult getHour(int32* hour) override;
	tresult getMinute(int32* minute) override;
	tresult getSecond(int32* second) override;
	// The local time of day now; the date part is dropped and no correction is made.
	tresult setNow() override;
	tresult getDate(FUnknown* date) override;

	uint32 getSeconds() const { return seconds; }
	void setSeconds(uint32 value) { seconds = value; }

	// Whether the daylight-saving rule applies to the stored seconds: never when the local time zone
	// knows no daylight saving; otherwise from the last Sunday of March, 02:00, to the last Sunday
	// of October, 01:00 (standard time), with the older starts up to 1986.
	bool isDaylightSaving() const;
	// The local parts: the stored seconds plus the daylight-saving hour when it applies.
	uint32 getHour() const;
	uint32 getMinute() const;
	uint32 getSecond() const;
	void toDate(CmDate& out) const;
	// The parts of the stored seconds as they are.
	uint32 getStandardHour() const;
	uint32 getStandardMinute() const;
	uint32 getStandardSecond() const;
	static CmTime makeUncorrected(const CmDate& date, int32 hour, int32 minute, int32 second);
	// The stored seconds plus the daylight-saving hour when it applies.
	CmTime toLocal() const;

	// The time of day in the current locale: style 0 short, 1 medium, 2 long, 3 full. A bare time of
	// day is formatted on today's date.
	bool toString(String& out, int32 style) const;
	// A time of day (or a date and time) in one of the current locale's time styles.
	bool fromString(const String& text);
	// The seconds as a duration in translated words; defined with the duration formatter in the
	// components library, which callers of this operation link.
	void toDurationText(String& out, int32 dropSmaller) const;
	// "Tue, 09 Apr 2024 13:05:09 GMT": the date's names and numbers and the time's hour, minute and
	// second within its day, without any correction.
	static bool formatGmtDate(const CmDate& date, const CmTime& time, String& out);

private:
	// The stored seconds plus the daylight-saving hour when it applies, without overflow.
	uint64 localSeconds() const;

	uint32 seconds = 0;
};

} // namespace Morvellan
