// Non-owning view of an 8-bit or UTF-16 text, and the base of the owning String.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/text/TextEncoding.h"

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

	// ---- comparison and search -------------------------------------------------------------
	// A case mode of 0 is case-sensitive, any other value case-insensitive. Comparisons answer
	// below 0, 0 or above 0; searches the index of the match or -1. An operand of the other width
	// is compared through a converted copy (default code page); neither operand changes.

	// The first n characters (whole texts when n is negative); n 0 answers 0.
	int32 compare(const ConstString& other, int32 n, int32 mode) const;
	int32 compare(const ConstString& other, int32 mode = 0) const;
	// This text from index on against other's first n characters.
	int32 compareAt(int32 index, const ConstString& other, int32 n = -1, int32 mode = 0) const;
	// Number-aware order: file9 < file10 < file010.
	int32 naturalCompare(const ConstString& other, int32 mode = 0) const;
	static int32 naturalCompare8(const char8* a, const char8* b, bool caseSensitive = true);
	static int32 naturalCompare16(const char16* a, const char16* b, bool caseSensitive = true);
	// The first index (up to the end of the shorter text) where the texts differ; -1 when equal.
	int32 getFirstDifferent(const ConstString& other, int32 mode = 0) const;
	bool testChar8(int32 index, char8 c) const;
	bool testChar16(int32 index, char16 c) const;

	bool startsWith(const ConstString& other, int32 mode = 0) const;
	bool endsWith(const ConstString& other, int32 mode = 0) const;
	bool contains(const ConstString& other, int32 mode = 0) const;

	// Candidate positions from startIndex up to endIndex (to the end when negative); a match may
	// reach beyond endIndex.
	int32 findNext(int32 startIndex, const ConstString& other, int32 n = -1, int32 mode = 0, int32 endIndex = -1) const;
	int32 findPrev(int32 startIndex, const ConstString& other, int32 n = -1, int32 mode = 0) const;
	int32 findNextChar8(int32 startIndex, char8 c, int32 mode = 0, int32 endIndex = -1) const;
	int32 findNextChar16(int32 startIndex, char16 c, int32 mode = 0, int32 endIndex = -1) const;
	// A negative startIndex, or one beyond the end, starts at the terminator's position.
	int32 findPrevChar8(int32 startIndex, char8 c, int32 mode = 0) const;
	int32 findPrevChar16(int32 startIndex, char16 c, int32 mode = 0) const;
	// -1 when the character has no form in this text's width.
	int32 countOccurrences8(char8 c, int32 startIndex = 0, int32 mode = 0) const;
	int32 countOccurrences16(char16 c, int32 startIndex = 0, int32 mode = 0) const;

	// Bucket of a text key: h = h * 64 + c per character (8-bit characters signed), modulo tableSize.
	static uint32 hashString8(const char8* text, uint32 tableSize);
	static uint32 hashString16(const char16* text, uint32 tableSize);

	// ---- character classes -----------------------------------------------------------------
	// 8-bit characters are classified by the C locale's table (bytes from 0x80 belong to no
	// class); UTF-16 units above 127 by their Unicode properties.
	static bool isCharSpace8(char8 c);
	static bool isCharSpace(char16 c); // a fixed list of Unicode blanks; no control characters
	static bool isCharAlpha8(char8 c);
	static bool isCharAlpha(char16 c);
	static bool isCharAlphaNum8(char8 c);
	static bool isCharAlphaNum(char16 c);
	static bool isCharDigit8(char8 c);
	static bool isCharDigit(char16 c);
	static bool isCharAscii8(char8 c);
	static bool isCharAscii(char16 c);
	// True also for characters without case: "upper" means upper-casing leaves it alone.
	static bool isCharUpper8(char8 c);
	static bool isCharUpper(char16 c);
	static bool isCharLower8(char8 c);
	static bool isCharLower(char16 c);
	static char8 toUpper8(char8 c);
	static char16 toUpper16(char16 c); // unchanged when the mapping is longer than one unit
	static char8 toLower8(char8 c);
	static char16 toLower16(char16 c);

	bool isDigit(int32 index) const;
	bool isAsciiString() const;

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
