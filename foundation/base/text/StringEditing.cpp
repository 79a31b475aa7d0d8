// Editing a String in place: insertion, replacement, removal, character sets, groups and case.
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/UnicodeCharacters.h"

#include <cstring>
#include <string>

namespace Morvellan {

namespace {

// 8-bit text (to its terminator) in the default code page as UTF-16.
bool widenText(const char8* text, std::u16string& out)
{
	out.clear();
	if (!text || !*text)
		return true;
	return TextCodec::decode(text, std::strlen(text), TextEncoding::getDefaultEncoding(), out);
}

// UTF-16 text in the default code page; fails on any character the code page lacks.
bool narrowTextStrict(const char16* text, std::string& out)
{
	out.clear();
	std::size_t units = static_cast<std::size_t>(ConstString::strlen16(text));
	if (units == 0)
		return true;
	uint32 encoding = TextEncoding::getDefaultEncoding();
	out.resize(static_cast<std::size_t>(TextEncoding::maximumSizeForEncoding(static_cast<int32>(units), encoding)) + 1);
	auto result = TextCodec::encode(text, units, encoding, out.data(), out.size(), 0);
	if (!result.ok || !result.complete)
		return false;
	out.resize(result.written);
	return true;
}

// The characters of a UTF-16 set that exist in the default code page; the others cannot occur
// in 8-bit text, so leaving them out keeps them from turning into a '?' that would match.
std::string narrowSet(const char16* set)
{
	std::string bytes;
	int32 n = ConstString::strlen16(set);
	for (int32 i = 0; i < n; ++i)
	{
		int32 units = (set[i] >= 0xD800 && set[i] <= 0xDBFF && i + 1 < n) ? 2 : 1;
		std::u16string one(set + i, static_cast<std::size_t>(units));
		std::string converted;
		if (narrowTextStrict(one.c_str(), converted))
			bytes += converted;
		i += units - 1;
	}
	return bytes;
}

template<typename Char>
uint32 measure(const Char* text, int32 n)
{
	uint32 count = 0;
	if (text)
		while (text[count] && count < ConstString::kMaxLength)
			++count;
	if (n >= 0 && static_cast<uint32>(n) < count)
		count = static_cast<uint32>(n);
	return count;
}

template<typename Char>
bool inSet(const Char* set, Char c)
{
	for (; *set; ++set)
		if (*set == c)
			return true;
	return false;
}

} // namespace

bool String::isEqual(const char8* text) const
{
	return compare(ConstString(text), 0) == 0;
}

// ---- insertion -------------------------------------------------------------------------------

String& String::insertAt(int32 index, const ConstString& other, int32 n)
{
	// A view may end before its text's terminator, so its length bounds what is inserted.
	int32 count = (n < 0 || n > other.length()) ? other.length() : n;
	if (other.isWide())
		return insertAt(index, static_cast<const char16*>(other.rawText()), count);
	return insertAt8(index, static_cast<const char8*>(other.rawText()), count);
}

String& String::insertAt(int32 index, const char16* text, int32 n)
{
	if (index < 0 || static_cast<uint32>(index) > len)
		return *this;
	if (!wide && !convertToWideInPlace(kCodePageDefault))
		return *this;
	uint32 count = measure(text, n);
	if (count == 0 || static_cast<uint64>(len) + count > kMaxLength)
		return *this;
	std::u16string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, count);
		text = keep.data();
	}
	uint32 old = len;
	if (!resizeBuffer(old + count, true, false))
		return *this;
	char16* units = static_cast<char16*>(buffer);
	std::memmove(units + index + count, units + index, (old - static_cast<uint32>(index)) * sizeof(char16));
	std::memcpy(units + index, text, count * sizeof(char16));
	len = old + count;
	return *this;
}

String& String::insertAt8(int32 index, const char8* text, int32 n)
{
	if (index < 0 || static_cast<uint32>(index) > len)
		return *this;
	if (wide)
	{
		std::u16string converted;
		if (!widenText(text, converted))
			return *this;
		return insertAt(index, converted.c_str(), n);
	}
	uint32 count = measure(text, n);
	if (count == 0 || static_cast<uint64>(len) + count > kMaxLength)
		return *this;
	std::string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, count);
		text = keep.data();
	}
	uint32 old = len;
	if (!resizeBuffer(old + count, false, false))
		return *this;
	char8* bytes = static_cast<char8*>(buffer);
	std::memmove(bytes + index + count, bytes + index, old - static_cast<uint32>(index));
	std::memcpy(bytes + index, text, count);
	len = old + count;
	return *this;
}

