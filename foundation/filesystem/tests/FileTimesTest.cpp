// File times of the native file system: local date and time of the modification and creation.
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/base/tests/LocalTimeZone.h"
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FNPath.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace Morvellan {
namespace {

using TestSupport::TempFolder;
using TestSupport::writeFile;

void setModified(const std::string& path, std::time_t when)
{
	timespec times[2] = {{when, 0}, {when, 0}};
	ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileTimesTest, ModificationAndCreationAreLocalTimes)
{
	Testing::LocalTimeZone zone("Europe/Berlin");
	TempFolder temp;
	const std::string file = temp / "times.txt";
	writeFile(temp / "times.txt", "x");
	// 15 July 2024, 10:20:30 UTC: 12:20:30 in Berlin's summer.
	setModified(file, 1721038830);

	FNPath path(temp / "times.txt");
	CmTime modified, created;
	ASSERT_TRUE(FNFileSystem::instance().getFileTimes(&path, modified, created));
	CmDate date;
	modified.toDate(date);
	EXPECT_EQ(date.getJulian(), CmDate(15, 7, 2024).getJulian());
	EXPECT_EQ(modified.getHour() * 10000 + modified.getMinute() * 100 + modified.getSecond(), 122030u);
	EXPECT_TRUE(modified.isDaylightSaving());

	// A birth time is now; without one the creation is the earlier of change and modification.
	CmDate today;
	today.setToday();
	const CmTime now(today, 23, 59, 59);
	EXPECT_GE(created.getSeconds(), modified.getSeconds());
	EXPECT_LE(created.getSeconds(), now.getSeconds());
}

TEST(FileTimesTest, MissingFilesFailAndUnrepresentableDatesLeaveTheirOutArgument)
{
	TempFolder temp;
	FNPath missing(temp / "missing.txt");
	CmTime modified(5), created(6);
	EXPECT_FALSE(FNFileSystem::instance().getFileTimes(&missing, modified, created));
	EXPECT_EQ(modified.getSeconds(), 5u);
	EXPECT_EQ(created.getSeconds(), 6u);

	writeFile(temp / "late.txt", "x");
	// 2100, or early 2038 where the file system keeps 32-bit times: both after what a time value holds.
	setModified(temp / "late.txt", 4102444800);
	FNPath late(temp / "late.txt");
	EXPECT_TRUE(FNFileSystem::instance().getFileTimes(&late, modified, created));
	EXPECT_EQ(modified.getSeconds(), 5u);
}

} // namespace
} // namespace Morvellan
