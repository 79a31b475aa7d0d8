#include "foundation/settings/StartMarker.h"

#include "foundation/settings/ProgramAdministration.h"
#include "foundation/core/CoreHooks.h"
#include "foundation/system/ProgramInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utime.h>

using namespace Morvellan;
namespace fs = std::filesystem;

namespace {

std::string fixture(const char* name)
{
	std::ifstream in(fs::path(__FILE__).parent_path() / "data" / name, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

class StartMarkerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/marker-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		root = pattern;
		setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
		Core::setAppIdentity("Orvessa", "Version 3.0.10", "", "Morvellan");
		System::setProgramName("Orvessa 3", 9);
		fs::create_directories(root / "config" / "Orvessa 3");
		fs::create_directories(reports());
		setCrashReportFolder(reports().string());
		resetCrashCheck();
	}
	void TearDown() override { fs::remove_all(root); }

	fs::path reports() const { return root / "DiagnosticReports"; }

	fs::path root;
};

} // namespace

TEST_F(StartMarkerTest, LeftoverMarkerReportsAnAbnormalEnd)
{
	EXPECT_FALSE(wasApplicationTerminatedAbnormally());
	resetCrashCheck();
	setApplicationState(u"/tmp/usage.json");
	setApplicationStartedMarker(nullptr);
	// The marker is what the crash left behind; the next start (a fresh check) finds it.
	resetCrashCheck();
	EXPECT_TRUE(wasApplicationTerminatedAbnormally());
	EXPECT_TRUE(wasApplicationTerminatedAbnormally()); // cached
	removeApplicationStartedMarker();
	EXPECT_FALSE(fs::exists(applicationStartedMarkerPath()));
}

TEST_F(StartMarkerTest, MarkerTextIsReadAsUtf16UnitsUpToTheFirstZeroUnit)
{
	setApplicationStartedMarker(nullptr);
	// U+0A20 and U+200D hold bytes 0x0A and 0x20: they are text, not line ends or blanks.
	std::u16string text = u"/tmp/st\u0A20te\u200D.json";
	setApplicationState(u"/tmp/a-much-longer-first-state-text.json");
	setApplicationState(text);
	std::u16string name;
	getApplicationStateFileName(name);
	EXPECT_EQ(name, text);

	resetCrashCheck();
	setApplicationStartedMarker(nullptr);
	const std::string sent = (root / "usage.json").string();
	setApplicationState(std::u16string(u"") + std::u16string(sent.begin(), sent.end()));
	std::ofstream((root / "usage.was-sent-to-morvellan-logging-server.json").string()) << "x";
	getApplicationStateFileName(name);
	EXPECT_EQ(name, std::u16string(u"") + [&] {
		std::string s = sent;
		s.insert(s.size() - 5, ".was-sent-to-morvellan-logging-server");
		return std::u16string(s.begin(), s.end());
	}());
}

TEST_F(StartMarkerTest, JsonReportNamesTheFirstFrameOutsideTheSystem)
{
	std::string path, name;
	ASSERT_TRUE(readJsonCrashReport(fixture("Orvessa-2026-12-17-101500.ips"), path, name));
	EXPECT_EQ(path, "/Library/Audio/Plug-Ins/VST3/Reverb.vst3/Contents/MacOS/Reverb");
	EXPECT_EQ(name, "com.example.reverb");

	const char* onlyApple = "header\n{\"faultingThread\":0,\"threads\":[{\"frames\":[{\"imageIndex\":0}]}],"
	                        "\"usedImages\":[{\"CFBundleIdentifier\":\"com.apple.x\",\"path\":\"/x\"}]}";
	path = name = "stale";
	EXPECT_TRUE(readJsonCrashReport(onlyApple, path, name));
	EXPECT_EQ(path, "");
	EXPECT_EQ(name, "");

	for (const char* bad : {"h\n{\"faultingThread\":5,\"threads\":[{}],\"usedImages\":[{}]}", "h\n[1,2]", "h\nnot json",
	                        "h\n{\"faultingThread\":-1,\"threads\":[{\"frames\":[1]}],\"usedImages\":[{}]}"})
		EXPECT_FALSE(readJsonCrashReport(bad, path, name)) << bad;
	// Deep nesting is parsed without recursion.
	std::string deep = "h\n" + std::string(100000, '[') + std::string(100000, ']');
	EXPECT_FALSE(readJsonCrashReport(deep, path, name));
}

TEST_F(StartMarkerTest, TextReportBlamesThePlugInOfTheCrashedThread)
{
	std::string path, name;
	ASSERT_TRUE(readTextCrashReport(fixture("Orvessa-2026-12-17-101600.crash"), path, name));
	EXPECT_EQ(name, "com.example.compressor (1.2.0 - 120)");
	EXPECT_EQ(path, "/Library/Audio/Plug-Ins/VST3/Compressor.vst3/Contents/MacOS/Compressor");

	EXPECT_FALSE(readTextCrashReport("Crashed Thread:  abc\nThread 0 Crashed:\n0 x 0x1\n", path, name));
	EXPECT_FALSE(readTextCrashReport("Crashed Thread:\n", path, name));
}

TEST_F(StartMarkerTest, ScanTakesReportsNewerThanTheMarkerAndAnswersTheSentForm)
{
	// Without a found marker its times are 0: a report counts when its times are later than that.
	const fs::path old = reports() / "Orvessa-old.ips";
	std::ofstream(old) << fixture("Orvessa-2026-12-17-101500.ips");
	utimbuf epoch{0, 0};
	utime(old.c_str(), &epoch);
	std::ofstream(reports() / "Other-2026.crash") << fixture("Orvessa-2026-12-17-101600.crash");
	std::string path, name;
	getCrashCulprit("Orvessa", path, name);
	EXPECT_EQ(path, ""); // the old report and the other program's report do not count

	const fs::path report = reports() / "Orvessa-2026-12-17-101600.crash";
	std::ofstream(report) << fixture("Orvessa-2026-12-17-101600.crash");
	getCrashCulprit("Orvessa", path, name);
	EXPECT_EQ(name, "com.example.compressor (1.2.0 - 120)");
	std::string file;
	getCrashReportFileName("Orvessa", file);
	EXPECT_EQ(file, report.string());
	const fs::path sent = reports() / "Orvessa-2026-12-17-101600.was-sent-to-morvellan-logging-server.crash";
	std::ofstream(sent) << "sent";
	getCrashReportFileName("Orvessa", file);
	EXPECT_EQ(file, sent.string());
}