// ---- replacement of a range ------------------------------------------------------------------

String& String::replaceRange(int32 index, int32 count, const ConstString& other, int32 n)
{
	int32 limit = (n < 0 || n > other.length()) ? other.length() : n;
	if (other.isWide())
		return replaceRangeWide(index, count, static_cast<const char16*>(other.rawText()), limit);
	return replaceRange(index, count, static_cast<const char8*>(other.rawText()), limit);
}

String& String::replaceRangeWide(int32 index, int32 count, const char16* text, int32 n)
{
	if (!text || index < 0 || static_cast<uint32>(index) > len)
		return *this;
	if (!wide && !convertToWideInPlace(kCodePageDefault))
		return *this;
	uint32 at = static_cast<uint32>(index);
	uint32 rest = len - at;
	uint32 removed = (count < 0 || static_cast<uint32>(count) > rest) ? rest : static_cast<uint32>(count);
	if (rest == 0 || removed == 0)
		return *this;
	uint32 inserted = measure(text, n);
	uint64 newLength = static_cast<uint64>(len) + inserted - removed;
	if (newLength > kMaxLength)
		return *this;
	std::u16string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, inserted);
		text = keep.data();
	}
	uint32 old = len;
	// The buffer only grows here; shrinking is left to the next change of size.
	if (newLength > old && !resizeBuffer(static_cast<uint32>(newLength), true, false))
		return *this;
	discardNarrowCopy();
	char16* units = static_cast<char16*>(buffer);
	std::memmove(units + at + inserted, units + at + removed, (old - at - removed) * sizeof(char16));
	std::memcpy(units + at, text, inserted * sizeof(char16));
	units[newLength] = 0;
	len = static_cast<uint32>(newLength);
	return *this;
}

String& String::replaceRange(int32 index, int32 count, const char8* text, int32 n)
{
	if (!text || index < 0 || static_cast<uint32>(index) > len)
		return *this;
	if (wide)
	{
		std::u16string converted;
		if (!widenText(text, converted))
			return *this;
		if (!*text || n == 0)
			return remove(index, count);
		return replaceRangeWide(index, count, converted.c_str(), n);
	}
	uint32 at = static_cast<uint32>(index);
	uint32 rest = len - at;
	uint32 removed = (count < 0 || static_cast<uint32>(count) > rest) ? rest : static_cast<uint32>(count);
	if (rest == 0 || removed == 0)
		return *this;
	uint32 inserted = measure(text, n);
	uint64 newLength = static_cast<uint64>(len) + inserted - removed;
	if (newLength > kMaxLength)
		return *this;
	std::string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, inserted);
		text = keep.data();
	}
	uint32 old = len;
	if (newLength > old && !resizeBuffer(static_cast<uint32>(newLength), false, false))
		return *this;
	discardNarrowCopy();
	char8* bytes = static_cast<char8*>(buffer);
	std::memmove(bytes + at + inserted, bytes + at + removed, old - at - removed);
	std::memcpy(bytes + at, text, inserted);
	bytes[newLength] = 0;
	len = static_cast<uint32>(newLength);
	return *this;
}

// ---- removal ---------------------------------------------------------------------------------

String& String::remove(int32 index, int32 n)
{
	if (!buffer || len == 0 || n == 0 || index < 0 || static_cast<uint32>(index) >= len)
		return *this;
	discardNarrowCopy();
	uint32 at = static_cast<uint32>(index);
	uint32 newLength = at;
	if (n > 0 && static_cast<uint64>(at) + static_cast<uint32>(n) <= len)
	{
		uint32 tail = len - at - static_cast<uint32>(n);
		if (wide)
			std::memmove(static_cast<char16*>(buffer) + at, static_cast<char16*>(buffer) + at + n, tail * sizeof(char16));
		else
			std::memmove(static_cast<char8*>(buffer) + at, static_cast<char8*>(buffer) + at + n, tail);
		newLength = len - static_cast<uint32>(n);
	}
	// A failed shrink keeps the larger buffer, which still holds the text.
	if (!resizeBuffer(newLength, wide, false))
	{
		if (wide)
			static_cast<char16*>(buffer)[newLength] = 0;
		else
			static_cast<char8*>(buffer)[newLength] = 0;
	}
	updateLength();
	return *this;
}

