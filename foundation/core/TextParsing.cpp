// Text value parsing and number formatting in the C locale.
#include "foundation/core/TextParsing.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <type_traits>

namespace Morvellan::Core {

namespace {

bool isSpace(char c)
{
	return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

void trim(StringView& text)
{
	const char* p = text.data;
	size_t n = text.length;
	while (n && isSpace(p[n - 1]))
		--n;
	while (n && isSpace(*p))
	{
		++p;
		--n;
	}
	text = StringView(p, n);
}

void advance(StringView& text, size_t count)
{
	text = StringView(text.data + count, text.length - count);
}

// Digits accumulate in the unsigned type of the target's width, so an overflow wraps instead of being
// undefined; the sign is applied as a modular negation.
template <class T>
bool parseInteger(T& out, StringView& text)
{
	using U = std::make_unsigned_t<T>;
	trim(text);
	size_t i = 0;
	bool negative = false;
	if constexpr (std::is_signed_v<T>)
		if (text.length && text.data[0] == '-')
		{
			negative = true;
			i = 1;
		}
	const size_t firstDigit = i;
	U value = 0;
	while (i < text.length && text.data[i] >= '0' && text.data[i] <= '9')
	{
		value = static_cast<U>(value * 10u + static_cast<U>(text.data[i] - '0'));
		++i;
	}
	if (i == firstDigit)
	{
		out = 0;
		return false;
	}
	out = static_cast<T>(negative ? static_cast<U>(0u - value) : value);
	advance(text, i);
	return true;
}

locale_t cLocale()
{
	static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
	return locale;
}

template <class T>
bool parseFloating(T& out, StringView& text)
{
	trim(text);
	if (text.empty())
		return false;
	const String copy(text.data, text.length);
	char* end = nullptr;
	T value;
	if constexpr (std::is_same_v<T, float>)
		value = strtof_l(copy.c_str(), &end, cLocale());
	else
		value = strtod_l(copy.c_str(), &end, cLocale());
	const size_t consumed = static_cast<size_t>(end - copy.c_str());
	if (consumed == 0)
		return false;
	out = value;
	advance(text, consumed);
	return true;
}

} // namespace

bool parseText(bool& out, StringView& text)
{
	trim(text);
	static const struct
	{
		std::string_view literal;
		bool value;
	} literals[] = {{"0", false}, {"1", true}, {"true", true}, {"false", false}};
	for (const auto& candidate : literals)
	{
		if (candidate.literal.size() > text.length)
			continue;
		bool matches = true;
		for (size_t i = 0; i < candidate.literal.size() && matches; ++i)
			matches = std::tolower(static_cast<unsigned char>(text.data[i])) == candidate.literal[i];
		if (matches)
		{
			out = candidate.value;
			advance(text, candidate.literal.size());
			return true;
		}
	}
	return false;
}

bool parseText(uint8_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(uint16_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(uint32_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(uint64_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(int8_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(int16_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(int32_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(int64_t& out, StringView& text) { return parseInteger(out, text); }
bool parseText(float& out, StringView& text) { return parseFloating(out, text); }
bool parseText(double& out, StringView& text) { return parseFloating(out, text); }

bool parseText(String& out, StringView& text)
{
	trim(text);
	out.assign(text.view());
	return true;
}

std::vector<StringView> splitText(StringView text, char separator, bool skipEmpty)
{
	std::vector<StringView> pieces;
	size_t start = 0;
	for (size_t i = 0; i <= text.length; ++i)
		if (i == text.length || text.data[i] == separator)
		{
			if (!skipEmpty || i > start)
				pieces.emplace_back(text.data + start, i - start);
			start = i + 1;
		}
	return pieces;
}

String formatNumber(double value, int maximumDecimals)
{
	char buffer[400];
	constexpr double kTwoTo63 = 9223372036854775808.0;
	int decimals = maximumDecimals;
	const bool whole = std::fabs(value) < kTwoTo63 && value == std::nearbyint(value);
	if (whole || maximumDecimals <= 0)
		decimals = 0;
	else
	{
		const double magnitude = std::fabs(value);
		const double d = magnitude >= 1 ? std::log10(magnitude) : std::log10(1 / magnitude) + 1;
		const double p = 16 - std::trunc(d);
		if (p >= 0 && p < maximumDecimals)
			decimals = static_cast<int>(p);
	}
	// to_chars is locale-independent; non-finite values come out as "inf"/"nan".
	auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
	if (error != std::errc())
		return {};
	String text(buffer, end);
	if (decimals > 0 && text.find('.') != String::npos)
	{
		while (!text.empty() && text.back() == '0')
			text.pop_back();
		if (!text.empty() && text.back() == '.')
			text.pop_back();
	}
	return text;
}

} // namespace Morvellan::Core
