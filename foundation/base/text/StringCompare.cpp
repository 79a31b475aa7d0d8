// Comparison, search, counting and hashing of text views in either width.
#include "foundation/base/text/ConstString.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/UnicodeCharacters.h"
#include "foundation/base/text/UnitScan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Morvellan {

namespace {

// One operand as it is compared: its units up to its length or its first zero, whichever comes
// first (texts are compared as the C library's string functions see them).
struct Operand
{
	const char8* t8 = nullptr;
	const char16* t16 = nullptr;
	uint32 n = 0;
	bool wide = false;
};

template<typename Char>
uint32 unitsBeforeZero(const Char* text, uint32 limit)
{
	return UnitScan::beforeZero(text, limit);
}

Operand operandOf(const ConstString& s)
{
	Operand op;
	op.wide = s.isWide();
	uint32 limit = static_cast<uint32>(s.length());
	if (op.wide)
	{
		op.t16 = static_cast<const char16*>(s.rawText());
		op.n = unitsBeforeZero(op.t16, limit);
	}
	else
	{
		op.t8 = static_cast<const char8*>(s.rawText());
		op.n = unitsBeforeZero(op.t8, limit);
	}
	return op;
}

// 8-bit text in the default code page to UTF-16, into store.
bool widen(const char8* text, uint32 n, std::u16string& store)
{
	store.clear();
	if (n == 0)
		return true;
	return TextCodec::decode(text, n, TextEncoding::getDefaultEncoding(), store);
}

// Brings a mixed pair to UTF-16 by converting its 8-bit member into store.
bool unify(Operand& a, Operand& b, std::u16string& store)
{
	if (a.wide == b.wide)
		return true;
	Operand& narrow = a.wide ? b : a;
	if (!widen(narrow.t8, narrow.n, store))
		return false;
	narrow.t16 = store.c_str();
	narrow.n = static_cast<uint32>(std::min<std::size_t>(store.size(), ConstString::kMaxLength));
	narrow.wide = true;
	return true;
}

int32 signedByte(char8 c)
{
	return static_cast<signed char>(c);
}

int32 unsignedByte(char8 c)
{
	return static_cast<unsigned char>(c);
}

// Single characters compared case-insensitively.
char8 fold(char8 c)
{
	return ConstString::toLower8(c);
}

char16 fold(char16 c)
{
	return UnicodeCharacters::toLower(c);
}

// Whole counted texts; a text that ends first is the smaller.
int32 compareUnits(const char8* a, uint32 na, const char8* b, uint32 nb, bool caseless)
{
	uint32 n = std::min(na, nb);
	for (uint32 i = 0; i < n; ++i)
	{
		int32 ca = unsignedByte(caseless ? fold(a[i]) : a[i]);
		int32 cb = unsignedByte(caseless ? fold(b[i]) : b[i]);
		if (ca != cb)
			return ca - cb;
	}
	return na == nb ? 0 : (na > nb ? 1 : -1);
}

int32 compareUnits(const char16* a, uint32 na, const char16* b, uint32 nb, bool caseless)
{
	if (caseless)
		return UnicodeCharacters::compareCaseless(a, na, b, nb);
	uint32 n = std::min(na, nb);
	const uint32 i = UnitScan::mismatch16(a, b, n);
	if (i < n)
		return static_cast<int32>(a[i]) - static_cast<int32>(b[i]);
	return na == nb ? 0 : (na > nb ? 1 : -1);
}

int32 compareOperands(const Operand& a, const Operand& b, bool caseless)
{
	return a.wide ? compareUnits(a.t16, a.n, b.t16, b.n, caseless) : compareUnits(a.t8, a.n, b.t8, b.n, caseless);
}

// Whether count units at a equal those at b.
bool matchesAt(const char8* a, const char8* b, uint32 count, bool caseless)
{
	if (!caseless)
		return std::memcmp(a, b, count) == 0;
	for (uint32 i = 0; i < count; ++i)
		if (fold(a[i]) != fold(b[i]))
			return false;
	return true;
}

bool matchesAt(const char16* a, const char16* b, uint32 count, bool caseless)
{
	if (caseless)
		return UnicodeCharacters::compareCaseless(a, count, b, count) == 0;
	return std::memcmp(a, b, count * sizeof(char16)) == 0;
}

bool matchesAt(const Operand& text, uint32 at, const Operand& pattern, uint32 count, bool caseless)
{
	return text.wide ? matchesAt(text.t16 + at, pattern.t16, count, caseless)
					 : matchesAt(text.t8 + at, pattern.t8, count, caseless);
}

// ---- natural order ---------------------------------------------------------------------------

bool isNaturalDigit(char8 c)
{
	return ConstString::isCharDigit8(c);
}

bool isNaturalDigit(char16 c)
{
	return ConstString::isCharDigit(c);
}

// Character values as the natural order compares them: 8-bit signed, UTF-16 unsigned, and
// upper-cased by the C locale when case does not count.
int32 naturalValue(char8 c, bool caseSensitive)
{
	if (!caseSensitive && c >= 'a' && c <= 'z')
		c = static_cast<char8>(c - 32);
	return signedByte(c);
}

int32 naturalValue(char16 c, bool caseSensitive)
{
	if (!caseSensitive && c >= u'a' && c <= u'z')
		c = static_cast<char16>(c - 32);
	return static_cast<int32>(c);
}

template<typename Char>
int32 naturalOrder(const Char* a, uint32 na, const Char* b, uint32 nb, bool caseSensitive)
{
	uint32 i = 0, j = 0;
	while (i < na)
	{
		if (j >= nb)
			return 1;
		if (isNaturalDigit(a[i]) && isNaturalDigit(b[j]))
		{
			int32 za = 0, zb = 0;
			while (i < na && a[i] == '0')
				++i, ++za;
			while (j < nb && b[j] == '0')
				++j, ++zb;
			uint32 la = 0, lb = 0;
			while (i + la < na && isNaturalDigit(a[i + la]))
				++la;
			while (j + lb < nb && isNaturalDigit(b[j + lb]))
				++lb;
			if (la != lb)
				return static_cast<int32>(la) - static_cast<int32>(lb);
			for (uint32 k = 0; k < la; ++k)
				if (a[i + k] != b[j + k])
					return naturalValue(a[i + k], true) - naturalValue(b[j + k], true);
			if (za != zb)
				return za - zb;
			i += la;
			j += lb;
			continue;
		}
		int32 ca = naturalValue(a[i], caseSensitive);
		int32 cb = naturalValue(b[j], caseSensitive);
		if (ca != cb)
			return ca - cb;
		++i;
		++j;
	}
	return j < nb ? -1 : 0;
}

// ---- single characters -----------------------------------------------------------------------

// An 8-bit character in UTF-16 text; 0 when it has no form there.
char16 charFor16(char8 c)
{
	return TextEncoding::char8ToChar16(c);
}

// A UTF-16 character in 8-bit text: only one that is exactly one byte in the default code page.
bool charFor8(char16 c, char8& out)
{
	return TextEncoding::char16ToOneByte(c, out);
}

// A character in the width of the text it is looked for in; false when it has no such form.
struct SearchChar
{
	char8 c8 = 0;
	char16 c16 = 0;
};

bool searchCharFrom8(const Operand& text, char8 c, SearchChar& out)
{
	if (!text.wide)
	{
		out.c8 = c;
		return true;
	}
	out.c16 = charFor16(c);
	return out.c16 != 0;
}

bool searchCharFrom16(const Operand& text, char16 c, SearchChar& out)
{
	if (text.wide)
	{
		out.c16 = c;
		return true;
	}
	return charFor8(c, out.c8);
}

// The unit at index; the terminator's position and beyond read as 0.
bool charMatches(const Operand& text, uint32 index, const SearchChar& c, bool caseless)
{
	if (text.wide)
	{
		char16 u = index < text.n ? text.t16[index] : 0;
		return caseless ? fold(u) == fold(c.c16) : u == c.c16;
	}
	char8 u = index < text.n ? text.t8[index] : 0;
	return caseless ? fold(u) == fold(c.c8) : u == c.c8;
}

int32 findNextCharIn(const Operand& text, int32 startIndex, const SearchChar& c, int32 mode, int32 endIndex)
{
	if (text.n == 0)
		return -1;
	uint32 last = (endIndex < 0 || static_cast<uint32>(endIndex) >= text.n) ? text.n - 1 : static_cast<uint32>(endIndex);
	for (uint32 i = static_cast<uint32>(std::max(startIndex, 0)); i <= last; ++i)
		if (charMatches(text, i, c, mode != 0))
			return static_cast<int32>(i);
	return -1;
}

int32 findPrevCharIn(const Operand& text, int32 startIndex, const SearchChar& c, int32 mode)
{
	if (text.n == 0)
		return -1;
	int64 i = (startIndex < 0 || static_cast<uint32>(startIndex) > text.n) ? text.n : startIndex;
	for (; i >= 0; --i)
		if (charMatches(text, static_cast<uint32>(i), c, mode != 0))
			return static_cast<int32>(i);
	return -1;
}

int32 countIn(const Operand& text, int32 startIndex, const SearchChar& c, int32 mode)
{
	int32 count = 0;
	int32 at = findNextCharIn(text, startIndex, c, mode, -1);
	while (at >= 0)
	{
		++count;
		at = findNextCharIn(text, at + 1, c, mode, -1);
	}
	return count;
}

} // namespace

