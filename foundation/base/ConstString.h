// Non-owning view of an 8-bit or UTF-16 text, and the base of the owning String.
#pragma once

#include "foundation/base/BaseTypes.h"
#include "foundation/base/TextEncoding.h"

namespace Morvellan {

class FVariant;
class PlatformString;

class ConstString
{
public:
	static constexpr uint32 kMaxLength = (1u << 30) - 1;

	ConstString() : buffer(nullptr), len(0), wide(0) {}
	ConstString(const char8* text, int32 length = -1);
	ConstString(const char16* text, int32 length = -1);
	// A view into other from offset (only a positive offset moves the start); a negative length
	// means the rest. The offset is not checked against other's length.
	ConstString(const ConstString& other, int32 offset, int32 length = -1);
	// UTF-16 view of a variant's UTF-16 text, 8-bit view of its 8-bit text, else the empty view.
	explicit ConstString(const FVariant& value);
	ConstString(const ConstString& other) = default;
	ConstString& operator=(const ConstString& other) = default;
	virtual ~ConstString() = default;

	virtual int32 length() const { return static_cast<int32>(len); }
	bool isWide() const { return wide != 0; }
	bool isEmpty() const { return buffer == nullptr || len == 0; }

	// The text in the asked width, or a static empty text when the view holds the other width.
	virtual const char8* narrowText() const;
	virtual const char16* wideText() const;
	virtual const char16* text() const { return wideText(); }
	virtual const void* rawText() const { return buffer; }

	// The character at index, 0 outside the text or in the other width.
	virtual char8 getChar8(int32 index) const;
	virtual char16 getChar16(int32 index) const;

	// Points the variant (after it releases what it owns) at the raw text, not owned; the variant
	// must not outlive the text.
	void toVariant(FVariant& value) const;

	// A new platform string (caller releases) of this text. encoding is a TextEncodingID;
	// kTextEncodingDefaultForWidth means ASCII for 8-bit text and UTF-16 for UTF-16 text.
	// Null when the 8-bit text is not valid in the encoding.
	virtual PlatformString* toCFStringRef(uint32 encoding = kTextEncodingDefaultForWidth, bool mutableCopy = false) const;

	// 8-bit text (zero-terminated) in a code page to UTF-16. dest holds charCount + 1 units; a
	// null dest only counts. Answers the units plus 1, or 0 for empty or invalid input.
	static int32 multiByteToWideString(char16* dest, const char8* source, int32 charCount, int32 codePage);
	// UTF-16 text (zero-terminated) to a code page, '?' for each character the page lacks. dest
	// holds charCount + 1 bytes; a null dest answers an upper bound of the bytes needed.
	// Answers the bytes written plus 1, or 0 when nothing was written.
	static int32 wideStringToMultiByte(char8* dest, const char16* source, int32 charCount, int32 codePage);

	static int32 strlen16(const char16* text);

protected:
	const char8* buffer8() const { return static_cast<const char8*>(buffer); }
	const char16* buffer16() const { return static_cast<const char16*>(buffer); }

	// Mutable because a String converts itself when read in the other width (see String).
	mutable void* buffer;
	mutable uint32 len : 30;
	mutable uint32 wide : 1;

	static const char8 kEmpty8[1];
	static const char16 kEmpty16[1];
};

} // namespace Morvellan
