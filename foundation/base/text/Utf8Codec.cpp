// UTF-8 conversions with an eight-at-a-time path through runs of ASCII.
#include "foundation/base/text/Utf8Codec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvellan::Utf8Codec {

namespace {

bool isHighSurrogate(char16 u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16 u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

std::ptrdiff_t decode(const char8* bytes, std::size_t count, char16* dest)
{
	const auto* in = reinterpret_cast<const unsigned char*>(bytes);
	const unsigned char* const end = in + count;
	char16* out = dest;
	while (in < end)
	{
#if defined(__SSE2__)
		// Widen sixteen bytes at once and keep the ASCII run they start with. The units stored behind
		// the run are overwritten by what follows; they stay inside the room for count units, since
		// no unit is written before its byte has been read.
		while (end - in >= 16)
		{
			const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
			const __m128i zero = _mm_setzero_si128();
			_mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
			const int mask = _mm_movemask_epi8(v);
			if (mask != 0)
			{
				const int run = __builtin_ctz(static_cast<unsigned>(mask));
				in += run;
				out += run;
				break;
			}
			in += 16;
			out += 16;
		}
		if (in >= end)
			break;
#endif
		const unsigned c = *in;
		if (c < 0x80)
		{
			*out++ = static_cast<char16>(c);
			++in;
			continue;
		}
		std::size_t left = static_cast<std::size_t>(end - in);
		if (c < 0xC2)
			return -1; // a continuation byte, or the start of an overlong two-byte form
		if (c < 0xE0)
		{
			if (left < 2 || (in[1] & 0xC0) != 0x80)
				return -1;
			*out++ = static_cast<char16>(((c & 0x1F) << 6) | (in[1] & 0x3F));
			in += 2;
			continue;
		}
		if (c < 0xF0)
		{
			if (left < 3 || (in[1] & 0xC0) != 0x80 || (in[2] & 0xC0) != 0x80)
				return -1;
			const unsigned cp = ((c & 0x0F) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3F);
			if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
				return -1;
			*out++ = static_cast<char16>(cp);
			in += 3;
			continue;
		}
		if (c < 0xF5)
		{
			if (left < 4 || (in[1] & 0xC0) != 0x80 || (in[2] & 0xC0) != 0x80 || (in[3] & 0xC0) != 0x80)
				return -1;
			const unsigned cp = ((c & 0x07) << 18) | ((in[1] & 0x3Fu) << 12) | ((in[2] & 0x3Fu) << 6) | (in[3] & 0x3F);
			if (cp < 0x10000 || cp > 0x10FFFF)
				return -1;
			*out++ = static_cast<char16>(0xD800 + ((cp - 0x10000) >> 10));
			*out++ = static_cast<char16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
			in += 4;
			continue;
		}
		return -1;
	}
	return out - dest;
}

TextCodec::EncodeResult encode(const char16* units, std::size_t count, char8* dest, std::size_t capacity,
							   char8 substitute)
{
	TextCodec::EncodeResult result;
	const char16* next = units;
	const char16* const end = units + count;
	auto* out = reinterpret_cast<unsigned char*>(dest);
	std::size_t room = capacity;
	bool roomLeft = true;
	while (next < end)
	{
#if defined(__SSE2__)
		// Narrow eight units at once and keep the ASCII run they start with; nothing is written
		// behind the run.
		while (end - next >= 8 && room >= 8)
		{
			const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
			const int ascii = _mm_movemask_epi8(
				_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128()));
			if (ascii == 0xFFFF)
			{
				_mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
				next += 8;
				out += 8;
				room -= 8;
				continue;
			}
			const auto run = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(~ascii))) / 2;
			if (run > 0)
			{
				unsigned char packed[16];
				_mm_storeu_si128(reinterpret_cast<__m128i*>(packed), _mm_packus_epi16(v, v));
				std::memcpy(out, packed, run);
				next += run;
				out += run;
				room -= run;
			}
			break;
		}
		if (next >= end)
			break;
#endif
		const char16 u = *next;
		// Two- and three-byte characters outside the surrogates, the usual non-ASCII text.
		if (u < 0x800 && u >= 0x80 && room >= 2)
		{
			out[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
			out[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
			out += 2;
			room -= 2;
			++next;
			continue;
		}
		if (u >= 0x800 && (u < 0xD800 || u > 0xDFFF) && room >= 3)
		{
			out[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
			out[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
			out[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
			out += 3;
			room -= 3;
			++next;
			continue;
		}
		unsigned cp = u;
		std::size_t take = 1;
		bool invalid = false;
		if (isHighSurrogate(u))
		{
			if (next + 1 < end && isLowSurrogate(next[1]))
			{
				cp = 0x10000 + ((static_cast<unsigned>(u) - 0xD800) << 10) + (static_cast<unsigned>(next[1]) - 0xDC00);
				take = 2;
			}
			else
				invalid = true;
		}
		else if (isLowSurrogate(u))
			invalid = true;
		if (invalid)
		{
			if (!substitute)
				return result;
			if (room < 1)
			{
				roomLeft = false;
				break;
			}
			*out++ = static_cast<unsigned char>(substitute);
			--room;
			++result.substituted;
			++next;
			continue;
		}
		const std::size_t need = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
		if (need > room)
		{
			roomLeft = false;
			break;
		}
		switch (need)
		{
			case 1: out[0] = static_cast<unsigned char>(cp); break;
			case 2:
				out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
				out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
				break;
			case 3:
				out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
				out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
				out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
				break;
			default:
				out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
				out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
				out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
				out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
				break;
		}
		out += need;
		room -= need;
		next += take;
	}
	result.ok = true;
	result.written = static_cast<std::size_t>(reinterpret_cast<char8*>(out) - dest);
	result.complete = roomLeft && next >= end;
	return result;
}

} // namespace Morvellan::Utf8Codec
