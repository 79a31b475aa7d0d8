// The owning text of the program: 8-bit or UTF-16 in one heap buffer, changing its width on
// demand. Appending leaves spare room behind the terminator; every other change sizes the buffer
// exactly.
#pragma once

#include "foundation/base/text/ConstString.h"
#include "foundation/base/text/UnitScan.h"

#include <cstdarg>
#include <cstddef>
#include <utility>

namespace Morvellan {

class IAttributes;
class IString;
class IStringResult;

class String : public ConstString
{
public:
	String() { wide = 1; }
	String(const char8* text, int32 length = -1, bool isTerminated = true);
	String(const char16* text, int32 length = -1, bool isTerminated = true);
	// UTF-16 made from 8-bit text in a code page; stays 8-bit (empty or a copy) when that fails.
	String(const char8* text, int32 codePage, int32 length, bool isTerminated);
	String(const ConstString& other, int32 n = -1);
	String(const String& other);
	String(String&& other) noexcept;
	explicit String(IString* object); // copies the object's text in its width
	~String() override;

	String& operator=(const String& other) { return assign(other); }
	String& operator=(String&& other) noexcept;

	// Reading in the other width converts the string in place (8-bit to UTF-16 always, UTF-16
	// to 8-bit only when the text survives the round trip; otherwise the 8-bit text is a
	// separate copy that stays valid until the string next changes). A failed conversion
	// answers the static empty text.
	const char8* narrowText() const override;
	const char16* wideText() const override;
	char8 getChar8(int32 index) const override;
	char16 getChar16(int32 index) const override;

	void updateLength();

	// Sets the width at once and sizes the buffer to newLength + 1 units; the length field and the
	// content are left to the caller (fill blanks the units past the old length). False when
	// out of memory, the old buffer kept.
	bool resize(uint32 newLength, bool wide, bool fill = false);

	String& assign(const ConstString& other, int32 n = -1);
	String& assignWide(const char16* text, int32 n = -1, bool isTerminated = true);
	String& assign8(const char8* text, int32 n = -1, bool isTerminated = true);
	String& assignChars8(char8 c, int32 n);
	String& assignChars(char16 c, int32 n);
	void take(String& other);
	void take(void* mallocBuffer, bool isWide); // adopts a malloc'ed, zero-terminated text
	void* pass();                                // the caller frees the result with free()
	void swap(String& other);

	String& append(const ConstString& other, int32 n = -1)
	{
		// A view may end before its text's terminator, so its own length bounds what is appended.
		const int32 total = other.length();
		const int32 count = (n < 0 || n > total) ? total : n;
		if (other.isWide())
			return appendWide(other.wideText(), count);
		return append8(other.narrowText(), count);
	}
	String& appendWide(const char16* text, int32 n = -1)
	{
		// The common case inline: a short counted UTF-16 piece onto UTF-16 text with room behind it.
		// The source may lie in this very buffer, which does not move here.
		if (text && wide && len > 0 && !narrowCopy && n >= 0 && n <= 64 && text != buffer)
		{
			const uint32 count = UnitScan::beforeZero(text, static_cast<uint32>(n));
			if (count > 0 && len + count <= kMaxLength
				&& (static_cast<std::size_t>(len) + count + 1) * sizeof(char16) <= bufferBytes)
			{
				char16* end = static_cast<char16*>(buffer) + len;
				__builtin_memmove(end, text, count * sizeof(char16));
				end[count] = 0;
				len += count;
				return *this;
			}
		}
		return appendWideAnyhow(text, n);
	}
	String& append8(const char8* text, int32 n = -1);
	String& appendChar8(char8 c, int32 n = 1);
	String& appendChar16(char16 c, int32 n = 1);

	bool setCharAt8(int32 index, char8 c);
	bool setCharAt(int32 index, char16 c);

	bool extract(String& result, int32 index, int32 n = -1) const;
	int32 copyTo8(char8* buffer, int32 index = 0, int32 n = -1) const;
	int32 copyTo16(char16* buffer, int32 index = 0, int32 n = -1) const;

	uint8* toLengthByteText(uint8* buffer) const; // buffer holds 256 bytes
	void fromLengthByteText(const uint8* buffer);

