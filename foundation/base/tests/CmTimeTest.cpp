// The time value: its daylight-saving rule, local parts, dates, locale texts and stored forms.
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/base/text/String.h"
#include "foundation/base/tests/LocalTimeZone.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

constexpr int64 kDay = 86400;

// Seconds of a date and time of day as stored, without any correction.
uint32 at(int32 day, int32 month, int32 year, int32 hour, int32 minute = 0)
{
	return CmTime::makeUncorrected(CmDate(day, month, year), hour, minute, 0).getSeconds();
}

std::string textOf(const String& text)
{
	String copy(text);
	return copy.narrowText();
}

} // namespace

TEST(CmTimeTest, DaylightSavingFollowsTheFixedRuleOnlyInZonesThatHaveIt)
{
	LocalTimeZone zone("Europe/Berlin");
	struct Case
	{
		uint32 seconds;
		bool saving;
	};
	for (const Case& c : {Case{at(31, 3, 2024, 2) - 1, false}, Case{at(31, 3, 2024, 2), true},
	                      Case{at(27, 10, 2024, 1) - 1, true}, Case{at(27, 10, 2024, 1), false},
	                      Case{at(2, 4, 2023, 2), true}, Case{at(2, 4, 2023, 2) - 1, false},
	                      Case{at(27, 4, 1980, 2), true}, Case{at(27, 4, 1980, 2) - 1, false},
	                      Case{at(6, 1, 1974, 2), true}, Case{at(23, 2, 1975, 2), true},
	                      Case{at(23, 2, 1975, 2) - 1, false}, Case{at(15, 7, 2024, 12), true}, Case{0, false}})
		EXPECT_EQ(CmTime(c.seconds).isDaylightSaving(), c.saving) << c.seconds;

	LocalTimeZone utc("UTC");
	EXPECT_FALSE(CmTime(at(15, 7, 2024, 12)).isDaylightSaving());
}

TEST(CmTimeTest, ADateAndTimeIsStoredInStandardTimeAndReadLocally)
{
	LocalTimeZone zone("Europe/Berlin");
	CmDate july(15, 7, 2024);
	CmTime noon(july, 12, 0, 0);
	EXPECT_EQ(noon.getSeconds(), at(15, 7, 2024, 11));
	EXPECT_EQ(noon.getHour(), 12u);
	EXPECT_EQ(noon.getStandardHour(), 11u);
	EXPECT_EQ(noon.toLocal().getSeconds(), at(15, 7, 2024, 12));
	EXPECT_EQ(CmTime(july, noon).getSeconds(), noon.getSeconds());

	CmTime bare(12, 0, 0);
	EXPECT_EQ(bare.getSeconds(), 43200u);
	EXPECT_EQ(bare.getHour(), 12u);

	// 23:30 standard time on a summer day is 00:30 of the next local day.
	CmTime late(at(15, 7, 2024, 23, 30));
	CmDate date;
	late.toDate(date);
	EXPECT_EQ(date.getJulian(), CmDate(16, 7, 2024).getJulian());
	int32 hour = -1, minute = -1, second = -1;
	EXPECT_EQ(late.getHour(&hour), resultOk);
	EXPECT_EQ(late.getMinute(&minute), resultOk);
	EXPECT_EQ(late.getSecond(&second), resultOk);
	EXPECT_EQ(hour * 100 + minute, 30);
	EXPECT_EQ(second, 0);
}

TEST(CmTimeTest, GetDateSetsOnlyADateObject)
{
	CmTime time(at(9, 4, 2024, 13));
	CmDate date;
	EXPECT_EQ(time.getDate(static_cast<IDate*>(&date)), resultOk);
	EXPECT_EQ(date.getJulian(), CmDate(9, 4, 2024).getJulian());

	CmTime notADate(5);
	EXPECT_EQ(time.getDate(static_cast<ITime*>(&notADate)), resultInvalidArgument);
	EXPECT_EQ(notADate.getSeconds(), 5u);
	EXPECT_EQ(time.getDate(nullptr), resultInvalidArgument);
}

TEST(CmTimeTest, NowIsATimeOfDayWithoutDate)
{
	CmTime now;
	EXPECT_EQ(now.setNow(), resultOk);
	EXPECT_LT(now.getSeconds(), 86400u);
}

