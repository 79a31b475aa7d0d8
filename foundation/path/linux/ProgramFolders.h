// Base folders of the program on Linux: the settings folder under XDG_CONFIG_HOME, a private
// temporary-items folder and the bundle-like "Contents" folder beside the executable.
#pragma once

#include "foundation/base/text/String.h"

#include <string>

namespace Morvellan::ProgramFolders {

// The program's name as the settings folder uses it: the name the application set, else the executable's
// file name.
String getProgramName();
// Set once by the application framework at start-up, before folders are looked up.
void setProgramName(const char8* utf8Name);
// Each answers the folder's full path without a trailing "/", or false (result untouched).
bool getSettingsFolder(String& result);
bool getSettingsFolderUtf8(std::string& result);
bool getTemporaryItemsFolder(String& result);
bool getBundleContentsFolder(String& result);

// Whether the item is a folder that the system presents as one item.
bool isPackage(const char8* nativePath);
// Whether the system hides the item from listings.
bool isInvisible(const char8* nativePath);

} // namespace Morvellan::ProgramFolders
