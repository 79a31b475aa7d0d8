// printf-style formatting with UTF-16 formats and UTF-16 text arguments.
#include "foundation/base/text/CLocale.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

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

// The whole format into out; false for a conversion this formatter does not offer (positional
// arguments, %n, object conversions), in which case nothing is to be used.
bool formatWide(std::u16string& out, const char16* format, va_list args)
{
	static const char16 kNull[] = u"(null)";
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

		std::string spec = "%";
		bool left = false;
		while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0' || *p == u'\'')
		{
			left = left || *p == u'-';
			spec += static_cast<char>(*p);
			++p;
		}
		int width = -1;
		if (*p == u'*')
		{
			width = va_arg(args, int);
			if (width < 0)
			{
				left = true;
				spec += '-';
				width = width == INT32_MIN ? INT32_MAX : -width;
			}
			++p;
		}
		else if (isAsciiDigit(*p) && !readNumber(p, width))
			return false;
		if (*p == u'$')
			return false;
		if (width >= 0)
			spec += std::to_string(width);

		int precision = -1;
		if (*p == u'.')
		{
			++p;
			if (*p == u'*')
			{
				precision = va_arg(args, int);
				++p;
			}
			else
			{
				precision = 0;
				if (!readNumber(p, precision))
					return false;
			}
			if (precision >= 0)
				spec += "." + std::to_string(precision);
		}

		Length length = Length::None;
		switch (*p)
		{
			case u'h':
				length = p[1] == u'h' ? Length::Char : Length::Short;
				p += p[1] == u'h' ? 2 : 1;
				break;
			case u'l':
				length = p[1] == u'l' ? Length::LongLong : Length::Long;
				p += p[1] == u'l' ? 2 : 1;
				break;
			case u'q': length = Length::LongLong; ++p; break;
			case u'L': length = Length::LongDouble; ++p; break;
			case u'j': length = Length::IntMax; ++p; break;
			case u'z': length = Length::Size; ++p; break;
			case u't': length = Length::PtrDiff; ++p; break;
			default: break;
		}

		char16 conversion = *p;
		bool ok = true;
		switch (conversion)
		{
			case u'd':
			case u'i':
			{
				long long value;
				switch (length)
				{
					case Length::Char: value = static_cast<signed char>(va_arg(args, int)); break;
					case Length::Short: value = static_cast<short>(va_arg(args, int)); break;
					case Length::Long: value = va_arg(args, long); break;
					case Length::LongLong: value = va_arg(args, long long); break;
					case Length::IntMax: value = va_arg(args, intmax_t); break;
					case Length::Size:
					case Length::PtrDiff: value = va_arg(args, ptrdiff_t); break;
					default: value = va_arg(args, int); break;
				}
				ok = appendNumber(out, spec + "lld", value);
				break;
			}
			case u'o':
			case u'u':
			case u'x':
			case u'X':
			{
				unsigned long long value;
				switch (length)
				{
					case Length::Char: value = static_cast<unsigned char>(va_arg(args, unsigned int)); break;
					case Length::Short: value = static_cast<unsigned short>(va_arg(args, unsigned int)); break;
					case Length::Long: value = va_arg(args, unsigned long); break;
					case Length::LongLong: value = va_arg(args, unsigned long long); break;
					case Length::IntMax: value = va_arg(args, uintmax_t); break;
					case Length::Size: value = va_arg(args, size_t); break;
					case Length::PtrDiff: value = static_cast<unsigned long long>(va_arg(args, ptrdiff_t)); break;
					default: value = va_arg(args, unsigned int); break;
				}
				ok = appendNumber(out, spec + "ll" + static_cast<char>(conversion), value);
				break;
			}
			case u'e':
			case u'E':
			case u'f':
			case u'F':
			case u'g':
			case u'G':
			case u'a':
			case u'A':
				if (length == Length::LongDouble)
					ok = appendNumber(out, spec + "L" + static_cast<char>(conversion), va_arg(args, long double));
				else
					ok = appendNumber(out, spec + static_cast<char>(conversion), va_arg(args, double));
				break;
			case u'c':
			case u'C':
			{
				unsigned int value = va_arg(args, unsigned int);
				char16 unit = static_cast<char16>(value);
				// %c takes an 8-bit character of the default code page (%lc a wide one); %C a UTF-16 unit.
				if (conversion == u'c' && length != Length::Long)
				{
					char8 byte = static_cast<char8>(value);
					unit = static_cast<unsigned char>(byte) < 0x80 ? static_cast<char16>(byte) : TextEncoding::char8ToChar16(byte);
					if (!unit)
						unit = u'?';
				}
				appendPadded(out, &unit, 1, width, left);
				break;
			}
			case u's':
			case u'S':
			{
				const char16* text = va_arg(args, const char16*);
				if (!text)
					text = kNull;
				std::size_t count = 0;
				while (text[count] && (precision < 0 || count < static_cast<std::size_t>(precision)))
					++count;
				appendPadded(out, text, count, width, left);
				break;
			}
			case u'p': ok = appendNumber(out, spec + "p", va_arg(args, void*)); break;
			default: ok = false; break; // %n, %@, positional and unknown conversions
		}
		if (!ok)
			return false;
		if (out.size() > kMaxPiece)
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
		ok = formatWide(text, format, copy);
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
