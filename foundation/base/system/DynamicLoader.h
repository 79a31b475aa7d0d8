// The system's loader of code libraries as the dynamic-library class uses it: bundles (a folder whose
// code sits inside it) and plain libraries, both by absolute path, and the path of the program's image.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <string>

namespace Morvellan::DynamicLoader {

// A bundle folder, shared by everyone who opens the same path and counted like a platform object.
struct Bundle;

// Opens (or adds a reference to) the bundle at an absolute folder path; null when there is no such
// folder or the path is not absolute.
Bundle* createBundle(const char8* path);
// Loads the bundle's code when not yet loaded; false when it has none or it does not load.
bool loadBundleExecutable(Bundle* bundle);
void* bundleFunction(Bundle* bundle, const char8* name);
// Drops one reference. With unloadWhenLastOwner, the code is unloaded first when no other owner holds
// the bundle; otherwise loaded code stays.
void releaseBundle(Bundle* bundle, bool unloadWhenLastOwner);

// File name extensions of bundles and plain libraries, with their dot.
const char8* bundleExtension();
const char8* libraryExtension();

// Loads a plain library by absolute path or, for the named system libraries only, by bare name; null on
// failure or for any other name. Plain libraries stay loaded for the rest of the process.
void* loadImage(const char8* path);
bool isNamedSystemLibrary(const char8* name);
void* imageFunction(void* image, const char8* name);

// The absolute path of the executable image that holds address; false when there is none.
bool imagePathOf(const void* address, std::string& path);

} // namespace Morvellan::DynamicLoader