// ---- comparison ------------------------------------------------------------------------------

int32 ConstString::compare(const ConstString& other, int32 n, int32 mode) const
{
	if (n == 0)
		return 0;
	Operand a = operandOf(*this), b = operandOf(other);
	if (b.n == 0)
		return a.n == 0 ? 0 : 1;
	if (a.n == 0)
		return -1;
	if (a.wide != b.wide)
		return compareAt(0, other, n, mode);
	if (n > 0)
	{
		a.n = std::min(a.n, static_cast<uint32>(n));
		b.n = std::min(b.n, static_cast<uint32>(n));
	}
	return compareOperands(a, b, mode != 0);
}

int32 ConstString::compare(const ConstString& other, int32 mode) const
{
	return compare(other, -1, mode);
}

int32 ConstString::compareAt(int32 index, const ConstString& other, int32 n, int32 mode) const
{
	if (n == 0)
		return 0;
	Operand a = operandOf(*this), b = operandOf(other);
	if (b.n == 0)
		return a.n == 0 ? 0 : 1;
	if (a.n == 0)
		return -1;
	if (index != 0 && (index < 0 || static_cast<uint32>(index) >= a.n))
		return -1;
	std::u16string store;
	bool thisWide = a.wide;
	if (!unify(a, b, store))
		return thisWide ? -1 : 1;
	// After a conversion the index counts units of the converted text.
	if (static_cast<uint32>(index) > a.n)
		return -1;
	if (a.wide)
		a.t16 += index;
	else
		a.t8 += index;
	a.n -= static_cast<uint32>(index);
	if (n > 0)
	{
		a.n = std::min(a.n, static_cast<uint32>(n));
		b.n = std::min(b.n, static_cast<uint32>(n));
	}
	return compareOperands(a, b, mode != 0);
}

