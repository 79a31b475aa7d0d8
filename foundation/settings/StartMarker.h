// The start marker that tells whether the previous run ended abnormally, and the check of the crash
// reports that names the module to blame.
#pragma once

#include <string>

namespace Morvellan {

class IFreezeDumpHook
{
public:
	virtual ~IFreezeDumpHook() = default;
	virtual void freezeDumpWritten(const std::string& path) = 0;
};

void setApplicationStartedMarker(IFreezeDumpHook* hook);
void setApplicationState(const std::u16string& text);
void removeApplicationStartedMarker();
void keepApplicationStartedMarker();
bool isApplicationStartedMarkerKept();
void reportFreezeDump(const std::string& path);

bool wasApplicationTerminatedAbnormally();
void scanCrashReports(const std::string& applicationName);
void getCrashCulprit(const std::string& applicationName, std::string& path, std::string& name);
void getCrashReportFileName(const std::string& applicationName, std::string& name);
void getApplicationStateFileName(std::u16string& name);

// The marker file in the settings folder.
std::string applicationStartedMarkerPath();
// The user's crash reports: $XDG_STATE_HOME/<program name>/DiagnosticReports unless set otherwise. The
// system writes none on this platform; crash handlers that do can place them there.
std::string crashReportFolder();
void setCrashReportFolder(const std::string& folder);

// Readers of one report; true when the report settles the scan. Outside input: every length is checked.
bool readJsonCrashReport(const std::string& content, std::string& culpritPath, std::string& culpritName);
bool readTextCrashReport(const std::string& content, std::string& culpritPath, std::string& culpritName);

// The sent form of a report or marker path; false when it is too short for the rule.
bool sentFormOf(const std::string& path, std::size_t tail, std::string& result);

// Forgets everything the check learnt in this process (for tests).
void resetCrashCheck();

} // namespace Morvellan
