// Formatted text, number texts, number parsing, trailing numbers and variants of a String.
#include "foundation/base/objects/IAttributes.h"
#include "foundation/base/text/CLocale.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/IString.h"
#include "foundation/base/text/String.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Morvellan {

namespace {

// vsnprintf's size limit: at most 4,094 characters and a terminator.
constexpr int32 kFormatLimit = 4095;

enum class NumberKind
{
	Signed,
	Unsigned,
	Hex,
	Float
};

union Number
{
	int64 s;
	uint64 u;
	double d;
};

// One read at text, as the C library's scanf conversions read (leading blanks skipped).
bool readNumber(const char8* text, NumberKind kind, Number& out)
{
	char* end = nullptr;
	switch (kind)
	{
		case NumberKind::Signed: out.s = strtoll_l(text, &end, 10, cLocale()); break;
		case NumberKind::Unsigned: out.u = strtoull_l(text, &end, 10, cLocale()); break;
		case NumberKind::Hex: out.u = strtoull_l(text, &end, 16, cLocale()); break;
		case NumberKind::Float: out.d = strtod_l(text, &end, cLocale()); break;
	}
	return end && end != text;
}

// Reads at the start of text or, with scanToEnd, at the first later position that holds a number.
bool scanBytes(const char8* text, std::size_t length, NumberKind kind, bool scanToEnd, Number& out)
{
	for (std::size_t at = 0; at < length && text[at]; ++at)
	{
		if (readNumber(text + at, kind, out))
			return true;
		if (!scanToEnd)
			break;
	}
	return false;
}

// UTF-16 text (zero-terminated) in the default code page, '?' for what it lacks.
bool toNarrowBytes(const char16* text, std::string& out)
{
	out.clear();
	int32 units = ConstString::strlen16(text);
	if (units == 0)
		return true;
	int32 capacity = TextEncoding::maximumSizeForEncoding(units, TextEncoding::getDefaultEncoding());
	out.resize(static_cast<std::size_t>(capacity) + 1);
	int32 written = ConstString::wideStringToMultiByte(out.data(), text, capacity, kCodePageDefault);
	if (written < 1)
		return false;
	out.resize(static_cast<std::size_t>(written - 1));
	return true;
}

bool scanText8(const char8* text, NumberKind kind, bool scanToEnd, Number& out)
{
	if (!text || !*text)
		return false;
	return scanBytes(text, std::strlen(text), kind, scanToEnd, out);
}

bool scanText16(const char16* text, NumberKind kind, bool scanToEnd, Number& out)
{
	if (!text || !*text)
		return false;
	std::string bytes;
	if (!toNarrowBytes(text, bytes))
		return false;
	return scanBytes(bytes.c_str(), bytes.size(), kind, scanToEnd, out);
}

} // namespace

// ---- formatting ------------------------------------------------------------------------------

void String::setAsciiText(const char8* text)
{
	if (!wide)
	{
		assign8(text);
		return;
	}
	std::u16string units;
	for (const char8* p = text; *p; ++p)
		units += static_cast<char16>(static_cast<unsigned char>(*p));
	assignWide(units.c_str());
}

String& String::vprintf(const char8* format, va_list args)
{
	char8 text[kFormatLimit + 1];
	text[0] = 0;
	if (format)
	{
		CLocaleScope cLocaleNumbers;
		if (std::vsnprintf(text, kFormatLimit, format, args) < 0)
			text[0] = 0;
	}
	assign8(text);
	return *this;
}

String& String::printf(const char8* format, ...)
{
	va_list args;
	va_start(args, format);
	vprintf(format, args);
	va_end(args);
	return *this;
}

String& String::vprintfWide(const char16* format, va_list args)
{
	char16 text[kFormatLimit + 1];
	vsnprintf16(text, kFormatLimit, format, args);
	assignWide(text);
	return *this;
}

String& String::printfWide(const char16* format, ...)
{
	va_list args;
	va_start(args, format);
	vprintfWide(format, args);
	va_end(args);
	return *this;
}

String& String::printInt64(int64 value)
{
	char8 text[32];
	std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
	setAsciiText(text);
	return *this;
}