int32 ConstString::naturalCompare(const ConstString& other, int32 mode) const
{
	Operand a = operandOf(*this), b = operandOf(other);
	if (b.n == 0)
		return a.n == 0 ? 0 : 1;
	if (a.n == 0)
		return -1;
	std::u16string store;
	bool thisWide = a.wide;
	if (!unify(a, b, store))
		return thisWide ? -1 : 1;
	return a.wide ? naturalOrder(a.t16, a.n, b.t16, b.n, mode == 0) : naturalOrder(a.t8, a.n, b.t8, b.n, mode == 0);
}

int32 ConstString::naturalCompare8(const char8* a, const char8* b, bool caseSensitive)
{
	if (!a)
		return b ? -1 : 0;
	if (!b)
		return 1;
	return naturalOrder(a, static_cast<uint32>(std::strlen(a)), b, static_cast<uint32>(std::strlen(b)), caseSensitive);
}

int32 ConstString::naturalCompare16(const char16* a, const char16* b, bool caseSensitive)
{
	if (!a)
		return b ? -1 : 0;
	if (!b)
		return 1;
	return naturalOrder(a, static_cast<uint32>(strlen16(a)), b, static_cast<uint32>(strlen16(b)), caseSensitive);
}

int32 ConstString::getFirstDifferent(const ConstString& other, int32 mode) const
{
	Operand a = operandOf(*this), b = operandOf(other);
	std::u16string store;
	if (!unify(a, b, store))
		return -1;
	uint32 last = std::min(a.n, b.n);
	for (uint32 i = 0; i <= last; ++i)
	{
		bool same;
		if (a.wide)
		{
			char16 ca = i < a.n ? a.t16[i] : 0, cb = i < b.n ? b.t16[i] : 0;
			same = mode ? fold(ca) == fold(cb) : ca == cb;
		}
		else
		{
			char8 ca = i < a.n ? a.t8[i] : 0, cb = i < b.n ? b.t8[i] : 0;
			same = mode ? fold(ca) == fold(cb) : ca == cb;
		}
		if (!same)
			return static_cast<int32>(i);
	}
	return -1;
}

