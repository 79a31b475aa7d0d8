// Character and fixed-width integer types shared by every text and binary interface of the program.
#pragma once

#include <cstdint>

namespace Morvellan {

using char8 = char;       // one 8-bit character in some code page
using char16 = char16_t;  // one UTF-16 code unit

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

} // namespace Morvellan
