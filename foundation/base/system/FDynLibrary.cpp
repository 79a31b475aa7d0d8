// Loading order of run-time libraries: the bundle, then the plain library beside the program's image,
// then (absolute paths and named system libraries only) the name as given.
#include "foundation/base/system/FDynLibrary.h"

#include "foundation/base/system/DynamicLoader.h"
#include "foundation/base/text/String.h"

#include <string>

namespace Morvellan {

namespace {

// Any function of the program will do: the loader reports the image it lies in.
void imageAnchor() {}

bool imagePathUTF8(std::string& path)
{
	return DynamicLoader::imagePathOf(reinterpret_cast<const void*>(&imageAnchor), path);
}

// The folder of the program's image, ending with '/', or empty when it cannot be found.
std::string imageFolder()
{
	std::string path;
	if (!imagePathUTF8(path))
		return {};
	return path.substr(0, path.rfind('/') + 1);
}

bool toUTF8(const char16* text, std::string& out)
{
	String s(text);
	if (!s.convertToMultiByte(kCodePageUTF8))
		return false;
	out = s.narrowText();
	return true;
}

} // namespace

FDynLibrary::FDynLibrary(const char16* path, bool addExtension)
{
	if (path)
		init(path, addExtension);
}

FDynLibrary::~FDynLibrary()
{
	unload();
}

bool FDynLibrary::init(const char16* path, bool addExtension)
{
	if (loaded)
		return true;
	std::string given;
	if (!path || !toUTF8(path, given))
		return false;

	std::string name = given;
	if (addExtension)
		name += DynamicLoader::bundleExtension();
	if (name.empty() || name[0] != '/')
		name = imageFolder() + name;
	if (DynamicLoader::Bundle* bundle = DynamicLoader::createBundle(name.c_str()))
	{
		if (DynamicLoader::loadBundleExecutable(bundle))
		{
			handle = bundle;
			isBundle = true;
		}
		else
			DynamicLoader::releaseBundle(bundle, false);
	}

	if (!handle)
	{
		firstSymbol = nullptr;
		name = given;
		if (addExtension)
			name += DynamicLoader::libraryExtension();
		if (name.empty() || name[0] != '/')
		{
			handle = DynamicLoader::loadImage((imageFolder() + name).c_str());
			// A bare name would let the library search path pick what loads: only the named system
			// libraries may be found that way.
			if (!handle && DynamicLoader::isNamedSystemLibrary(name.c_str()))
				handle = DynamicLoader::loadImage(name.c_str());
		}
		else
			handle = DynamicLoader::loadImage(name.c_str());
	}

	loaded = handle != nullptr;
	return loaded;
}

void* FDynLibrary::getProcAddress(const char8* name)
{
	if (!loaded || !name)
		return nullptr;
	if (isBundle)
		return DynamicLoader::bundleFunction(static_cast<DynamicLoader::Bundle*>(handle), name);
	void* symbol = DynamicLoader::imageFunction(handle, name);
	if (symbol && !firstSymbol)
		firstSymbol = symbol;
	return symbol;
}

bool FDynLibrary::unload()
{
	const bool wasLoaded = loaded;
	if (loaded && isBundle)
		DynamicLoader::releaseBundle(static_cast<DynamicLoader::Bundle*>(handle), true);
	handle = nullptr;
	isBundle = false;
	loaded = false;
	return wasLoaded;
}

bool FDynLibrary::getImagePath(String& path)
{
	std::string utf8;
	return imagePathUTF8(utf8) && path.fromUTF8(utf8.c_str());
}

} // namespace Morvellan
