// Turning fuzz input into texts: 8-bit text (zero-terminated copy) or UTF-16 units.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace Morvellan::Fuzz {

inline std::string text8(const uint8* data, std::size_t size)
{
	return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::u16string text16(const uint8* data, std::size_t size)
{
	std::u16string units(size / 2, u'\0');
	if (!units.empty())
		std::memcpy(units.data(), data, units.size() * sizeof(char16));
	return units;
}

} // namespace Morvellan::Fuzz