bool ConstString::testChar8(int32 index, char8 c) const
{
	if (index < 0)
		return false;
	if (static_cast<uint32>(index) >= len || !buffer)
		return c == 0;
	if (!wide)
		return buffer8()[index] == c;
	char16 unit = c ? charFor16(c) : 0;
	return unit != 0 && buffer16()[index] == unit;
}

bool ConstString::testChar16(int32 index, char16 c) const
{
	if (index < 0)
		return false;
	if (static_cast<uint32>(index) >= len || !buffer)
		return c == 0;
	if (wide)
		return buffer16()[index] == c;
	char8 byte = 0;
	return charFor8(c, byte) && buffer8()[index] == byte;
}

// ---- prefix, suffix, containment -------------------------------------------------------------

bool ConstString::startsWith(const ConstString& other, int32 mode) const
{
	Operand a = operandOf(*this), b = operandOf(other);
	if (b.n == 0)
		return a.n == 0;
	if (a.n == 0)
		return false;
	std::u16string store;
	if (!unify(a, b, store) || a.n < b.n)
		return false;
	return matchesAt(a, 0, b, b.n, mode != 0);
}

bool ConstString::endsWith(const ConstString& other, int32 mode) const
{
	Operand a = operandOf(*this), b = operandOf(other);
	if (b.n == 0)
		return a.n == 0;
	if (a.n == 0)
		return false;
	std::u16string store;
	if (!unify(a, b, store) || a.n < b.n)
		return false;
	return matchesAt(a, a.n - b.n, b, b.n, mode != 0);
}

bool ConstString::contains(const ConstString& other, int32 mode) const
{
	return findNext(0, other, -1, mode) >= 0;
}

// ---- search ----------------------------------------------------------------------------------

int32 ConstString::findNext(int32 startIndex, const ConstString& other, int32 n, int32 mode, int32 endIndex) const
{
	Operand a = operandOf(*this), b = operandOf(other);
	std::u16string store;
	if (!unify(a, b, store))
		return -1;
	uint32 count = (n >= 0 && static_cast<uint32>(n) < b.n) ? static_cast<uint32>(n) : b.n;
	if (count == 0 || count > a.n)
		return -1;
	uint32 last = a.n - count; // a tail shorter than the pattern never matches
	if (endIndex >= 0 && static_cast<uint32>(endIndex) < last)
		last = static_cast<uint32>(endIndex);
	if (mode == 0)
	{
		// Case-sensitive: jump from one occurrence of the first unit to the next, then compare the rest.
		for (uint32 i = static_cast<uint32>(std::max(startIndex, 0)); i <= last; ++i)
		{
			const uint32 span = last - i + 1;
			if (a.wide)
			{
				i += UnitScan::find16(a.t16 + i, span, b.t16[0]);
				if (i > last)
					break;
				if (std::memcmp(a.t16 + i + 1, b.t16 + 1, (count - 1) * sizeof(char16)) == 0)
					return static_cast<int32>(i);
			}
			else
			{
				i += UnitScan::find8(a.t8 + i, span, b.t8[0]);
				if (i > last)
					break;
				if (std::memcmp(a.t8 + i + 1, b.t8 + 1, count - 1) == 0)
					return static_cast<int32>(i);
			}
		}
		return -1;
	}
	for (uint32 i = static_cast<uint32>(std::max(startIndex, 0)); i <= last; ++i)
		if (matchesAt(a, i, b, count, mode != 0))
			return static_cast<int32>(i);
	return -1;
}

