// printf-style formatting with UTF-16 formats and UTF-16 text arguments.
#include "foundation/base/text/CLocale.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace Morvellan {

namespace {

// A conversion that would make more than this is refused rather than allocated.
constexpr std::size_t kMaxPiece = std::size_t(1) << 24;

enum class Length
{
	None,
	Char,
	Short,
	Long,
	LongLong,
	LongDouble,
	IntMax,
	Size,
	PtrDiff
};

bool isAsciiDigit(char16 c)
{
	return c >= u'0' && c <= u'9';
}

// Reads a decimal number; false when it does not fit an int.
bool readNumber(const char16*& p, int& out)
{
	long long value = 0;
	while (isAsciiDigit(*p))
	{
		value = value * 10 + (*p - u'0');
		if (value > INT32_MAX)
			return false;
		++p;
	}
	out = static_cast<int>(value);
	return true;
}

// One numeric conversion through the C library, appended as UTF-16 (its output is ASCII).
template<typename Value>
bool appendNumber(std::u16string& out, const std::string& spec, Value value)
{
	int needed = std::snprintf(nullptr, 0, spec.c_str(), value);
	if (needed < 0 || static_cast<std::size_t>(needed) > kMaxPiece)
		return false;
	std::string text(static_cast<std::size_t>(needed) + 1, '\0');
	std::snprintf(text.data(), text.size(), spec.c_str(), value);
	for (int i = 0; i < needed; ++i)
		out += static_cast<char16>(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
	return true;
}

void appendPadded(std::u16string& out, const char16* text, std::size_t count, int width, bool left)
{
	std::size_t pad = (width > 0 && static_cast<std::size_t>(width) > count) ? width - count : 0;
	if (pad > kMaxPiece)
		pad = kMaxPiece;
	if (!left)
		out.append(pad, u' ');
	out.append(text, count);
	if (left)
		out.append(pad, u' ');
}

// One conversion's flags, width, precision and length; printf holds them as the C library reads them.
struct Spec
{
	std::string printf = "%";
	bool left = false;
	int width = -1;
	int precision = -1;
	Length length = Length::None;
};

// Flags and width; false for a width too large or a positional argument.
bool readFlagsAndWidth(const char16*& p, va_list* args, Spec& spec)
{
	while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0' || *p == u'\'')
	{
		spec.left = spec.left || *p == u'-';
		spec.printf += static_cast<char>(*p);
		++p;
	}
	if (*p == u'*')
	{
		spec.width = va_arg(*args, int);
		if (spec.width < 0)
		{
			spec.left = true;
			spec.printf += '-';
			spec.width = spec.width == INT32_MIN ? INT32_MAX : -spec.width;
		}
		++p;
	}
	else if (isAsciiDigit(*p) && !readNumber(p, spec.width))
		return false;
	if (*p == u'$')
		return false;
	if (spec.width >= 0)
		spec.printf += std::to_string(spec.width);
	return true;
}

// False for a precision too large.
bool readPrecision(const char16*& p, va_list* args, Spec& spec)
{
	if (*p != u'.')
		return true;
	++p;
	if (*p == u'*')
	{
		spec.precision = va_arg(*args, int);
		++p;
	}
	else
	{
		spec.precision = 0;
		if (!readNumber(p, spec.precision))
			return false;
	}
	if (spec.precision >= 0)
		spec.printf += "." + std::to_string(spec.precision);
	return true;
}

Length readLength(const char16*& p)
{
	switch (*p)
	{
		case u'h':
		{
			const bool twice = p[1] == u'h';
			p += twice ? 2 : 1;
			return twice ? Length::Char : Length::Short;
		}
		case u'l':
		{
			const bool twice = p[1] == u'l';
			p += twice ? 2 : 1;
			return twice ? Length::LongLong : Length::Long;
		}
		case u'q': ++p; return Length::LongLong;
		case u'L': ++p; return Length::LongDouble;
		case u'j': ++p; return Length::IntMax;
		case u'z': ++p; return Length::Size;
		case u't': ++p; return Length::PtrDiff;
		default: return Length::None;
	}
}

bool appendSigned(std::u16string& out, const Spec& spec, va_list* args)
{
	long long value;
	switch (spec.length)
	{
		case Length::Char: value = static_cast<signed char>(va_arg(*args, int)); break;
		case Length::Short: value = static_cast<short>(va_arg(*args, int)); break;
		case Length::Long: value = va_arg(*args, long); break;
		case Length::LongLong: value = va_arg(*args, long long); break;
		case Length::IntMax: value = va_arg(*args, intmax_t); break;
		case Length::Size:
		case Length::PtrDiff: value = va_arg(*args, ptrdiff_t); break;
		default: value = va_arg(*args, int); break;
	}
	return appendNumber(out, spec.printf + "lld", value);
}

bool appendUnsigned(std::u16string& out, const Spec& spec, char16 conversion, va_list* args)
{
	unsigned long long value;
	switch (spec.length)
	{
		case Length::Char: value = static_cast<unsigned char>(va_arg(*args, unsigned int)); break;
		case Length::Short: value = static_cast<unsigned short>(va_arg(*args, unsigned int)); break;
		case Length::Long: value = va_arg(*args, unsigned long); break;
		case Length::LongLong: value = va_arg(*args, unsigned long long); break;
		case Length::IntMax: value = va_arg(*args, uintmax_t); break;
		case Length::Size: value = va_arg(*args, size_t); break;
		case Length::PtrDiff: value = static_cast<unsigned long long>(va_arg(*args, ptrdiff_t)); break;
		default: value = va_arg(*args, unsigned int); break;
	}
	return appendNumber(out, spec.printf + "ll" + static_cast<char>(conversion), value);
}

bool appendReal(std::u16string& out, const Spec& spec, char16 conversion, va_list* args)
{
	if (spec.length == Length::LongDouble)
		return appendNumber(out, spec.printf + "L" + static_cast<char>(conversion), va_arg(*args, long double));
	return appendNumber(out, spec.printf + static_cast<char>(conversion), va_arg(*args, double));
}

// %c takes an 8-bit character of the default code page (%lc a wide one); %C a UTF-16 unit.
void appendCharacter(std::u16string& out, const Spec& spec, char16 conversion, va_list* args)
{
	unsigned int value = va_arg(*args, unsigned int);
	char16 unit = static_cast<char16>(value);
	if (conversion == u'c' && spec.length != Length::Long)
	{
		char8 byte = static_cast<char8>(value);
		unit = static_cast<unsigned char>(byte) < 0x80 ? static_cast<char16>(byte) : TextEncoding::char8ToChar16(byte);
		if (!unit)
			unit = u'?';
	}
	appendPadded(out, &unit, 1, spec.width, spec.left);
}

void appendText(std::u16string& out, const Spec& spec, va_list* args)
{
	static const char16 kNull[] = u"(null)";
	const char16* text = va_arg(*args, const char16*);
	if (!text)
		text = kNull;
	std::size_t count = 0;
	while (text[count] && (spec.precision < 0 || count < static_cast<std::size_t>(spec.precision)))
		++count;
	appendPadded(out, text, count, spec.width, spec.left);
}

bool appendConversion(std::u16string& out, const Spec& spec, char16 conversion, va_list* args)
{
	switch (conversion)
	{
		case u'd':
		case u'i':
			return appendSigned(out, spec, args);
		case u'o':
		case u'u':
		case u'x':
		case u'X':
			return appendUnsigned(out, spec, conversion, args);
		case u'e':
		case u'E':
		case u'f':
		case u'F':
		case u'g':
		case u'G':
		case u'a':
		case u'A':
			return appendReal(out, spec, conversion, args);
		case u'c':
		case u'C':
			appendCharacter(out, spec, conversion, args);
			return true;
		case u's':
		case u'S':
			appendText(out, spec, args);
			return true;
		case u'p':
			return appendNumber(out, spec.printf + "p", va_arg(*args, void*));
		default:
			return false; // %n, %@, positional and unknown conversions
	}
}

// The whole format into out; false for a conversion this formatter does not offer (positional
// arguments, %n, object conversions), in which case nothing is to be used.
bool formatWide(std::u16string& out, const char16* format, va_list* args)
{
	for (const char16* p = format; *p; ++p)
	{
		if (*p != u'%')
		{
			out += *p;
			continue;
		}
		++p;
		if (*p == u'%')
		{
			out += u'%';
			continue;
		}
		Spec spec;
		if (!readFlagsAndWidth(p, args, spec) || !readPrecision(p, args, spec))
			return false;
		spec.length = readLength(p);
		if (!appendConversion(out, spec, *p, args) || out.size() > kMaxPiece)
			return false;
	}
	return true;
}

} // namespace

int32 String::vsnprintf16(char16* buffer, int32 maxUnits, const char16* format, va_list args)
{
	if (!buffer)
		return 0;
	buffer[0] = 0;
	if (!format)
		return 0;
	std::u16string text;
	bool ok;
	{
		CLocaleScope cLocaleNumbers;
		va_list copy;
		va_copy(copy, args);
		ok = formatWide(text, format, &copy);
		va_end(copy);
	}
	if (!ok)
		return 0;
	std::size_t count = text.size();
	if (maxUnits >= 0 && count > static_cast<std::size_t>(maxUnits))
		count = static_cast<std::size_t>(maxUnits);
	if (count > ConstString::kMaxLength)
		count = ConstString::kMaxLength;
	std::memcpy(buffer, text.data(), count * sizeof(char16));
	buffer[count] = 0;
	return static_cast<int32>(count);
}

int32 String::snprintf16(char16* buffer, const char16* format, ...)
{
	va_list args;
	va_start(args, format);
	int32 result = vsnprintf16(buffer, -1, format, args);
	va_end(args);
	return result;
}

} // namespace Morvellan
