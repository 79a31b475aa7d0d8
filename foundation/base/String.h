// The owning text of the program: 8-bit or UTF-16 in one exactly sized heap buffer, changing its
// width on demand.
#pragma once

#include "foundation/base/ConstString.h"

#include <cstddef>
#include <utility>

namespace Morvellan {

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

	String& append(const ConstString& other, int32 n = -1);
	String& appendWide(const char16* text, int32 n = -1);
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
	void discardNarrowCopy() const;
	bool ownsPointer(const void* p) const;
	void freeBuffer() const;
	bool resizeBuffer(uint32 newLength, bool toWide, bool fill) const;
	bool adoptWide(const char16* units, std::size_t count) const;
	bool convertToWideInPlace(int32 codePage) const;
	void narrowForReading() const;
	void appendFilled(char16 unit, uint32 n, bool asWide);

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
