// Texts by which the user-interface values, window zones and channel commands are addressed: defined once
// for the whole process and compared byte for byte, case-sensitively.
#pragma once

#include "foundation/base/text/ConstString.h"
#include "foundation/components/TranslatedText.h"

#include <string>

namespace Morvellan::Names {

// The project window's, the mixer's and the editors' value names, in their fixed order.
inline constexpr size_t kProjectValueCount = 55;
extern const ConstString projectValueNames[kProjectValueCount];
// The media browser's value names.
inline constexpr size_t kMediaBrowserValueCount = 52;
extern const ConstString mediaBrowserValueNames[kMediaBrowserValueCount];
// The zones of the window layouts.
inline constexpr size_t kZoneCount = 23;
extern const std::string zoneIdentifiers[kZoneCount];
// The channel commands' texts, translated on first use.
inline constexpr size_t kChannelCommandCount = 17;
extern TranslatedText channelCommandTexts[kChannelCommandCount];

} // namespace Morvellan::Names
