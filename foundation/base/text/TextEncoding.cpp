// Code-page conversions, the in-place width changes of String and the platform string bridge.
#include "foundation/base/text/TextEncoding.h"
#include "foundation/base/text/PlatformString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/Utf8Codec.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

namespace {
// Written once at start by the localisation service, read everywhere afterwards.
std::atomic<uint32> defaultEncoding{kTextEncodingMacRoman};
} // namespace

// ---- encodings -------------------------------------------------------------------------------

uint32 TextEncoding::fromCodePage(int32 codePage)
{
	switch (codePage)
	{
		case kCodePageDefault: return getDefaultEncoding();
		case kCodePageMacRoman: return kTextEncodingMacRoman;
		case kCodePageShiftJIS: return kTextEncodingShiftJIS_X0213;
		case kCodePageWindowsLatin1: return kTextEncodingWindowsLatin1;
		case kCodePageMacCentralEurope: return kTextEncodingMacCentralEurRoman;
		case kCodePageUTF8: return kTextEncodingUTF8;
		default: return kTextEncodingASCII;
	}
}

void TextEncoding::setDefaultEncoding(uint32 encoding)
{
	defaultEncoding.store(encoding, std::memory_order_relaxed);
}

uint32 TextEncoding::getDefaultEncoding()
{
	return defaultEncoding.load(std::memory_order_relaxed);
}

int32 TextEncoding::maximumSizeForEncoding(int32 unitCount, uint32 encoding)
{
	if (unitCount <= 0)
		return 0;
	int64 perUnit = 1;
	switch (encoding)
	{
		case kTextEncodingUTF8: perUnit = 3; break; // a surrogate pair (2 units) needs only 4
		case kTextEncodingUnicode:
		case kTextEncodingShiftJIS_X0213: perUnit = 2; break;
		default: break;
	}
	return static_cast<int32>(std::min<int64>(unitCount * perUnit, INT32_MAX - 1));
}

char16 TextEncoding::char8ToChar16(char8 c)
{
	if (!c)
		return 0;
	std::u16string units;
	if (!TextCodec::decode(&c, 1, getDefaultEncoding(), units) || units.empty())
		return 0;
	return units[0];
}

int32 TextEncoding::char16ToChar8(char16 c, char8 out[9])
{
	const char16 single[2] = {c, 0};
	int32 result = ConstString::wideStringToMultiByte(out, single, 8, kCodePageDefault);
	return result > 0 ? result - 1 : 0;
}

bool TextEncoding::char16ToOneByte(char16 c, char8& out)
{
	if (!c)
		return false;
	char8 bytes[8];
	auto result = TextCodec::encode(&c, 1, getDefaultEncoding(), bytes, sizeof bytes, 0);
	if (!result.ok || !result.complete || result.written != 1)
		return false;
	out = bytes[0];
	return true;
}

std::u16string toUtf16String(const char8* utf8, std::size_t length)
{
	std::u16string result;
	if (!utf8 || length == 0)
		return result;
	if (!TextCodec::decode(utf8, length, kTextEncodingUTF8, result))
		result.clear();
	return result;
}

// Pieces before the first, between and after the last delimiter, in order. Without skipEmpty
// adjacent delimiters give an empty piece and an empty text gives one empty piece.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiters, bool skipEmpty)
{
	std::vector<std::string> pieces;
	std::size_t start = 0;
	for (;;)
	{
		std::size_t end = text.find_first_of(delimiters, start);
		std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
		if (!skipEmpty || !piece.empty())
			pieces.push_back(std::move(piece));
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	return pieces;
}

// ---- buffer conversions ----------------------------------------------------------------------

int32 ConstString::multiByteToWideString(char16* dest, const char8* source, int32 charCount, int32 codePage)
{
	if (!source || !*source)
	{
		if (dest && charCount > 0)
			dest[0] = 0;
		return 0;
	}
	std::u16string units;
	if (!TextCodec::decode(source, std::strlen(source), TextEncoding::fromCodePage(codePage), units))
		return 0;
	if (units.size() >= static_cast<std::size_t>(INT32_MAX))
		return 0;
	if (!dest)
		return static_cast<int32>(units.size()) + 1;
	std::size_t n = std::min(units.size(), static_cast<std::size_t>(std::max(charCount, 0)));
	if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF)
		--n; // never leave half a surrogate pair
	std::memcpy(dest, units.data(), n * sizeof(char16));
	dest[n] = 0;
	return static_cast<int32>(n) + 1;
}