	// Points the variant at this string's text in its width, not owned: the variant must not
	// outlive the string or its next change.
	void toVariant(FVariant& value) const;
	// Hands the buffer to the variant as an owned text and leaves this string empty.
	void passToVariant(FVariant& value);
	void toStringResult(IStringResult* result) const;
	void toIString(IString* target) const;

	// Case-sensitive equality with an 8-bit text.
	bool isEqual(const char8* text) const;

	// ---- editing ---------------------------------------------------------------------------
	// An operand of the other width is converted with the default code page; when a conversion
	// fails the string stays as it was. An index may equal the length (insertion appends).
	String& insertAt(int32 index, const ConstString& other, int32 n = -1);
	String& insertAt(int32 index, const char16* text, int32 n = -1);
	String& insertAt8(int32 index, const char8* text, int32 n = -1);
	// Replaces count characters at index (the rest when negative) by text; never inserts into an
	// empty range.
	String& replaceRange(int32 index, int32 count, const ConstString& other, int32 n = -1);
	String& replaceRange(int32 index, int32 count, const char8* text, int32 n = -1);
	String& replaceRangeWide(int32 index, int32 count, const char16* text, int32 n = -1);
	// Removes n characters at index; a negative n or one reaching past the end cuts the text there.
	String& remove(int32 index, int32 n = -1);
	bool removeSubString(const ConstString& sub, bool all = true);
	// Answers the number of replacements; the search resumes behind each replacement.
	int32 replace(const char8* toReplace, const char8* by, bool all = true, int32 mode = 0);
	int32 replaceWide(const char16* toReplace, const char16* by, bool all = true, int32 mode = 0);
	// Every character of set becomes by (a blank when by is 0).
	bool replaceChars8(const char8* set, char8 by);
	bool replaceChars(const char16* set, char16 by);
	bool removeChars8(const char8* set);
	bool removeChars16(const char16* set);

	// Character groups: 0 white space, 1 everything not alphanumeric, 2 everything not
	// alphabetic; other values do nothing. trim removes the group at both ends and answers
	// whether the text changed; removeChars removes it everywhere.
	bool trim(int32 group = 0);
	void removeChars(int32 group = 0);

	void toLower();
	void toUpper();
	void toLowerAt(int32 index);
	void toUpperAt(int32 index);

	// ---- formatting and number parsing -----------------------------------------------------
	// The whole text is replaced; results are cut at 4,094 characters (4,095 UTF-16 units).
	String& printf(const char8* format, ...) __attribute__((format(printf, 2, 3)));
	String& vprintf(const char8* format, va_list args) __attribute__((format(printf, 2, 0)));
	// UTF-16 formats: %s and %S take UTF-16 text, %c an 8-bit character of the default code page,
	// %C a UTF-16 unit. The compiler cannot check these, so callers pass only literal formats.
	String& printfWide(const char16* format, ...);
	String& vprintfWide(const char16* format, va_list args);
	// At most maxUnits units (all when negative) plus a terminator; an empty text when the
	// format cannot be used. Answers the units written.
	static int32 vsnprintf16(char16* buffer, int32 maxUnits, const char16* format, va_list args);
	static int32 snprintf16(char16* buffer, const char16* format, ...);

	// Decimal text in the string's current width.
	String& printInt64(int64 value);
	// Integral values (and any value with decimals 0) as truncated integers; otherwise at most
	// decimals places, fewer for large magnitudes, with trailing zeros of the fraction cut.
	String& printFloat(double value, uint32 decimals);

