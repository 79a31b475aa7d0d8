// The owning string: construction, growth, assignment, appending and copying out.
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/UnitScan.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace Morvellan {

namespace {

std::size_t unitSize(bool wide)
{
	return wide ? sizeof(char16) : sizeof(char8);
}

template<typename Char>
uint32 unitsBeforeZero(const Char* text, uint32 limit)
{
	return UnitScan::beforeZero(text, limit);
}

} // namespace

// ---- lifetime --------------------------------------------------------------------------------

String::String(const char8* text, int32 length, bool isTerminated)
{
	wide = 0;
	if (text)
		assign8(text, length, isTerminated);
}

String::String(const char16* text, int32 length, bool isTerminated)
{
	wide = 1;
	if (text)
		assignWide(text, length, isTerminated);
}

String::String(const char8* text, int32 codePage, int32 length, bool isTerminated)
{
	wide = 1;
	if (!text || length == 0 || !*text)
		return;
	wide = 0;
	// Converted directly when the text ends exactly at the length. Only a terminated text can tell:
	// its terminator is looked for no further than there. Counted text is never read past its length.
	bool measured = length < 0 && isTerminated;
	std::size_t count = 0;
	if (measured)
		count = std::strlen(text);
	else if (isTerminated)
		count = strnlen(text, static_cast<std::size_t>(length) + 1);
	if (measured || (isTerminated && count == static_cast<std::size_t>(length)))
	{
		std::u16string units;
		if (TextCodec::decode(text, count, TextEncoding::fromCodePage(codePage), units))
			adoptWide(units.data(), units.size());
		return;
	}
	assign8(text, length, isTerminated);
	convertToWide(codePage);
}

String::String(const ConstString& other, int32 n)
{
	wide = other.isWide();
	assign(other, n);
}

String::String(const String& other) : String(static_cast<const ConstString&>(other), -1) {}

String::String(String&& other) noexcept
{
	wide = other.wide;
	take(other);
}

String& String::operator=(String&& other) noexcept
{
	take(other);
	return *this;
}

String::~String()
{
	std::free(buffer);
	std::free(narrowCopy);
}

// ---- access ----------------------------------------------------------------------------------

const char8* String::narrowText() const
{
	if (wide)
	{
		if (!buffer || len == 0)
			return kEmpty8;
		if (!narrowCopy)
			narrowForReading();
		if (wide)
			return narrowCopy ? narrowCopy : kEmpty8;
	}
	return buffer ? buffer8() : kEmpty8;
}

const char16* String::wideText() const
{
	if (!wide)
	{
		if (!buffer || len == 0)
			return kEmpty16;
		if (!convertToWideInPlace(kCodePageDefault))
			return kEmpty16;
	}
	return buffer ? buffer16() : kEmpty16;
}

char8 String::getChar8(int32 index) const
{
	const char8* text = narrowText();
	if (wide)
	{
		if (index < 0 || text == kEmpty8)
			return 0;
		return static_cast<std::size_t>(index) < narrowCopyLength ? text[index] : 0;
	}
	return ConstString::getChar8(index);
}

char16 String::getChar16(int32 index) const
{
	wideText();
	return ConstString::getChar16(index);
}

void String::updateLength()
{
	discardNarrowCopy();
	if (!buffer)
		len = 0;
	else if (wide)
		len = static_cast<uint32>(strlen16(buffer16()));
	else
		len = static_cast<uint32>(std::strlen(buffer8()));
}

// ---- buffer management -----------------------------------------------------------------------

void String::freeNarrowCopy() const
{
	std::free(narrowCopy);
	narrowCopy = nullptr;
	narrowCopyLength = 0;
}

bool String::ownsPointer(const void* p) const
{
	auto inside = [p](const void* start, std::size_t bytes) {
		std::less_equal<const void*> le;
		std::less<const void*> lt;
		return start && le(start, p) && lt(p, static_cast<const char*>(start) + bytes);
	};
	return p && (inside(buffer, bufferBytes) || (narrowCopy && inside(narrowCopy, narrowCopyLength + 1)));
}

void String::freeBuffer() const
{
	discardNarrowCopy();
	std::free(buffer);
	buffer = nullptr;
	bufferBytes = 0;
}

bool String::resize(uint32 newLength, bool toWide, bool fill)
{
	return resizeBuffer(newLength, toWide, fill);
}

bool String::resizeBuffer(uint32 newLength, bool toWide, bool fill) const
{
	discardNarrowCopy();
	if (newLength == 0)
	{
		freeBuffer();
		len = 0;
		wide = toWide;
		return true;
	}
	if (newLength > kMaxLength)
		return false;

	std::size_t needed = unitSize(toWide) * (static_cast<std::size_t>(newLength) + 1);
	if (!buffer)
	{
		void* fresh = std::malloc(needed);
		if (!fresh)
			return false;
		buffer = fresh;
		bufferBytes = needed;
		std::memset(fresh, 0, unitSize(toWide)); // zero unit at index 0
	}
	else if (bufferBytes != needed)
	{
		void* grown = std::realloc(buffer, needed);
		if (!grown)
			return false;
		buffer = grown;
		bufferBytes = needed;
	}
	wide = toWide;
	if (toWide)
		static_cast<char16*>(buffer)[newLength] = 0;
	else
		static_cast<char8*>(buffer)[newLength] = 0;

	if (fill && len < newLength)
	{
		for (uint32 i = len; i < newLength; ++i)
		{
			if (toWide)
				static_cast<char16*>(buffer)[i] = u' ';
			else
				static_cast<char8*>(buffer)[i] = ' ';
		}
	}
	return true;
}

// Appending grows the buffer geometrically, so that a text built piece by piece costs a
// logarithmic number of reallocations; every other change sizes it exactly again.
bool String::growForAppend(uint32 newLength, bool toWide)
{
	if (!buffer || toWide != static_cast<bool>(wide))
		return resizeBuffer(newLength, toWide, false);
	if (newLength > kMaxLength)
		return false;
	discardNarrowCopy();
	const std::size_t unit = unitSize(toWide);
	const std::size_t needed = unit * (static_cast<std::size_t>(newLength) + 1);
	if (needed > bufferBytes)
	{
		std::size_t grown = std::max(needed, bufferBytes * 2);
		grown = std::min(grown, unit * (static_cast<std::size_t>(kMaxLength) + 1));
		void* p = std::realloc(buffer, grown);
		if (!p)
		{
			grown = needed;
			p = std::realloc(buffer, grown);
			if (!p)
				return false;
		}
		buffer = p;
		bufferBytes = grown;
	}
	if (toWide)
		static_cast<char16*>(buffer)[newLength] = 0;
	else
		static_cast<char8*>(buffer)[newLength] = 0;
	return true;
}

bool String::adoptWide(const char16* units, std::size_t count) const
{
	if (count > kMaxLength)
		return false;
	std::size_t bytes = (count + 1) * sizeof(char16);
	auto* fresh = static_cast<char16*>(std::malloc(bytes));
	if (!fresh)
		return false;
	if (count)
		std::memcpy(fresh, units, count * sizeof(char16));
	fresh[count] = 0;
	freeBuffer();
	buffer = fresh;
	bufferBytes = bytes;
	wide = 1;
	len = static_cast<uint32>(strlen16(fresh));
	return true;
}

// ---- assignment ------------------------------------------------------------------------------

String& String::assign(const ConstString& other, int32 n)
{
	const void* source = other.rawText();
	if (source == buffer)
		return *this;
	bool otherWide = other.isWide();
	uint32 limit = n < 0 ? static_cast<uint32>(other.length())
						 : std::min(static_cast<uint32>(n), static_cast<uint32>(other.length()));
	uint32 count = otherWide ? unitsBeforeZero(static_cast<const char16*>(source), limit)
							 : unitsBeforeZero(static_cast<const char8*>(source), limit);
	std::string keep;
	if (ownsPointer(source)) // a view into this string's own text: copy it before the buffer moves
	{
		keep.assign(static_cast<const char*>(source), count * unitSize(otherWide));
		source = keep.data();
	}
	if (!resizeBuffer(count, otherWide, false))
		return *this;
	if (count)
		std::memcpy(buffer, source, count * unitSize(otherWide));
	len = count;
	return *this;
}

String& String::assignWide(const char16* text, int32 n, bool isTerminated)
{
	if (text && text == buffer)
		return *this;
	uint32 count = 0;
	if (isTerminated)
		count = !text ? 0 : n >= 0 ? unitsBeforeZero(text, static_cast<uint32>(n)) : static_cast<uint32>(strlen16(text));
	else
	{
		if (n < 0)
			return *this;
		count = text ? static_cast<uint32>(n) : 0;
	}
	std::u16string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, count);
		text = keep.data();
	}
	if (!resizeBuffer(count, true, false))
		return *this;
	if (count)
		std::memcpy(buffer, text, count * sizeof(char16));
	len = count;
	return *this;
}

