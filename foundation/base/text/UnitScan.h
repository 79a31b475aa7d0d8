// Scans over UTF-16 and 8-bit units eight or sixteen at a time (SSE2, which every x86-64 has),
// for the string routines that measure, compare and search long texts.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Morvellan::UnitScan {

// Index of the first unit equal to c among the first n, or n. Reads no unit at or past n.
inline uint32 find16(const char16* p, uint32 n, char16 c)
{
	uint32 i = 0;
#if defined(__SSE2__)
	const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
	for (; i + 8 <= n; i += 8)
	{
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
		const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted));
		if (mask)
			return i + static_cast<uint32>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
	}
#endif
	for (; i < n; ++i)
		if (p[i] == c)
			return i;
	return n;
}

inline uint32 find8(const char8* p, uint32 n, char8 c)
{
	const void* hit = n ? std::memchr(p, static_cast<unsigned char>(c), n) : nullptr;
	return hit ? static_cast<uint32>(static_cast<const char8*>(hit) - p) : n;
}

// Units before the first zero, at most limit; a null text has none.
inline uint32 beforeZero(const char16* p, uint32 limit)
{
	return p ? find16(p, limit, 0) : 0;
}

inline uint32 beforeZero(const char8* p, uint32 limit)
{
	return p ? find8(p, limit, 0) : 0;
}

// Index of the first unit where a and b differ among the first n, or n.
inline uint32 mismatch16(const char16* a, const char16* b, uint32 n)
{
	uint32 i = 0;
#if defined(__SSE2__)
	for (; i + 8 <= n; i += 8)
	{
		const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
		const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
		const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(va, vb)) ^ 0xFFFF;
		if (mask)
			return i + static_cast<uint32>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
	}
#endif
	for (; i < n; ++i)
		if (a[i] != b[i])
			return i;
	return n;
}

} // namespace Morvellan::UnitScan
