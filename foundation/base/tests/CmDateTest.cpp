// The calendar date: day numbers, names, changes, locale texts, binary form and interfaces.
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/text/String.h"
#include "foundation/base/tests/LocalTimeZone.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::string textOf(const String& text)
{
	String copy(text);
	return copy.narrowText();
}

} // namespace

TEST(CmDateTest, DayNumbersOfTheGregorianCalendarBothWays)
{
	struct Case
	{
		int32 day, month, year;
		int32 julian;
		int32 weekday;
	};
	for (const Case& c : {Case{1, 1, 2000, 2451545, 6}, Case{29, 2, 2000, 2451604, 2}, Case{1, 1, 1901, 2415386, 2},
	                      Case{31, 12, 1999, 2451544, 5}, Case{1, 3, 2024, 2460371, 5}, Case{15, 10, 1582, 2299161, 5},
	                      Case{28, 2, 2100, 2488128, 7}})
	{
		CmDate date(c.day, c.month, c.year);
		EXPECT_EQ(date.getJulian(), c.julian) << c.day << "." << c.month << "." << c.year;
		EXPECT_EQ(date.weekday(), c.weekday) << c.julian;
		int32 month = 0, day = 0, year = 0;
		date.getDate(month, day, year);
		EXPECT_EQ(day, c.day);
		EXPECT_EQ(month, c.month);
		EXPECT_EQ(year, c.year);
	}
}

TEST(CmDateTest, InvalidDatesGiveZeroAndShortYearsMeanTheNineteenHundreds)
{
	for (auto [d, m, y] : {std::tuple{29, 2, 1900}, {0, 1, 2000}, {-1, 1, 2000}, {1, 0, 2000}, {1, 13, 2000},
	                       {31, 4, 2000}, {30, 2, 2000}})
		EXPECT_EQ(CmDate::toJulian(d, m, y), 0) << d << "." << m << "." << y;
	EXPECT_EQ(CmDate(5, 6, 99).getJulian(), CmDate(5, 6, 1999).getJulian());
	EXPECT_EQ(CmDate(5, 6, 100).getYear(), 100);
	EXPECT_TRUE(CmDate::isValid(29, 2, 0)); // the year as given: 0 is a leap year
	EXPECT_FALSE(CmDate::isValid(29, 2, 100));
	EXPECT_EQ(CmDate::daysInMonth(13, 2000), 0);
	EXPECT_EQ(CmDate(1, "march", 2000).getMonth(), 3);
	EXPECT_EQ(CmDate(1, "Mar", 2000).getJulian(), 0);
}

TEST(CmDateTest, DayOfYearAndWeekdayConstructors)
{
	EXPECT_EQ(CmDate(1, 0).getJulian(), 2415387);
	EXPECT_EQ(CmDate(60, 2000).getJulian(), CmDate(29, 2, 2000).getJulian());
	EXPECT_EQ(CmDate(1, 99).getJulian(), CmDate(1, 1, 1999).getJulian());
	EXPECT_EQ(CmDate(1, 100).getJulian(), CmDate(1, 1, 2000).getJulian());
	EXPECT_EQ(CmDate(366, 2000).dayOfYear(), 366);

	CmDate monday(8, 4, 2024);
	ASSERT_EQ(monday.weekday(), 1);
	EXPECT_EQ(CmDate(monday, 1).getJulian(), monday.getJulian() - 7);
	EXPECT_EQ(CmDate(monday, "sunday").getJulian(), monday.getJulian() - 1);
	EXPECT_EQ(CmDate(monday, 2).getJulian(), monday.getJulian() - 6);
	EXPECT_EQ(CmDate(monday, 8).getJulian(), 0);
	EXPECT_EQ(CmDate(monday, "Sun").getJulian(), 0);
}

TEST(CmDateTest, NamesAndPositionsInTheYear)
{
	EXPECT_EQ(CmDate::monthFromName("DECEMBER"), 12);
	EXPECT_EQ(CmDate::weekdayFromName("Wednesday"), 3);
	EXPECT_EQ(CmDate::weekdayFromName("Wednesdays"), 0);
	EXPECT_EQ(CmDate::weekdayFromName(nullptr), 0);
	EXPECT_STREQ(CmDate::weekdayName(7), "Sunday");
	EXPECT_EQ(CmDate::weekdayName(0), nullptr);
	EXPECT_EQ(CmDate::monthName(13), nullptr);

	CmDate leapDay(29, 2, 2024);
	EXPECT_STREQ(leapDay.monthName(), "February");
	EXPECT_STREQ(leapDay.weekdayName(), "Thursday");
	EXPECT_TRUE(leapDay.isLeapYear());
	EXPECT_EQ(leapDay.dayOfYear(), 60);
	EXPECT_EQ(leapDay.firstDayOfMonthInYear(3), 61);
	EXPECT_EQ(CmDate(1, 3, 2023).firstDayOfMonthInYear(), 60);
	EXPECT_EQ(leapDay.firstDayOfMonthInYear(0), 0);
}