String& String::assign8(const char8* text, int32 n, bool isTerminated)
{
	if (text && text == buffer)
		return *this;
	uint32 count = 0;
	if (isTerminated)
	{
		count = !text ? 0
				: n >= 0 ? std::min(unitsBeforeZero(text, static_cast<uint32>(n)), static_cast<uint32>(kMaxLength))
						 : static_cast<uint32>(std::min<std::size_t>(std::strlen(text), kMaxLength));
	}
	else
	{
		if (n < 0)
			return *this;
		count = text ? static_cast<uint32>(n) : 0;
	}
	std::string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, count);
		text = keep.data();
	}
	if (!resizeBuffer(count, false, false))
		return *this;
	if (count)
		std::memcpy(buffer, text, count);
	len = count;
	return *this;
}

String& String::assignChars8(char8 c, int32 n)
{
	uint32 count = n > 0 ? static_cast<uint32>(n) : 0;
	if (!resizeBuffer(count, false, false))
		return *this;
	if (count)
		std::memset(buffer, c, count);
	len = count;
	return *this;
}

String& String::assignChars(char16 c, int32 n)
{
	uint32 count = n > 0 ? static_cast<uint32>(n) : 0;
	if (!resizeBuffer(count, true, false))
		return *this;
	for (uint32 i = 0; i < count; ++i)
		static_cast<char16*>(buffer)[i] = c;
	len = count;
	return *this;
}