	// Each read starts at offset (with scanToEnd at every later position until one succeeds)
	// and writes value only on success. UTF-16 text is read through an 8-bit copy.
	bool scanInt64(int64& value, int32 offset = 0, bool scanToEnd = true) const;
	bool scanUInt64(uint64& value, int32 offset = 0, bool scanToEnd = true) const;
	bool scanInt32(int32& value, int32 offset = 0, bool scanToEnd = true) const;   // low 32 bits
	bool scanUInt32(uint32& value, int32 offset = 0, bool scanToEnd = true) const; // low 32 bits
	bool scanHex(uint8& value, int32 offset = 0, bool scanToEnd = true) const;     // low 8 bits
	// The first comma at or after offset counts as a decimal point.
	bool scanFloat(double& value, int32 offset = 0, bool scanToEnd = true) const;
	static bool scanInt64Text(const char8* text, int64& value, bool scanToEnd = true);
	static bool scanInt64Text16(const char16* text, int64& value, bool scanToEnd = true);
	static bool scanUInt64Text(const char8* text, uint64& value, bool scanToEnd = true);
	static bool scanUInt64Text16(const char16* text, uint64& value, bool scanToEnd = true);
	static bool scanHexText(const char8* text, uint8& value, bool scanToEnd = true);
	static bool scanHexText16(const char16* text, uint8& value, bool scanToEnd = true);

	// Trailing decimal digits, as in a copy counter: the index of the first one, -1 when there is
	// none or (width above 0) when their count is not width.
	int32 getTrailingNumberIndex(int32 width = 0) const;
	int64 getTrailingNumber(int64 fallback) const;
	// "Take 9" becomes "Take 10", "Take" becomes "Take 01" (width 2, separator blank); with
	// applyOnlyFormat the number keeps its value and only gets its width. False for width above 32.
	bool incrementTrailingNumber(uint32 width = 2, char16 separator = u' ', int32 minNumber = 1,
								 bool applyOnlyFormat = false);

	// Numbers become their text, texts are copied in their width, objects with IString give
	// theirs. False, and the string emptied, for an empty variant or an unknown type.
	explicit String(const FVariant& value);
	bool fromVariant(const FVariant& value);
	bool fromAttributes(IAttributes* list, const char8* attributeId);
	bool toAttributes(IAttributes* list, const char8* attributeId) const;

	// Width changes and code-page conversions.
	bool convertToWide(int32 codePage = kCodePageDefault);
	bool convertToNarrow(int32 codePage = kCodePageDefault);
	bool convertToMultiByte(int32 codePage);
	bool fromUTF8(const char8* utf8); // fails on invalid UTF-8 and leaves the string unchanged

	// Reads a platform string into this string's current width; encoding as for toCFStringRef.
	virtual bool fromCFStringRef(const PlatformString* string, uint32 encoding = kTextEncodingDefaultForWidth);

	// Unicode normalisation of UTF-16 text: 0 NFC, 1 NFD, 2 NFKC, 3 NFKD, other values NFD.
	bool normalize(int32 form);
	bool isNormalized(int32 form) const;

private:
	void discardNarrowCopy() const
	{
		if (narrowCopy)
			freeNarrowCopy();
	}
	void freeNarrowCopy() const;
	bool ownsPointer(const void* p) const;
	void freeBuffer() const;
	bool resizeBuffer(uint32 newLength, bool toWide, bool fill) const;
	bool growForAppend(uint32 newLength, bool toWide);
	String& appendWideAnyhow(const char16* text, int32 n);
	bool adoptWide(const char16* units, std::size_t count) const;
	bool convertToWideInPlace(int32 codePage) const;
	void narrowForReading() const;
	void appendFilled(char16 unit, uint32 n, bool asWide);
	void setAsciiText(const char8* text); // in the current width
	bool removesFromGroup(int32 group, uint32 index) const;

	// The mended read path: when UTF-16 text does not survive the round trip through the
	// default code page, narrowText hands out this copy and leaves the UTF-16 buffer intact.
	mutable char8* narrowCopy = nullptr;
	mutable std::size_t narrowCopyLength = 0;
	// Bytes actually allocated, so a stale length field can never make resize keep a buffer
	// that is too small.
	mutable std::size_t bufferBytes = 0;
};

// The string class most of the program passes by reference.
class FString : public String
{
public:
	using String::String;
	FString() = default;
	FString(const FString& other) : String(other) {}
	FString(FString&& other) noexcept : String(std::move(other)) {}
	FString& operator=(const FString& other)
	{
		assign(other);
		return *this;
	}
	FString& operator=(FString&& other) noexcept
	{
		String::operator=(std::move(other));
		return *this;
	}
};

} // namespace Morvellan
