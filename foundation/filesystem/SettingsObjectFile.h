// Files that hold one persistent object each in the program's settings folder ("<name>.bin"), with
// the program's factory copy in the bundle's "Contents" folder as the fallback when loading.
#pragma once

#include "foundation/base/text/String.h"

namespace Morvellan {

class CmObject;
class FNPath;

namespace SettingsObjectFile {

// A new path of the settings file of this name (the extension is added); the settings folder is
// created when create is set.
FNPath* newSettingsPath(const ConstString& name, bool create);

// Writes the object's binary form. The previous file is replaced only once the new content is
// written and synced in full: a failed save leaves it untouched and answers false.
bool save(const ConstString& name, CmObject* object, bool wideOffsets = false);
// The object read from the settings file, or from the factory copy of the same name when there is
// no settings file; null when neither can be read. The caller owns the result.
CmObject* load(const ConstString& name, const char8* expectedClass = nullptr, bool wideOffsets = false);
bool remove(const ConstString& name);
// Gives the settings file of this name the other settings name.
bool rename(const ConstString& name, const ConstString& newName);
bool exists(const ConstString& name);

} // namespace SettingsObjectFile

} // namespace Morvellan
