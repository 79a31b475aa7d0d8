// Text helpers of the translators: UTF-16 in and out, and decimal numbers read the way the value boxes do.
#pragma once

#include <cstddef>
#include <string>

namespace Morvellan::MeterText {

// Terminated; cut to the buffer.
void copyTo16(const char* text, char16_t* buffer, size_t bufferSize);
// Characters outside ASCII become '?'.
std::string toNarrow(const char16_t* text);
// The first ',' reads as '.'; when no number starts at the first character, each following one is tried.
bool scanDecimal(const std::string& text, double& value);

} // namespace Morvellan::MeterText
