// URL and path texts from any bytes: the first byte picks 8-bit or UTF-16 text and the path kind;
// the text is parsed as a URL, a path, a native path and a portable path, and written back.
#include "foundation/path/FNPath.h"
#include "foundation/path/FPath.h"
#include "foundation/path/FUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1 || size > 8192)
		return 0;
	const uint8 selector = data[0];
	++data;
	--size;
	String text;
	if (selector & 1)
	{
		std::vector<char16> units(size / 2);
		if (!units.empty())
			std::memcpy(units.data(), data, units.size() * sizeof(char16));
		text.assignWide(units.data(), static_cast<int32>(units.size()), false);
	}
	else
		text.assign8(reinterpret_cast<const char8*>(data), static_cast<int32>(size), false);
	const int32 kind = (selector >> 1) & 1 ? FPath::kFolder : FPath::kFile;
	String out;

	FUrl url(text);
	url.getFullPath(out);
	FUrl reparsed(out);

	FPath path(text, kind);
	path.getFullPath(out);
	String volume, rest;
	PathText::splitVolumePath(text, volume, rest);

	FNPath native(text, kind);
	native.getFullPath(out);
	std::string portable(reinterpret_cast<const char*>(data), size);
	FNPath fromPortable;
	fromPortable.setFromPortablePath(portable.c_str());
	return 0;
}