int32 ConstString::findPrev(int32 startIndex, const ConstString& other, int32 n, int32 mode) const
{
	Operand a = operandOf(*this), b = operandOf(other);
	std::u16string store;
	if (!unify(a, b, store))
		return -1;
	uint32 count = (n >= 0 && static_cast<uint32>(n) < b.n) ? static_cast<uint32>(n) : b.n;
	if (count == 0 || count > a.n)
		return -1;
	uint32 first = (startIndex < 0 || static_cast<uint32>(startIndex) >= a.n) ? a.n - 1 : static_cast<uint32>(startIndex);
	first = std::min(first, a.n - count);
	for (int64 i = first; i >= 0; --i)
		if (matchesAt(a, static_cast<uint32>(i), b, count, mode != 0))
			return static_cast<int32>(i);
	return -1;
}

int32 ConstString::findNextChar8(int32 startIndex, char8 c, int32 mode, int32 endIndex) const
{
	Operand text = operandOf(*this);
	SearchChar sc;
	if (!searchCharFrom8(text, c, sc))
		return -1;
	return findNextCharIn(text, startIndex, sc, mode, endIndex);
}

int32 ConstString::findNextChar16(int32 startIndex, char16 c, int32 mode, int32 endIndex) const
{
	Operand text = operandOf(*this);
	SearchChar sc;
	if (!searchCharFrom16(text, c, sc))
		return -1;
	return findNextCharIn(text, startIndex, sc, mode, endIndex);
}

int32 ConstString::findPrevChar8(int32 startIndex, char8 c, int32 mode) const
{
	Operand text = operandOf(*this);
	SearchChar sc;
	if (!searchCharFrom8(text, c, sc))
		return -1;
	return findPrevCharIn(text, startIndex, sc, mode);
}

int32 ConstString::findPrevChar16(int32 startIndex, char16 c, int32 mode) const
{
	Operand text = operandOf(*this);
	SearchChar sc;
	if (!searchCharFrom16(text, c, sc))
		return -1;
	return findPrevCharIn(text, startIndex, sc, mode);
}

int32 ConstString::countOccurrences8(char8 c, int32 startIndex, int32 mode) const
{
	Operand text = operandOf(*this);
	SearchChar sc;
	if (!searchCharFrom8(text, c, sc))
		return -1;
	return countIn(text, startIndex, sc, mode);
}

int32 ConstString::countOccurrences16(char16 c, int32 startIndex, int32 mode) const
{
	Operand text = operandOf(*this);
	SearchChar sc;
	if (!searchCharFrom16(text, c, sc))
		return -1;
	return countIn(text, startIndex, sc, mode);
}

// ---- hashing ---------------------------------------------------------------------------------

// A table size of 0 has no bucket; it answers 0 instead of dividing by zero.
uint32 ConstString::hashString8(const char8* text, uint32 tableSize)
{
	if (!text || tableSize == 0)
		return 0;
	uint32 h = 0;
	for (; *text; ++text)
		h = (h * 64 + static_cast<uint32>(signedByte(*text))) % tableSize;
	return h;
}

uint32 ConstString::hashString16(const char16* text, uint32 tableSize)
{
	if (!text || tableSize == 0)
		return 0;
	uint32 h = 0;
	for (; *text; ++text)
		h = (h * 64 + static_cast<uint32>(*text)) % tableSize;
	return h;
}

} // namespace Morvellan
