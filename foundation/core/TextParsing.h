// Reading one value from the front of an 8-bit text, cutting texts at a separator, and the number format
// of the text serialisers. Parsing and formatting follow the C locale whatever the process's locale is.
#pragma once

#include "foundation/core/CoreString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Morvellan::Core {

// A non-owning view; the empty view has a null pointer and length 0.
struct StringView
{
	const char* data = nullptr;
	size_t length = 0;

	StringView() = default;
	StringView(const char* text, size_t size) : data(size ? text : nullptr), length(size) {}
	StringView(std::string_view text) : StringView(text.data(), text.size()) {}
	std::string_view view() const { return {data ? data : "", length}; }
	bool empty() const { return length == 0; }
};

// Each parser trims the view (space, line feed, carriage return, tab) and, on success, advances it past
// what it read. The trimmed view replaces the caller's even when the parse fails.
bool parseText(bool& out, StringView& text);
bool parseText(uint8_t& out, StringView& text);
bool parseText(uint16_t& out, StringView& text);
bool parseText(uint32_t& out, StringView& text);
bool parseText(uint64_t& out, StringView& text);
bool parseText(int8_t& out, StringView& text);
bool parseText(int16_t& out, StringView& text);
bool parseText(int32_t& out, StringView& text);
bool parseText(int64_t& out, StringView& text);
bool parseText(float& out, StringView& text);
bool parseText(double& out, StringView& text);
bool parseText(String& out, StringView& text);

// The same on a copy of the view: the caller's text stays as it is.
template <class T>
bool parseText(T& out, const char* text, size_t length)
{
	StringView view(text, length);
	return parseText(out, view);
}

// k separators give k + 1 pieces (one empty piece for an empty text); skipEmpty leaves empty pieces out.
std::vector<StringView> splitText(StringView text, char separator, bool skipEmpty);

// A whole number within ±2^63 (any value with maximumDecimals 0) without a point; otherwise fixed notation
// with 16 − trunc(d) decimals capped at the maximum (d = log10|v|, or log10(1/|v|) + 1 below 1), trailing
// zeros and then a trailing point dropped.
String formatNumber(double value, int maximumDecimals);

} // namespace Morvellan::Core
