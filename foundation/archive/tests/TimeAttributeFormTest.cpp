// The attribute forms of the calendar date and the time value, also through the binary archive.
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FBinArchive.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvellan;

namespace {

using ArchiveTest::Ref;

// Stores the object as "v" of a set, passes the set through the binary archive and restores into.
bool roundTrip(CmObject& object, CmObject& into)
{
	Ref<FAttributes> set(new FAttributes);
	EXPECT_TRUE(set->storeObject("v", &object));
	Ref<FMemoryStream> stream(new FMemoryStream);
	{
		FBinArchive writer(stream.get(), FBinArchive::kModeWrite);
		EXPECT_TRUE(writer.writeAttributeList(*set));
	}
	stream->rewind();
	Ref<FAttributes> back(new FAttributes);
	FBinArchive reader(stream.get(), FBinArchive::kModeRead);
	EXPECT_TRUE(reader.readAttributeList(*back));
	return back->restoreObject("v", &into);
}

} // namespace

TEST(TimeAttributeFormTest, DateIsItsNumberUnderJulian)
{
	CmDate date(2451545);
	Ref<FAttributes> set(new FAttributes);
	EXPECT_TRUE(date.storeAttributes(*set));
	EXPECT_EQ(set->getIntValue("Julian"), 2451545);
	CmDate back;
	EXPECT_TRUE(roundTrip(date, back));
	EXPECT_EQ(back.getJulian(), 2451545);

	Ref<FAttributes> empty(new FAttributes);
	CmDate untouched(12);
	EXPECT_FALSE(untouched.restoreAttributes(*empty));
	EXPECT_EQ(untouched.getJulian(), 12);
}

TEST(TimeAttributeFormTest, TimeIsItsUnsignedSecondsUnderSeconds)
{
	CmTime time(4000000000u);
	Ref<FAttributes> set(new FAttributes);
	EXPECT_TRUE(time.storeAttributes(*set));
	EXPECT_EQ(set->getIntValue("Seconds"), 4000000000);
	CmTime back;
	EXPECT_TRUE(roundTrip(time, back));
	EXPECT_EQ(back.getSeconds(), 4000000000u);

	Ref<FAttributes> empty(new FAttributes);
	CmTime untouched(9);
	EXPECT_FALSE(untouched.restoreAttributes(*empty));
	EXPECT_EQ(untouched.getSeconds(), 9u);
}