void String::take(String& other)
{
	if (&other == this)
		return;
	freeBuffer();
	other.discardNarrowCopy();
	buffer = other.buffer;
	bufferBytes = other.bufferBytes;
	len = other.len;
	wide = other.wide;
	other.buffer = nullptr;
	other.bufferBytes = 0;
	other.len = 0;
}

void String::take(void* mallocBuffer, bool isWide)
{
	if (mallocBuffer != buffer)
		freeBuffer();
	discardNarrowCopy();
	buffer = mallocBuffer;
	wide = isWide;
	if (!buffer)
		len = 0;
	else
		len = isWide ? static_cast<uint32>(strlen16(buffer16())) : static_cast<uint32>(std::strlen(buffer8()));
	bufferBytes = buffer ? (static_cast<std::size_t>(len) + 1) * unitSize(isWide) : 0;
}

void* String::pass()
{
	discardNarrowCopy();
	void* result = buffer;
	buffer = nullptr;
	bufferBytes = 0;
	len = 0;
	return result;
}

void String::swap(String& other)
{
	discardNarrowCopy();
	other.discardNarrowCopy();
	std::swap(buffer, other.buffer);
	std::swap(bufferBytes, other.bufferBytes);
	uint32 l = len, w = wide;
	len = other.len;
	wide = other.wide;
	other.len = l;
	other.wide = w;
}

// ---- appending -------------------------------------------------------------------------------

