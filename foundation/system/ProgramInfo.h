// The program's name, its bundle and the folders derived from them, and what the system tells about the
// user, the host and the operating system.
#pragma once

#include "foundation/core/CoreString.h"

#include <cstdint>

namespace Morvellan::System {

struct ProgramInfo
{
	Core::String programName;
	// The bundle's folder name, for example "Orvessa.app".
	Core::String bundleName;
	Core::String contentsFolder;
	// The program's settings folder ($XDG_CONFIG_HOME/<program name>); empty when it cannot be made.
	Core::String preferencesFolder;
	// The machine-wide support folder of the company; empty without a company text.
	Core::String sharedSupportFolder;
};

// Builds the record for the name and then replaces the process-wide one; main thread, at start-up.
void setProgramName(const char* text, size_t length);
const ProgramInfo& getProgramInfo();

// The bundle folder: three levels above the image that holds the program's code
// (Name.app/Contents/<platform>/executable). Empty when there is none or after release.
const Core::String& getMainBundle();
void releaseMainBundle();
// The path of the loaded image that holds this code; false (text untouched) when it cannot be found.
bool getExecutablePath(Core::String& path);

struct SystemInfo
{
	Core::String userFullName;
	Core::String hostName;
	Core::String machine;
	Core::String osName;
	int32_t platform = 1;
	int32_t osVersionMajor = 0;
	int32_t osVersionMinor = 0;
	int32_t osVersionBugFix = 0;
	Core::String userId;
};

// Gathered once, on the first call.
const SystemInfo& getSystemInfo();

} // namespace Morvellan::System
