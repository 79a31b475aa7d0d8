// Folders and files remembered under a key in the "Default Paths" group of the global defaults pool,
// such as the last project folder ("Project Dir", "Project Path", "Finder Base Path").
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class FNPath;

namespace DefaultPaths {

constexpr const char8* kGroup = "Default Paths";

// Stores the full path; nothing happens for a null or empty key.
void setDefaultPath(const FNPath& path, const char8* key);
// Takes name, folder part and an empty file type from the stored text, keeping the path's own kind and
// flags; false (path unchanged) when nothing is stored under the key.
bool getDefaultPath(FNPath& path, const char8* key);

} // namespace DefaultPaths

} // namespace Morvellan
