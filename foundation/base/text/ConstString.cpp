// Non-owning text views.
#include "foundation/base/text/ConstString.h"
#include "foundation/base/objects/FVariant.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvellan {

const char8 ConstString::kEmpty8[1] = {0};
const char16 ConstString::kEmpty16[1] = {0};

namespace {
uint32 clampLength(std::size_t n)
{
	return n > ConstString::kMaxLength ? ConstString::kMaxLength : static_cast<uint32>(n);
}
} // namespace

int32 ConstString::strlen16(const char16* text)
{
	if (!text)
		return 0;
	const char16* p = text;
// The wide scan reads whole aligned blocks past the terminator, which the address and thread
// checkers report.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_WIDE_SCAN 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORV_WIDE_SCAN 0
#endif
#endif
#if !defined(ORV_WIDE_SCAN) && defined(__SSE2__)
#define ORV_WIDE_SCAN 1
#endif
#if defined(ORV_WIDE_SCAN) && ORV_WIDE_SCAN
	// Eight units at a time once aligned: an aligned 16-byte load never crosses into the next page,
	// so reading past the terminator within it is harmless.
	if ((reinterpret_cast<std::uintptr_t>(p) & 1) == 0)
	{
		while ((reinterpret_cast<std::uintptr_t>(p) & 15) != 0)
		{
			if (!*p)
				return static_cast<int32>(p - text);
			++p;
		}
		const __m128i zero = _mm_setzero_si128();
		for (;;)
		{
			const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
			const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, zero));
			if (mask)
				return static_cast<int32>(p - text) + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
			p += 8;
		}
	}
#endif
	while (*p)
		++p;
	return static_cast<int32>(p - text);
}

ConstString::ConstString(const char8* text, int32 length)
: buffer(const_cast<char8*>(text)), len(0), wide(0)
{
	len = length < 0 ? (text ? clampLength(std::strlen(text)) : 0) : clampLength(static_cast<uint32>(length));
}

ConstString::ConstString(const char16* text, int32 length)
: buffer(const_cast<char16*>(text)), len(0), wide(1)
{
	len = length < 0 ? clampLength(static_cast<uint32>(strlen16(text))) : clampLength(static_cast<uint32>(length));
}

ConstString::ConstString(const ConstString& other, int32 offset, int32 length)
: buffer(other.buffer), len(0), wide(other.wide)
{
	if (offset < 0)
		offset = 0;
	if (buffer && offset > 0)
		buffer = static_cast<char*>(buffer) + static_cast<std::size_t>(offset) * (wide ? 2 : 1);
	if (length < 0)
	{
		int32 rest = static_cast<int32>(other.len) - offset;
		len = rest > 0 ? static_cast<uint32>(rest) : 0;
	}
	else
		len = clampLength(static_cast<uint32>(length));
}

ConstString::ConstString(const FVariant& value) : buffer(nullptr), len(0), wide(0)
{
	switch (value.getType())
	{
		case FVariant::kString16:
		case FVariant::kString16 | FVariant::kOwner:
			buffer = const_cast<char16*>(value.getString16());
			wide = 1;
			len = clampLength(static_cast<uint32>(strlen16(value.getString16())));
			break;
		case FVariant::kString8:
		case FVariant::kString8 | FVariant::kOwner:
			buffer = const_cast<char8*>(value.getString8());
			len = buffer ? clampLength(std::strlen(value.getString8())) : 0;
			break;
		default: break;
	}
}

void ConstString::toVariant(FVariant& value) const
{
	if (wide)
		value.setString16(static_cast<const char16*>(buffer));
	else
		value.setString8(static_cast<const char8*>(buffer));
}

const char8* ConstString::narrowText() const
{
	return (!wide && buffer) ? buffer8() : kEmpty8;
}

const char16* ConstString::wideText() const
{
	return (wide && buffer) ? buffer16() : kEmpty16;
}

char8 ConstString::getChar8(int32 index) const
{
	if (index < 0 || static_cast<uint32>(index) >= len || !buffer || wide)
		return 0;
	return buffer8()[index];
}

char16 ConstString::getChar16(int32 index) const
{
	if (index < 0 || static_cast<uint32>(index) >= len || !buffer || !wide)
		return 0;
	return buffer16()[index];
}

} // namespace Morvellan