String& String::appendWideAnyhow(const char16* text, int32 n)
{
	if (!text || text == buffer)
		return *this;
	if (wide && len > 0 && !narrowCopy)
	{
		// The common case: UTF-16 onto UTF-16 with room behind the text. The source may lie in
		// this very buffer, which does not move here.
		const uint32 count = n >= 0 ? unitsBeforeZero(text, static_cast<uint32>(n)) : static_cast<uint32>(strlen16(text));
		if (count == 0 || static_cast<uint64>(len) + count > kMaxLength)
			return *this;
		if ((static_cast<std::size_t>(len) + count + 1) * sizeof(char16) <= bufferBytes)
		{
			char16* end = static_cast<char16*>(buffer) + len;
			std::memmove(end, text, count * sizeof(char16));
			end[count] = 0;
			len += count;
			return *this;
		}
	}
	if (isEmpty())
		return assignWide(text, n);
	// Only the units that can be appended are measured, not the rest of a long source.
	const uint32 count = n >= 0 ? unitsBeforeZero(text, static_cast<uint32>(n)) : static_cast<uint32>(strlen16(text));
	std::u16string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, count);
		text = keep.data();
	}
	if (!wide && !convertToWideInPlace(kCodePageDefault))
		return *this;
	if (count == 0 || static_cast<uint64>(len) + count > kMaxLength)
		return *this;
	uint32 old = len;
	if (!growForAppend(old + count, true))
		return *this;
	std::memcpy(static_cast<char16*>(buffer) + old, text, count * sizeof(char16));
	len = old + count;
	return *this;
}

String& String::append8(const char8* text, int32 n)
{
	if (!text || text == buffer)
		return *this;
	if (isEmpty())
		return assign8(text, n);
	if (wide)
	{
		std::u16string converted;
		if (!TextCodec::decode(text, std::strlen(text), TextEncoding::getDefaultEncoding(), converted))
			return *this;
		return appendWide(converted.c_str(), n);
	}
	std::size_t count = n >= 0 ? unitsBeforeZero(text, static_cast<uint32>(n)) : std::strlen(text);
	if (count == 0 || len + count > kMaxLength)
		return *this;
	std::string keep;
	if (ownsPointer(text))
	{
		keep.assign(text, count);
		text = keep.data();
	}
	uint32 old = len;
	if (!growForAppend(old + static_cast<uint32>(count), false))
		return *this;
	std::memcpy(static_cast<char8*>(buffer) + old, text, count);
	len = old + static_cast<uint32>(count);
	return *this;
}

void String::appendFilled(char16 unit, uint32 n, bool asWide)
{
	if (static_cast<uint64>(len) + n > kMaxLength)
		return;
	uint32 old = len;
	if (!growForAppend(old + n, asWide))
		return;
	for (uint32 i = old; i < old + n; ++i)
	{
		if (asWide)
			static_cast<char16*>(buffer)[i] = unit;
		else
			static_cast<char8*>(buffer)[i] = static_cast<char8>(unit);
	}
	len = old + n;
}

String& String::appendChar8(char8 c, int32 n)
{
	if (n < 1)
		return *this;
	if (n == 1)
	{
		if (c)
		{
			const char8 single[2] = {c, 0};
			append8(single);
		}
		return *this;
	}
	if (wide)
	{
		char16 unit = TextEncoding::char8ToChar16(c);
		if (unit)
			appendFilled(unit, static_cast<uint32>(n), true);
		return *this;
	}
	appendFilled(static_cast<unsigned char>(c), static_cast<uint32>(n), false);
	return *this;
}

String& String::appendChar16(char16 c, int32 n)
{
	if (n < 1)
		return *this;
	if (n == 1)
	{
		if (c)
		{
			const char16 single[2] = {c, 0};
			appendWide(single);
		}
		return *this;
	}
	if (!wide && !convertToWideInPlace(kCodePageDefault))
		return *this;
	appendFilled(c, static_cast<uint32>(n), true);
	return *this;
}

// ---- single characters -----------------------------------------------------------------------

