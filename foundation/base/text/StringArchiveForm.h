// How every String is written to and read from binary streams: 8-bit text with a length that counts
// its zero, UTF-16 text as UTF-8 followed by the mark EF BB BF.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class FArchive;
class FStreamer;
class String;

// Stored lengths from this value on are taken for damage: the reader skips them and fails.
constexpr int32 kMaxStoredStringLength = 50001;

// n below 0 measures the text. Writes n + 1 bytes (the byte after the n characters included), or
// only the length 0 for an empty or null text.
bool writeStringData8(FStreamer& streamer, const char8* text, int32 n);
// n below 0 measures the text. False, and nothing written, when the text has no UTF-8 form.
bool writeStringData16(FStreamer& streamer, const char16* text, int32 n);
// In the string's own width.
bool writeStringData(FStreamer& streamer, const String& string);
// Accepts the UTF-8 mark leading or trailing; without it the text stays 8-bit. A refused length
// leaves the string as it was.
bool readStringData(String& string, FStreamer& streamer);

bool writeStringToArchive(const String& string, FArchive& archive);
bool readStringFromArchive(String& string, FArchive& archive);

} // namespace Morvellan