int32 ConstString::wideStringToMultiByte(char8* dest, const char16* source, int32 charCount, int32 codePage)
{
	if (!source)
		return 0;
	int32 units = strlen16(source);
	uint32 encoding = TextEncoding::fromCodePage(codePage);
	if (!dest)
		return TextEncoding::maximumSizeForEncoding(units, encoding);
	const auto capacity = static_cast<std::size_t>(std::max(charCount, 0));
	auto result = encoding == kTextEncodingUTF8
					  ? Utf8Codec::encode(source, static_cast<std::size_t>(units), dest, capacity, '?')
					  : TextCodec::encode(source, static_cast<std::size_t>(units), encoding, dest, capacity, '?');
	std::size_t written = result.ok ? result.written : 0;
	dest[written] = 0;
	return written ? static_cast<int32>(written) + 1 : 0;
}

// ---- in-place width changes ------------------------------------------------------------------

bool String::convertToWideInPlace(int32 codePage) const
{
	if (wide)
		return true;
	if (!buffer || len == 0)
	{
		// A 1-byte buffer must not be read as a UTF-16 terminator.
		freeBuffer();
		len = 0;
		wide = 1;
		return true;
	}
	const char8* text = buffer8();
	std::size_t bytes = std::strlen(text);
	std::u16string units;
	if (bytes == 0 || !TextCodec::decode(text, bytes, TextEncoding::fromCodePage(codePage), units) || units.empty())
		return false;
	return adoptWide(units.data(), units.size());
}

bool String::convertToWide(int32 codePage)
{
	return convertToWideInPlace(codePage);
}

bool String::convertToNarrow(int32 codePage)
{
	if (wide && buffer && len > 0)
		return convertToMultiByte(codePage);
	return true;
}

bool String::convertToMultiByte(int32 codePage)
{
	discardNarrowCopy();
	if (!wide)
	{
		if (codePage == kCodePageDefault || !buffer || len == 0)
			return true;
		if (!convertToWideInPlace(kCodePageDefault))
			return false;
	}
	if (!buffer || len == 0)
	{
		freeBuffer();
		len = 0;
		wide = 0;
		return true;
	}
	int32 capacity = TextEncoding::maximumSizeForEncoding(static_cast<int32>(len), TextEncoding::fromCodePage(codePage));
	auto* narrow = static_cast<char8*>(std::malloc(static_cast<std::size_t>(capacity) + 1));
	if (!narrow)
		return false;
	int32 result = wideStringToMultiByte(narrow, buffer16(), capacity, codePage);
	if (result < 1)
	{
		std::free(narrow);
		return false;
	}
	if (auto* exact = static_cast<char8*>(std::realloc(narrow, static_cast<std::size_t>(result))))
		narrow = exact;
	freeBuffer();
	buffer = narrow;
	bufferBytes = static_cast<std::size_t>(result);
	wide = 0;
	len = static_cast<uint32>(std::strlen(narrow));
	return true;
}

// Reading 8-bit text of UTF-16 must never lose characters for good: the string changes width only
// when its text comes back unchanged from the default code page.
void String::narrowForReading() const
{
	uint32 encoding = TextEncoding::getDefaultEncoding();
	int32 units = strlen16(buffer16());
	int32 capacity = TextEncoding::maximumSizeForEncoding(units, encoding);
	auto* narrow = static_cast<char8*>(std::malloc(static_cast<std::size_t>(capacity) + 1));
	if (!narrow)
		return;
	auto result = TextCodec::encode(buffer16(), static_cast<std::size_t>(units), encoding, narrow,
									static_cast<std::size_t>(capacity), '?');
	if (!result.ok || result.written == 0)
	{
		std::free(narrow);
		return;
	}
	narrow[result.written] = 0;

	bool lossless = result.substituted == 0 && result.complete && static_cast<uint32>(units) == len;
	if (lossless)
	{
		std::u16string back;
		lossless = TextCodec::decode(narrow, result.written, encoding, back) && back.size() == len
				   && std::memcmp(back.data(), buffer16(), len * sizeof(char16)) == 0;
	}
	if (!lossless)
	{
		narrowCopy = narrow;
		narrowCopyLength = result.written;
		return;
	}
	if (auto* exact = static_cast<char8*>(std::realloc(narrow, result.written + 1)))
		narrow = exact;
	freeBuffer();
	buffer = narrow;
	bufferBytes = result.written + 1;
	wide = 0;
	len = static_cast<uint32>(result.written);
}

