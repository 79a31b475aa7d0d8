// Case mapping, caseless comparison and character classes of UTF-16 text on ICU.
#include "foundation/base/text/UnicodeCharacters.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace Morvellan::UnicodeCharacters {

namespace {

// The root locale: no language-specific rules, as the rest of the program expects.
constexpr const char* kRootLocale = "";

// Full mapping of one unit; answers the number of units it makes (0 when ICU fails).
int32 mapUnit(char16 c, bool upper, char16& first)
{
	UChar out[8];
	UErrorCode status = U_ZERO_ERROR;
	int32_t n = upper ? u_strToUpper(out, 8, &c, 1, kRootLocale, &status)
					  : u_strToLower(out, 8, &c, 1, kRootLocale, &status);
	if (status == U_BUFFER_OVERFLOW_ERROR)
		return n;
	if (U_FAILURE(status) || n < 1)
		return 0;
	first = out[0];
	return n;
}

char16 mapSingle(char16 c, bool upper)
{
	char16 first = c;
	return mapUnit(c, upper, first) == 1 ? first : c;
}

bool keepsUnder(char16 c, bool upper)
{
	char16 first = c;
	int32 n = mapUnit(c, upper, first);
	return n > 1 || (n == 1 && first == c);
}

} // namespace

char16 toLower(char16 c)
{
	return c < 128 ? static_cast<char16>(c >= u'A' && c <= u'Z' ? c + 32 : c) : mapSingle(c, false);
}

char16 toUpper(char16 c)
{
	return c < 128 ? static_cast<char16>(c >= u'a' && c <= u'z' ? c - 32 : c) : mapSingle(c, true);
}

bool keepsUnderUpper(char16 c)
{
	return keepsUnder(c, true);
}

bool keepsUnderLower(char16 c)
{
	return keepsUnder(c, false);
}

void mapCase(char16* text, uint32 length, bool upper)
{
	if (!text || length == 0)
		return;
	std::vector<UChar> mapped(length);
	UErrorCode status = U_ZERO_ERROR;
	int32_t n = upper ? u_strToUpper(mapped.data(), static_cast<int32_t>(length), text, static_cast<int32_t>(length),
									 kRootLocale, &status)
					  : u_strToLower(mapped.data(), static_cast<int32_t>(length), text, static_cast<int32_t>(length),
									 kRootLocale, &status);
	// U_STRING_NOT_TERMINATED_WARNING is the normal answer when the result fills the buffer.
	if (U_SUCCESS(status) && static_cast<uint32>(n) == length)
	{
		for (uint32 i = 0; i < length; ++i)
			text[i] = mapped[i];
		return;
	}
	// The text's length is fixed, so characters that would grow or shrink keep their case.
	for (uint32 i = 0; i < length; ++i)
		text[i] = upper ? toUpper(text[i]) : toLower(text[i]);
}

int32 compareCaseless(const char16* a, uint32 aLength, const char16* b, uint32 bLength)
{
	UErrorCode status = U_ZERO_ERROR;
	int32_t result = u_strCaseCompare(a, static_cast<int32_t>(aLength), b, static_cast<int32_t>(bLength),
									  U_FOLD_CASE_DEFAULT, &status);
	if (U_FAILURE(status))
		return 0;
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool isSpace(char16 c)
{
	return u_isspace(c) != 0;
}

bool isAlpha(char16 c)
{
	return u_isalpha(c) != 0;
}

bool isAlphaNum(char16 c)
{
	return u_isalnum(c) != 0;
}

} // namespace Morvellan::UnicodeCharacters
