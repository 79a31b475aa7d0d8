// Paths held as text and URIs in their five components, as the reflected value types carry them.
#pragma once

#include "foundation/core/CoreString.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Morvellan::Core {

struct Path
{
	String text;
	// Every '\' becomes '/'.
	void assign(std::string_view value);
	bool operator==(const Path& other) const { return text == other.text; }
};

struct URI
{
	String scheme;
	String authority;
	String path;
	String query;
	String fragment;
	bool hasAuthority = false;
	bool hasQuery = false;
	bool hasFragment = false;

	// Generic URI syntax: scheme ":", then "//" authority when there is one, the path, "?" query, "#" fragment.
	String toString() const;
	// Trims " \n\r\t" and splits by the generic syntax; on failure every component is left empty.
	bool parse(std::string_view text);
	bool operator==(const URI& other) const;
};

} // namespace Morvellan::Core

namespace Morvellan {

// RFC 4648 alphabet with '=' padding.
Core::String base64Encode(const uint8_t* bytes, size_t count);
// False for text that is not Base64 (bad characters, bad length or padding); out is then unchanged.
bool base64Decode(std::string_view text, std::vector<uint8_t>& out);

} // namespace Morvellan