bool String::fromUTF8(const char8* utf8)
{
	if (utf8 && utf8 == buffer)
		return wide ? true : convertToWideInPlace(kCodePageUTF8);
	if (!utf8 || !*utf8)
	{
		freeBuffer();
		len = 0;
		wide = 1;
		return true;
	}
	// Decoded aside first, so that invalid bytes leave the string as it was: a short text on the
	// stack, then copied into the buffer it may keep; a long one into a buffer of its own.
	const std::size_t bytes = std::strlen(utf8);
	if (bytes <= 256)
	{
		char16 units[256];
		const std::ptrdiff_t count = Utf8Codec::decode(utf8, bytes, units);
		if (count < 0)
			return false;
		// A buffer that holds the text and is at most twice its size is kept, as growth by
		// appending keeps room: converting many short texts into one string then reallocates
		// only when their sizes differ a lot.
		const std::size_t needed = (static_cast<std::size_t>(count) + 1) * sizeof(char16);
		if (buffer && bufferBytes >= needed && bufferBytes <= 2 * needed)
		{
			discardNarrowCopy();
			wide = 1;
		}
		else if (!resizeBuffer(static_cast<uint32>(count), true, false))
			return false;
		std::memcpy(buffer, units, static_cast<std::size_t>(count) * sizeof(char16));
		static_cast<char16*>(buffer)[count] = 0;
		len = static_cast<uint32>(count);
		return true;
	}
	if (bytes > kMaxLength)
	{
		std::u16string units;
		if (!TextCodec::decode(utf8, bytes, kTextEncodingUTF8, units))
			return false;
		return adoptWide(units.data(), units.size());
	}
	auto* fresh = static_cast<char16*>(std::malloc((bytes + 1) * sizeof(char16)));
	if (!fresh)
		return false;
	const std::ptrdiff_t count = Utf8Codec::decode(utf8, bytes, fresh);
	if (count < 0)
	{
		std::free(fresh);
		return false;
	}
	fresh[count] = 0;
	std::size_t used = (static_cast<std::size_t>(count) + 1) * sizeof(char16);
	if (auto* exact = static_cast<char16*>(std::realloc(fresh, used)))
		fresh = exact;
	freeBuffer();
	buffer = fresh;
	bufferBytes = used;
	wide = 1;
	len = static_cast<uint32>(count);
	return true;
}

// ---- platform strings ------------------------------------------------------------------------

PlatformString* ConstString::toCFStringRef(uint32 encoding, bool mutableCopy) const
{
	std::u16string units;
	if (wide)
	{
		if (encoding == kTextEncodingDefaultForWidth)
			encoding = kTextEncodingUnicode;
		if (buffer && len > 0
		   && !TextCodec::decode(static_cast<const char8*>(buffer), len * sizeof(char16), encoding, units))
			return nullptr;
	}
	else
	{
		if (encoding == kTextEncodingDefaultForWidth)
			encoding = kTextEncodingASCII;
		const char8* text = buffer ? buffer8() : kEmpty8;
		std::size_t bytes = std::find(text, text + len, '\0') - text;
		if (bytes > 0 && !TextCodec::decode(text, bytes, encoding, units))
			return nullptr;
	}
	return PlatformString::create(std::move(units), mutableCopy);
}

bool String::fromCFStringRef(const PlatformString* string, uint32 encoding)
{
	if (!string)
		return false;
	const std::u16string& source = string->getText();
	std::size_t count = source.size();
	if (!wide)
	{
		if (encoding == kTextEncodingDefaultForWidth)
			encoding = kTextEncodingASCII;
		// Twice the characters is all the room there is; a longer text fails rather than being cut.
		std::string bytes(2 * count, '\0');
		auto result = TextCodec::encode(source.data(), count, encoding, bytes.data(), bytes.size(), 0);
		if (!result.ok || !result.complete)
			return false;
		bytes.resize(result.written);
		assign8(bytes.c_str());
		return true;
	}
	if (encoding == kTextEncodingDefaultForWidth)
		encoding = kTextEncodingUnicode;
	if (count == 0)
		return false;
	// The encoded bytes fill the UTF-16 buffer as they come; characters the encoding lacks become blanks.
	std::u16string packed(count + 1, u'\0');
	auto result = TextCodec::encode(source.data(), count, encoding, reinterpret_cast<char8*>(packed.data()),
									count * sizeof(char16), ' ');
	if (!result.ok || result.written == 0)
		return false;
	return adoptWide(packed.data(), static_cast<std::size_t>(strlen16(packed.data())));
}

bool String::normalize(int32 form)
{
	if (!wide)
		return false;
	if (!buffer)
		return true;
	PlatformString* copy = toCFStringRef(kTextEncodingDefaultForWidth, true);
	if (!copy)
		return false;
	bool result = copy->normalize(form) && fromCFStringRef(copy, kTextEncodingDefaultForWidth);
	copy->release();
	return result;
}

bool String::isNormalized(int32 form) const
{
	if (form != 0 || !wide)
		return false;
	if (!buffer || len == 0)
		return true;
	return TextCodec::isNormalized(buffer16(), len, form);
}

} // namespace Morvellan