String& String::printFloat(double value, uint32 decimals)
{
	// 2^63 itself has no int64 form, so the integral path ends just below it.
	constexpr double kTwoTo63 = 9223372036854775808.0;
	if (value >= -kTwoTo63 && value < kTwoTo63 && (decimals == 0 || std::round(value) == value))
		return printInt64(static_cast<int64>(value));

	uint32 places = decimals;
	if (std::isfinite(value))
	{
		double magnitude = std::fabs(value);
		double e = magnitude >= 1 ? std::log10(magnitude) : 1 - std::log10(magnitude);
		// Negative counts wrap to large unsigned values, so they leave decimals in force.
		uint32 significant = static_cast<uint32>(static_cast<int64>(16 - std::trunc(e)));
		places = std::min(significant, decimals);
	}
	// Digits past the 4,094-character cut could never show, and larger precisions overflow int.
	places = std::min<uint32>(places, kFormatLimit - 1);

	char8 text[kFormatLimit + 1];
	{
		CLocaleScope cLocaleNumbers;
		if (std::snprintf(text, kFormatLimit, "%.*f", static_cast<int>(places), value) < 0)
			text[0] = 0;
	}
	// Only a fraction loses its trailing zeros: "100" and "inf" stay whole, "2.000" becomes "2".
	if (std::strchr(text, '.'))
	{
		std::size_t n = std::strlen(text);
		while (n > 0 && text[n - 1] == '0')
			--n;
		if (n > 0 && text[n - 1] == '.')
			--n;
		text[n] = 0;
	}
	setAsciiText(text);
	return *this;
}

// ---- parsing ---------------------------------------------------------------------------------

namespace {

// The text of s from offset in 8-bit form, or false when there is nothing to read.
bool bytesFrom(const ConstString& s, int32 offset, std::string& out)
{
	if (!s.rawText() || s.length() == 0 || offset >= s.length())
		return false;
	offset = std::max(offset, 0);
	if (s.isWide())
		return toNarrowBytes(static_cast<const char16*>(s.rawText()) + offset, out);
	out.assign(static_cast<const char8*>(s.rawText()) + offset, static_cast<std::size_t>(s.length() - offset));
	return true;
}

bool scanString(const ConstString& s, int32 offset, NumberKind kind, bool scanToEnd, Number& out)
{
	std::string bytes;
	if (!bytesFrom(s, offset, bytes))
		return false;
	return scanBytes(bytes.c_str(), bytes.size(), kind, scanToEnd, out);
}

} // namespace

bool String::scanInt64(int64& value, int32 offset, bool scanToEnd) const
{
	Number n;
	if (!scanString(*this, offset, NumberKind::Signed, scanToEnd, n))
		return false;
	value = n.s;
	return true;
}

bool String::scanUInt64(uint64& value, int32 offset, bool scanToEnd) const
{
	Number n;
	if (!scanString(*this, offset, NumberKind::Unsigned, scanToEnd, n))
		return false;
	value = n.u;
	return true;
}

bool String::scanInt32(int32& value, int32 offset, bool scanToEnd) const
{
	Number n;
	if (!scanString(*this, offset, NumberKind::Signed, scanToEnd, n))
		return false;
	value = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(n.s)));
	return true;
}

bool String::scanUInt32(uint32& value, int32 offset, bool scanToEnd) const
{
	Number n;
	if (!scanString(*this, offset, NumberKind::Unsigned, scanToEnd, n))
		return false;
	value = static_cast<uint32>(n.u);
	return true;
}

bool String::scanHex(uint8& value, int32 offset, bool scanToEnd) const
{
	Number n;
	if (!scanString(*this, offset, NumberKind::Hex, scanToEnd, n))
		return false;
	value = static_cast<uint8>(n.u);
	return true;
}

bool String::scanFloat(double& value, int32 offset, bool scanToEnd) const
{
	if (!buffer || len == 0 || offset >= static_cast<int32>(len))
		return false;
	uint32 start = static_cast<uint32>(std::max(offset, 0));
	std::string bytes;
	// Only the first comma is a decimal comma; a later one (a thousands separator) ends the number.
	if (wide)
	{
		std::u16string units(buffer16(), len);
		std::size_t comma = units.find(u',', start);
		if (comma != std::u16string::npos)
			units[comma] = u'.';
		if (!toNarrowBytes(units.c_str(), bytes))
			return false;
	}
	else
	{
		bytes.assign(buffer8(), len);
		std::size_t comma = bytes.find(',', start);
		if (comma != std::string::npos)
			bytes[comma] = '.';
	}
	if (start >= bytes.size())
		return false;
	Number n;
	if (!scanBytes(bytes.c_str() + start, bytes.size() - start, NumberKind::Float, scanToEnd, n))
		return false;
	value = n.d;
	return true;
}

bool String::scanInt64Text(const char8* text, int64& value, bool scanToEnd)
{
	Number n;
	if (!scanText8(text, NumberKind::Signed, scanToEnd, n))
		return false;
	value = n.s;
	return true;
}

bool String::scanInt64Text16(const char16* text, int64& value, bool scanToEnd)
{
	Number n;
	if (!scanText16(text, NumberKind::Signed, scanToEnd, n))
		return false;
	value = n.s;
	return true;
}

bool String::scanUInt64Text(const char8* text, uint64& value, bool scanToEnd)
{
	Number n;
	if (!scanText8(text, NumberKind::Unsigned, scanToEnd, n))
		return false;
	value = n.u;
	return true;
}

