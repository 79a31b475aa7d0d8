// Text encodings: code pages, the process-wide default 8-bit encoding and small conversion helpers.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Morvellan {

// Encoding numbers are those of the platform string layer the program was designed on, so stored
// settings and callers that pass them keep their meaning.
enum TextEncodingID : uint32
{
	kTextEncodingMacRoman = 0,
	kTextEncodingMacCentralEurRoman = 29,
	kTextEncodingUnicode = 0x0100,  // UTF-16 in host byte order
	kTextEncodingWindowsLatin1 = 0x0500,
	kTextEncodingASCII = 0x0600,
	kTextEncodingShiftJIS_X0213 = 0x0628,
	kTextEncodingUTF8 = 0x08000100,
	kTextEncodingDefaultForWidth = 0xFFFF  // ASCII for 8-bit text, UTF-16 for UTF-16 text
};

// Code pages as the rest of the program passes them.
enum CodePage : int32
{
	kCodePageDefault = 0,
	kCodePageMacRoman = 2,
	kCodePageShiftJIS = 932,
	kCodePageWindowsLatin1 = 1252,
	kCodePageMacCentralEurope = 10029,
	kCodePageUTF8 = 65001
};

struct TextEncoding
{
	// The encoding behind a code page; 0 is the default encoding, unknown pages are ASCII.
	static uint32 fromCodePage(int32 codePage);

	// Process-wide default 8-bit encoding. Starts as Mac Roman; set once at start from the
	// user-interface language and only read afterwards.
	static void setDefaultEncoding(uint32 encoding);
	static uint32 getDefaultEncoding();

	// Upper bound of the bytes (without terminator) that unitCount UTF-16 units need in encoding.
	static int32 maximumSizeForEncoding(int32 unitCount, uint32 encoding);

	// One 8-bit character in the default encoding as UTF-16; the first unit when it yields more,
	// 0 when it does not convert.
	static char16 char8ToChar16(char8 c);
	// One UTF-16 unit in the default encoding: writes up to 8 bytes plus a terminator into out
	// and answers the byte count (0 when nothing was written).
	static int32 char16ToChar8(char16 c, char8 out[9]);
	// One UTF-16 unit as exactly one byte of the default encoding, without substitution: false
	// for a character the encoding lacks or writes with more bytes, so that it never stands for '?'.
	static bool char16ToOneByte(char16 c, char8& out);
};

// UTF-8 to a standard UTF-16 string; an empty result for empty or malformed input.
std::u16string toUtf16String(const char8* utf8, std::size_t length);

// Cuts text at every character found in delimiters; see the pieces' rules at the definition.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiters, bool skipEmpty);

} // namespace Morvellan