bool String::setCharAt8(int32 index, char8 c)
{
	discardNarrowCopy();
	if (c == 0 && index >= 0 && static_cast<uint32>(index) == len)
		return true;
	if (index < 0 || !buffer)
		return false;
	uint32 at = static_cast<uint32>(index);
	if (at >= len)
	{
		if (c == 0)
		{
			if (!resizeBuffer(at, wide, true))
				return false;
			len = at;
			return true;
		}
		if (!resizeBuffer(at + 1, wide, true))
			return false;
		len = at + 1;
	}
	if (wide)
	{
		// An unconvertible character keeps the old unit; the call still succeeds.
		if (char16 unit = TextEncoding::char8ToChar16(c))
			static_cast<char16*>(buffer)[at] = unit;
		return true;
	}
	static_cast<char8*>(buffer)[at] = c;
	if (c == 0)
		updateLength();
	return true;
}

bool String::setCharAt(int32 index, char16 c)
{
	discardNarrowCopy();
	if (c == 0 && index >= 0 && static_cast<uint32>(index) == len)
		return true;
	if (index < 0 || !buffer)
		return false;
	uint32 at = static_cast<uint32>(index);
	if (at >= len)
	{
		if (c == 0)
		{
			if (!resizeBuffer(at, wide, true))
				return false;
			len = at;
			return true;
		}
		if (!resizeBuffer(at + 1, wide, true))
			return false;
		len = at + 1;
	}
	if (wide)
	{
		static_cast<char16*>(buffer)[at] = c;
		if (c == 0)
			updateLength();
		return true;
	}
	char8 bytes[9];
	if (TextEncoding::char16ToChar8(c, bytes) != 1)
		return false;
	static_cast<char8*>(buffer)[at] = bytes[0];
	return true;
}

// ---- copying out -----------------------------------------------------------------------------

bool String::extract(String& result, int32 index, int32 n) const
{
	if (index < 0 || static_cast<uint32>(index) >= len)
		return false;
	int32 rest = static_cast<int32>(len) - index;
	int32 count = (n < 0 || n > rest) ? rest : n;
	result.assign(ConstString(*this, index, count));
	return true;
}

int32 String::copyTo8(char8* out, int32 index, int32 n) const
{
	if (!out)
		return 0;
	if (wide && buffer && len > 0)
	{
		String narrow(*this);
		if (!narrow.convertToNarrow(kCodePageDefault))
			return 0;
		return narrow.copyTo8(out, index, n);
	}
	if (isEmpty() || index < 0 || static_cast<uint32>(index) >= len)
	{
		out[0] = 0;
		return 0;
	}
	int32 rest = static_cast<int32>(len) - index;
	int32 count = (n < 0 || n > rest) ? rest : n;
	std::memcpy(out, buffer8() + index, static_cast<std::size_t>(count));
	out[count] = 0;
	return count;
}

int32 String::copyTo16(char16* out, int32 index, int32 n) const
{
	if (!out)
		return 0;
	if (!wide && buffer && len > 0)
	{
		String converted(*this);
		if (!converted.convertToWide(kCodePageDefault))
			return 0;
		return converted.copyTo16(out, index, n);
	}
	if (isEmpty() || index < 0 || static_cast<uint32>(index) >= len)
	{
		out[0] = 0;
		return 0;
	}
	int32 rest = static_cast<int32>(len) - index;
	int32 count = (n < 0 || n > rest) ? rest : n;
	std::memcpy(out, buffer16() + index, static_cast<std::size_t>(count) * sizeof(char16));
	out[count] = 0;
	return count;
}

uint8* String::toLengthByteText(uint8* out) const
{
	if (!buffer || len == 0)
	{
		out[0] = 0;
		return out;
	}
	const String* source = this;
	String narrow;
	if (wide)
	{
		narrow.assign(*this);
		if (!narrow.convertToNarrow(kCodePageDefault) || narrow.isWide())
		{
			out[0] = 0;
			return out;
		}
		source = &narrow;
	}
	uint32 count = std::min<uint32>(source->len, 255);
	out[0] = static_cast<uint8>(count);
	std::memcpy(out + 1, source->buffer, count);
	return out;
}

void String::fromLengthByteText(const uint8* in)
{
	assign8(reinterpret_cast<const char8*>(in + 1), in[0], false);
}

} // namespace Morvellan
