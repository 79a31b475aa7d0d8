// Program version values: a program name with major, minor and revision numbers, read from a version
// text, shown as the name with major and minor, and stepped back to earlier minor versions.
#pragma once

#include "foundation/base/text/String.h"

#include <memory>
#include <string>
#include <utility>

namespace Morvellan::App {

struct Version
{
	String name;
	int32 major = 0;
	int32 minor = 0;
	int32 revision = 0;
};

using VersionPtr = std::shared_ptr<Version>;

// Numbers the text does not give are 0.
VersionPtr makeVersion(const std::pair<std::string, std::string>& nameAndVersion);
// "Version 3.0.10" gives 3, 0, 10; "3.2" gives 3 and 2 and leaves the revision; numbers read before a
// failure stay as read.
bool parseVersion(const char* text, int32& major, int32& minor, int32& revision);
// The name, a blank and the major number, then "." and the minor number unless it is 0.
String versionText(const Version& version);
VersionPtr copyVersion(const Version* version);
// Answers a copy of the current value and steps the referenced one back a minor version (3.0 to 2.9;
// 0.0 empties it).
VersionPtr takePrevious(VersionPtr& version);

} // namespace Morvellan::App
