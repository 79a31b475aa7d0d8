// UTF-8 to UTF-16 and back without a conversion descriptor: the program converts UTF-8 far more
// often than any code page, mostly short names. Accepts and refuses exactly what the platform's
// converter does: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
#pragma once

#include "foundation/base/text/TextCodec.h"

#include <cstddef>

namespace Morvellan::Utf8Codec {

// Decodes count bytes into dest, which has room for count units (UTF-8 never makes more units
// than bytes). Answers the units written, or -1 when the bytes are not valid UTF-8.
std::ptrdiff_t decode(const char8* bytes, std::size_t count, char16* dest);

// As TextCodec::encode for UTF-8.
TextCodec::EncodeResult encode(const char16* units, std::size_t count, char8* dest, std::size_t capacity,
							   char8 substitute);

} // namespace Morvellan::Utf8Codec
