// The conversions between encoded bytes and UTF-16 that the platform layer performs for the string classes.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstddef>
#include <string>

namespace Morvellan::TextCodec {

// Decodes count bytes in encoding to UTF-16 (host byte order). False, with out untouched, when
// the bytes are not valid in that encoding or the encoding is unknown.
bool decode(const char8* bytes, std::size_t count, uint32 encoding, std::u16string& out);

struct EncodeResult
{
	bool ok = false;             // false: unknown encoding, or a lacking character with no substitute
	std::size_t written = 0;     // bytes written to dest (no terminator)
	std::size_t substituted = 0; // characters the encoding lacks, each written as the substitute
	bool complete = false;       // all units consumed (false: dest ran out of room)
};

// Encodes count UTF-16 units into at most capacity bytes, stopping at a character boundary.
// Every character the encoding lacks (also an unpaired surrogate) becomes substitute; a
// substitute of 0 makes such a character fail the whole call.
EncodeResult encode(const char16* units, std::size_t count, uint32 encoding, char8* dest, std::size_t capacity,
					char8 substitute);

// Unicode normalisation in place: 0 NFC, 1 NFD, 2 NFKC, 3 NFKD, any other value NFD.
bool normalize(std::u16string& text, int32 form);
bool isNormalized(const char16* text, std::size_t count, int32 form);

} // namespace Morvellan::TextCodec