TEST(CmTimeTest, GmtDateText)
{
	String out;
	EXPECT_TRUE(CmTime::formatGmtDate(CmDate(9, 4, 2024), CmTime(13, 5, 9), out));
	EXPECT_EQ(textOf(out), "Tue, 09 Apr 2024 13:05:09 GMT");
	// The time's own day does not matter, nor does daylight saving.
	CmTime onAnotherDay(static_cast<uint32>(5 * kDay + 13 * 3600 + 5 * 60 + 9));
	CmTime::formatGmtDate(CmDate(7, 4, 2024), onAnotherDay, out);
	EXPECT_EQ(textOf(out), "Sun, 07 Apr 2024 13:05:09 GMT");
}

TEST(CmTimeTest, LocaleTextsReadBackAsTheSameTime)
{
	// The long styles name the zone, which is read back against 1 January 1970: in a zone whose
	// offset differs between summer and 1970 they come back an hour off, so this is shown in UTC.
	LocalTimeZone zone("UTC");
	CmTime afternoon(CmDate(15, 7, 2024), 13, 5, 9);
	for (int32 style : {0, 1, 2, 3})
	{
		String text;
		ASSERT_TRUE(afternoon.toString(text, style));
		EXPECT_NE(textOf(text).find("1:05"), std::string::npos) << textOf(text);
		CmTime back;
		ASSERT_TRUE(back.fromString(text)) << textOf(text);
		// Only the time of day is in the text: it reads as a bare time of day.
		if (style > 0)
			EXPECT_EQ(back.getSeconds(), 13u * 3600 + 5 * 60 + 9) << textOf(text);
		else
			EXPECT_EQ(back.getSeconds(), 13u * 3600 + 5 * 60) << textOf(text);
	}
	{
		LocalTimeZone summer("Europe/Berlin");
		CmTime local(CmDate(15, 7, 2024), 13, 5, 9);
		String text;
		local.toString(text, 1);
		CmTime back;
		ASSERT_TRUE(back.fromString(text));
		EXPECT_EQ(back.getSeconds(), 13u * 3600 + 5 * 60 + 9) << textOf(text);
	}
	CmTime untouched(77);
	EXPECT_FALSE(untouched.fromString(String(u"quarter past")));
	EXPECT_EQ(untouched.getSeconds(), 77u);
}

TEST(CmTimeTest, ComparesUnsignedAndStoresFourBytes)
{
	CmTime small(10), large(4000000000u);
	EXPECT_EQ(small.compare(&large), -1);
	EXPECT_EQ(large.compare(&small), 1);
	CmTime same(10);
	EXPECT_TRUE(small.isEqual(&same));
	EXPECT_EQ(small.compare(&same), 0);
	EXPECT_EQ(large.hash(7), 4000000000u % 7);

	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(large.writeBinary(writer));
	}
	EXPECT_EQ(stream.getSize(), 4);
	stream.rewind();
	CmTime back;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		ASSERT_TRUE(back.readBinary(reader));
	}
	EXPECT_EQ(back.getSeconds(), 4000000000u);

	ITime* face = nullptr;
	ASSERT_EQ(back.queryInterface(ITime::iid.toTUID(), reinterpret_cast<void**>(&face)), resultOk);
	EXPECT_EQ(face, static_cast<ITime*>(&back));
	face->release();
}

TEST(CmTimeTest, TheClassFactoryMakesZeroTimesByNameAndByInterfaceId)
{
	FUnknown* byName = ClassFactory::instance()->createInstance("CmTime");
	ASSERT_NE(byName, nullptr);
	FObject* object = FObject::objectFromUnknown(byName);
	ASSERT_TRUE(object && object->isTypeOf("CmTime", true));
	EXPECT_EQ(static_cast<CmTime*>(object)->getSeconds(), 0u);
	byName->release();
	auto* face = static_cast<ITime*>(ClassFactory::instance()->createInstance(ITime::iid));
	ASSERT_NE(face, nullptr);
	int32 hour = -1;
	EXPECT_EQ(face->getHour(&hour), resultOk);
	EXPECT_EQ(hour, 0);
	face->release();
}
