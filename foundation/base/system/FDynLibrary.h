// A code library loaded at run time, first as a bundle and then as a plain library, whose exported
// functions are looked up by name.
#pragma once

#include "foundation/base/objects/FObject.h"

namespace Morvellan {

class String;

class FDynLibrary : public FObject
{
public:
	MORV_TYPE_TEST(FDynLibrary, FObject)

	// Loads the library at once when a path is given.
	explicit FDynLibrary(const char16* path = nullptr, bool addExtension = true);
	~FDynLibrary() override;

	// A relative path is taken from the folder of the program's own image; with addExtension the
	// platform's bundle and library extensions are appended. True when loaded (or already loaded).
	bool init(const char16* path, bool addExtension = true);
	// The function of that C name, or null.
	void* getProcAddress(const char8* name);
	// Lets go of the library and answers whether one was loaded. A bundle's code is unloaded only when
	// no other owner holds the bundle; a plain library stays mapped.
	bool unload();
	bool isLoaded() const { return loaded; }

	// The full path of the program's executable image that holds this code.
	static bool getImagePath(String& path);

protected:
	bool loaded = false;
	void* handle = nullptr; // a bundle of the loader, or a plain library's handle
	void* firstSymbol = nullptr;
	bool isBundle = false;
};

} // namespace Morvellan