TEST(CmDateTest, ChangesRefuseDaysTheMonthDoesNotHave)
{
	CmDate march31(31, 3, 2024);
	EXPECT_EQ(march31.setMonth(2), resultOk);
	EXPECT_EQ(march31.getJulian(), 0);

	CmDate april(10, 4, 2024);
	EXPECT_EQ(april.setDay(31), resultFalse);
	EXPECT_EQ(april.setDay(0), resultFalse);
	EXPECT_EQ(april.getDay(), 10);
	EXPECT_EQ(april.setDay(30), resultOk);
	EXPECT_EQ(april.getDay(), 30);
	EXPECT_EQ(april.setMonth(13), resultFalse);

	CmDate leapDay(29, 2, 2000);
	EXPECT_EQ(leapDay.setYear(2001), resultFalse);
	EXPECT_EQ(leapDay.getYear(), 2000);
	EXPECT_EQ(leapDay.setYear(4), resultOk);
	EXPECT_EQ(leapDay.getYear(), 1904);
}

TEST(CmDateTest, TodayIsTheLocalDate)
{
	LocalTimeZone zone("Pacific/Kiritimati"); // 14 hours ahead of UTC
	std::time_t now = std::time(nullptr);
	std::tm local{};
	localtime_r(&now, &local);
	CmDate today;
	ASSERT_EQ(today.setToday(), resultOk);
	EXPECT_EQ(today.getJulian(), CmDate::toJulian(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900));
}

TEST(CmDateTest, LocaleTextsInTheThreeStylesAndShortDatesRead)
{
	LocalTimeZone zone("America/New_York");
	CmDate date(1, 1, 2000);
	String text;
	ASSERT_TRUE(date.toString(text, 0));
	EXPECT_EQ(textOf(text), "1/1/00");
	date.toString(text, 1);
	EXPECT_EQ(textOf(text), "Jan 1, 2000");
	date.toString(text, 2);
	EXPECT_EQ(textOf(text), "January 1, 2000");

	char16 buffer[128];
	EXPECT_EQ(date.toText(2, buffer), resultOk);
	EXPECT_EQ(std::u16string(buffer), u"January 1, 2000");

	CmDate read;
	ASSERT_TRUE(read.fromString(u"12/31/99"));
	EXPECT_EQ(read.getJulian(), CmDate(31, 12, 1999).getJulian());
	EXPECT_FALSE(read.fromString(u"not a date"));
	EXPECT_FALSE(read.fromString(u""));
	EXPECT_EQ(read.getJulian(), CmDate(31, 12, 1999).getJulian());
}

TEST(CmDateTest, ComparesByNumberAndStoresFourBytes)
{
	CmDate a, b;
	EXPECT_TRUE(a.isEqual(&b));
	CmDate later(2451545), earlier(2451544);
	EXPECT_EQ(later.compare(&earlier), 1);
	EXPECT_EQ(earlier.compare(&later), -1);
	EXPECT_EQ(later.hash(100), 45u);
	CmObject other;
	EXPECT_FALSE(a.isEqual(&other));

	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(later.writeBinary(writer));
	}
	ASSERT_EQ(stream.getSize(), 4);
	EXPECT_EQ(std::vector<uint8>(stream.getData(), stream.getData() + 4), (std::vector<uint8>{0x59, 0x68, 0x25, 0x00}));
	stream.rewind();
	CmDate back(7);
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		ASSERT_TRUE(back.readBinary(reader));
		EXPECT_EQ(back.getJulian(), 2451545);
		EXPECT_FALSE(back.readBinary(reader));
		EXPECT_EQ(back.getJulian(), 0);
	}
}

TEST(CmDateTest, BothDateInterfacesReachTheModifier)
{
	CmDate date(9, 4, 2024);
	IDate* face = nullptr;
	ASSERT_EQ(date.queryInterface(IDate::iid.toTUID(), reinterpret_cast<void**>(&face)), resultOk);
	int32 day = 0;
	EXPECT_EQ(face->getDay(&day), resultOk);
	EXPECT_EQ(day, 9);
	IDateModifier* modifier = nullptr;
	ASSERT_EQ(face->queryInterface(IDateModifier::iid.toTUID(), reinterpret_cast<void**>(&modifier)), resultOk);
	EXPECT_EQ(static_cast<IDate*>(modifier), face);
	EXPECT_EQ(modifier->setMonth(2), resultOk);
	EXPECT_EQ(modifier->setYear(2023), resultOk);
	EXPECT_EQ(date.getJulian(), CmDate(9, 2, 2023).getJulian());
	modifier->release();
	face->release();
}

TEST(CmDateTest, TheClassFactoryMakesEmptyDatesByNameAndByEitherInterfaceId)
{
	FUnknown* byName = ClassFactory::instance()->createInstance("CmDate");
	ASSERT_NE(byName, nullptr);
	FObject* object = FObject::objectFromUnknown(byName);
	ASSERT_TRUE(object && object->isTypeOf("CmDate", true));
	EXPECT_EQ(static_cast<CmDate*>(object)->getJulian(), 0);
	byName->release();
	for (const FUID& id : {IDate::iid, IDateModifier::iid})
	{
		auto* modifier = static_cast<IDateModifier*>(ClassFactory::instance()->createInstance(id));
		ASSERT_NE(modifier, nullptr);
		int32 year = 0;
		EXPECT_EQ(modifier->getYear(&year), resultOk);
		// No date has no valid month to set a day in.
		EXPECT_EQ(modifier->setDay(1), resultFalse);
		modifier->release();
	}
}