bool String::scanUInt64Text16(const char16* text, uint64& value, bool scanToEnd)
{
	Number n;
	if (!scanText16(text, NumberKind::Unsigned, scanToEnd, n))
		return false;
	value = n.u;
	return true;
}

bool String::scanHexText(const char8* text, uint8& value, bool scanToEnd)
{
	Number n;
	if (!scanText8(text, NumberKind::Hex, scanToEnd, n))
		return false;
	value = static_cast<uint8>(n.u);
	return true;
}

bool String::scanHexText16(const char16* text, uint8& value, bool scanToEnd)
{
	Number n;
	if (!scanText16(text, NumberKind::Hex, scanToEnd, n))
		return false;
	value = static_cast<uint8>(n.u);
	return true;
}

// ---- trailing numbers ------------------------------------------------------------------------

int32 String::getTrailingNumberIndex(int32 width) const
{
	if (!buffer || len == 0)
		return -1;
	uint32 first = len;
	while (first > 0 && isDigit(static_cast<int32>(first - 1)))
		--first;
	uint32 digits = len - first;
	if (digits == 0 || (width > 0 && digits != static_cast<uint32>(width)))
		return -1;
	return static_cast<int32>(first);
}

int64 String::getTrailingNumber(int64 fallback) const
{
	int32 first = getTrailingNumberIndex(0);
	int64 value = 0;
	if (first < 0 || !scanInt64(value, first, true))
		return fallback;
	return value;
}

bool String::incrementTrailingNumber(uint32 width, char16 separator, int32 minNumber, bool applyOnlyFormat)
{
	if (width > 32)
		return false;
	int64 number = 1;
	int32 first = getTrailingNumberIndex(0);
	if (first >= 0)
	{
		int32 cut = first;
		int64 value = 0;
		if (scanInt64(value, first, true))
			number = (applyOnlyFormat || value == INT64_MAX) ? value : value + 1;
		if (separator != 0 && first >= 1)
		{
			bool isSeparator = false;
			if (wide)
				isSeparator = buffer16()[first - 1] == separator;
			else
			{
				char8 byte = 0;
				isSeparator = TextEncoding::char16ToOneByte(separator, byte) && buffer8()[first - 1] == byte;
			}
			if (isSeparator)
				cut = first - 1;
		}
		if (!resizeBuffer(static_cast<uint32>(cut), wide, false))
		{
			if (wide)
				static_cast<char16*>(buffer)[cut] = 0;
			else
				static_cast<char8*>(buffer)[cut] = 0;
		}
		updateLength();
	}
	if (number < static_cast<int64>(static_cast<uint32>(minNumber)))
		number = static_cast<uint32>(minNumber);

	unsigned int shown = static_cast<uint32>(number);
	int digits = static_cast<int>(width);
	bool withSeparator = separator != 0 && !isEmpty();
	if (wide)
	{
		char16 text[64];
		if (withSeparator)
			snprintf16(text, u"%C%0*u", static_cast<unsigned int>(separator), digits, shown);
		else
			snprintf16(text, u"%0*u", digits, shown);
		appendWide(text);
		return true;
	}
	char8 text[64];
	char8 separatorBytes[9] = {0};
	if (withSeparator)
		TextEncoding::char16ToChar8(separator, separatorBytes);
	std::snprintf(text, sizeof text, "%s%0*u", separatorBytes, digits, shown);
	append8(text);
	return true;
}

// ---- variants and attribute sets -------------------------------------------------------------

String::String(const FVariant& value)
{
	wide = 1;
	fromVariant(value);
}

bool String::fromVariant(const FVariant& value)
{
	switch (value.getType() & ~FVariant::kOwner)
	{
		case FVariant::kInteger: printInt64(value.getInt()); return true;
		case FVariant::kFloat: printFloat(value.getFloat(), 6); return true;
		case FVariant::kString8: assign8(value.getString8()); return true;
		case FVariant::kString16: assignWide(value.getString16()); return true;
		case FVariant::kObject:
		{
			FUnknown* object = value.getObject();
			void* face = nullptr;
			if (object && object->queryInterface(IString::iid.toTUID(), &face) == resultOk && face)
			{
				auto* text = static_cast<IString*>(face);
				if (text->isWideString())
					assignWide(text->getText16());
				else
					assign8(text->getText8());
				text->release();
			}
			return true;
		}
		default:
			resizeBuffer(0, wide, false);
			return false;
	}
}

bool String::fromAttributes(IAttributes* list, const char8* attributeId)
{
	if (!list)
		return false;
	FVariant value; // releases what the list handed over when it goes
	if (list->get(attributeId, value) != resultOk)
		return false;
	return fromVariant(value);
}

bool String::toAttributes(IAttributes* list, const char8* attributeId) const
{
	if (!list)
		return false;
	FVariant value;
	toVariant(value);
	return list->set(attributeId, value) == resultOk;
}

} // namespace Morvellan