bool String::removeSubString(const ConstString& sub, bool all)
{
	String pattern(sub); // sub may be a view into this string's own text
	int32 count = pattern.length();
	bool removed = false;
	for (int32 at = findNext(0, pattern, -1, 0); at >= 0; at = findNext(0, pattern, -1, 0))
	{
		remove(at, count);
		removed = true;
		if (!all)
			break;
	}
	return removed;
}

// ---- replacement of texts --------------------------------------------------------------------

int32 String::replace(const char8* toReplace, const char8* by, bool all, int32 mode)
{
	if (!toReplace || !by)
		return 0;
	// Both texts may point into this string's own buffer, which every replacement moves.
	std::string patternCopy(toReplace), byCopy(by);
	ConstString pattern(patternCopy.c_str());
	by = byCopy.c_str();
	int32 patternLength = static_cast<int32>(patternCopy.size());
	int32 byLength = static_cast<int32>(byCopy.size());
	int32 replaced = 0;
	for (int32 at = findNext(0, pattern, -1, mode); at >= 0; at = findNext(at + byLength, pattern, -1, mode))
	{
		replaceRange(at, patternLength, by, byLength);
		++replaced;
		if (!all)
			break;
	}
	return replaced;
}

int32 String::replaceWide(const char16* toReplace, const char16* by, bool all, int32 mode)
{
	if (!toReplace || !by)
		return 0;
	std::u16string patternCopy(toReplace), byCopy(by);
	ConstString pattern(patternCopy.c_str());
	by = byCopy.c_str();
	int32 patternLength = static_cast<int32>(patternCopy.size());
	int32 byLength = static_cast<int32>(byCopy.size());
	int32 replaced = 0;
	for (int32 at = findNext(0, pattern, -1, mode); at >= 0; at = findNext(at + byLength, pattern, -1, mode))
	{
		replaceRangeWide(at, patternLength, by, byLength);
		++replaced;
		if (!all)
			break;
	}
	return replaced;
}

// ---- character sets --------------------------------------------------------------------------

bool String::replaceChars8(const char8* set, char8 by)
{
	if (!buffer || len == 0 || !set)
		return false;
	if (wide)
	{
		std::u16string wideSet;
		char16 wideBy = by ? TextEncoding::char8ToChar16(by) : 0;
		if (wideBy == 0 || !widenText(set, wideSet))
			return false;
		return replaceChars(wideSet.c_str(), wideBy);
	}
	discardNarrowCopy();
	char8 with = by ? by : ' ';
	bool any = false;
	char8* bytes = static_cast<char8*>(buffer);
	for (uint32 i = 0; i < len; ++i)
		if (inSet(set, bytes[i]))
		{
			bytes[i] = with;
			any = true;
		}
	return any;
}

bool String::replaceChars(const char16* set, char16 by)
{
	if (!buffer || len == 0 || !set)
		return false;
	if (!wide)
	{
		std::string narrowSet8;
		char8 byte = 0;
		if (!narrowTextStrict(set, narrowSet8) || narrowSet8.size() > 1 || !TextEncoding::char16ToOneByte(by, byte))
			return false;
		return replaceChars8(narrowSet8.c_str(), byte);
	}
	discardNarrowCopy();
	char16 with = by ? by : u' ';
	bool any = false;
	char16* units = static_cast<char16*>(buffer);
	for (uint32 i = 0; i < len; ++i)
		if (inSet(set, units[i]))
		{
			units[i] = with;
			any = true;
		}
	return any;
}

bool String::removeChars8(const char8* set)
{
	if (!set || !buffer || len == 0)
		return true;
	if (wide)
	{
		std::u16string wideSet;
		if (!widenText(set, wideSet))
			return false;
		return removeChars16(wideSet.c_str());
	}
	discardNarrowCopy();
	char8* bytes = static_cast<char8*>(buffer);
	uint32 kept = 0;
	for (uint32 i = 0; i < len; ++i)
		if (!inSet(set, bytes[i]))
			bytes[kept++] = bytes[i];
	if (kept != len)
	{
		bytes[kept] = 0;
		resizeBuffer(kept, false, false);
		len = kept;
	}
	return true;
}

bool String::removeChars16(const char16* set)
{
	if (!set || !buffer || len == 0)
		return true;
	if (!wide)
		return removeChars8(narrowSet(set).c_str());
	discardNarrowCopy();
	char16* units = static_cast<char16*>(buffer);
	uint32 kept = 0;
	for (uint32 i = 0; i < len; ++i)
		if (!inSet(set, units[i]))
			units[kept++] = units[i];
	if (kept != len)
	{
		units[kept] = 0;
		resizeBuffer(kept, true, false);
		len = kept;
	}
	return true;
}

// ---- groups ----------------------------------------------------------------------------------

bool String::removesFromGroup(int32 group, uint32 index) const
{
	if (wide)
	{
		char16 c = buffer16()[index];
		bool ascii = c < 128;
		switch (group)
		{
			case 0: return ascii ? isCharSpace8(static_cast<char8>(c)) : UnicodeCharacters::isSpace(c);
			case 1: return !isCharAlphaNum(c);
			case 2: return !isCharAlpha(c);
			default: return false;
		}
	}
	char8 c = buffer8()[index];
	switch (group)
	{
		case 0: return isCharSpace8(c);
		case 1: return !isCharAlphaNum8(c);
		case 2: return !isCharAlpha8(c);
		default: return false;
	}
}

bool String::trim(int32 group)
{
	if (!buffer || len == 0 || group < 0 || group > 2)
		return false;
	uint32 total = len;
	uint32 front = 0;
	while (front < total && removesFromGroup(group, front))
		++front;
	uint32 back = 0;
	if (front < total)
		for (uint32 i = total - 1; i > 0 && removesFromGroup(group, i); --i)
			++back;
	uint32 kept = total - front - back;
	if (kept == total)
		return false;
	discardNarrowCopy();
	std::size_t unit = wide ? sizeof(char16) : sizeof(char8);
	if (front > 0)
		std::memmove(buffer, static_cast<char*>(buffer) + front * unit, kept * unit);
	if (!resizeBuffer(kept, wide, false))
		std::memset(static_cast<char*>(buffer) + kept * unit, 0, unit);
	len = kept;
	return true;
}

void String::removeChars(int32 group)
{
	if (!buffer || len == 0 || group < 0 || group > 2)
		return;
	discardNarrowCopy();
	uint32 kept = 0;
	for (uint32 i = 0; i < len; ++i)
	{
		if (removesFromGroup(group, i))
			continue;
		if (wide)
			static_cast<char16*>(buffer)[kept++] = buffer16()[i];
		else
			static_cast<char8*>(buffer)[kept++] = buffer8()[i];
	}
	if (kept == len)
		return;
	std::size_t unit = wide ? sizeof(char16) : sizeof(char8);
	if (!resizeBuffer(kept, wide, false))
		std::memset(static_cast<char*>(buffer) + kept * unit, 0, unit);
	len = kept;
}

// ---- case ------------------------------------------------------------------------------------

void String::toLower()
{
	if (!buffer || len == 0)
		return;
	discardNarrowCopy();
	if (wide)
	{
		UnicodeCharacters::mapCase(static_cast<char16*>(buffer), len, false);
		return;
	}
	for (uint32 i = 0; i < len; ++i)
		static_cast<char8*>(buffer)[i] = toLower8(buffer8()[i]);
}

void String::toUpper()
{
	if (!buffer || len == 0)
		return;
	discardNarrowCopy();
	if (wide)
	{
		UnicodeCharacters::mapCase(static_cast<char16*>(buffer), len, true);
		return;
	}
	for (uint32 i = 0; i < len; ++i)
		static_cast<char8*>(buffer)[i] = toUpper8(buffer8()[i]);
}

void String::toLowerAt(int32 index)
{
	if (!buffer || index < 0 || static_cast<uint32>(index) >= len)
		return;
	discardNarrowCopy();
	if (wide)
		static_cast<char16*>(buffer)[index] = toLower16(buffer16()[index]);
	else
		static_cast<char8*>(buffer)[index] = toLower8(buffer8()[index]);
}

void String::toUpperAt(int32 index)
{
	if (!buffer || index < 0 || static_cast<uint32>(index) >= len)
		return;
	discardNarrowCopy();
	if (wide)
		static_cast<char16*>(buffer)[index] = toUpper16(buffer16()[index]);
	else
		static_cast<char8*>(buffer)[index] = toUpper8(buffer8()[index]);
}

} // namespace Morvellan
