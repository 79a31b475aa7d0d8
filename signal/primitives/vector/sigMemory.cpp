// Copy, zero and set of one build: vector kernels for short ranges, the string instructions
// for long ones, and non-temporal fills for arrays larger than the largest cache.
#include "signal/primitives/vector/sigMemory.h"

#include <immintrin.h>

#include "signal/primitives/core/sigCpu.h"

namespace SIG_NS
{

namespace
{

// Scalar pieces go through fixed-size copies so unaligned and type-punned accesses stay defined.
template <int N>
inline void copySmall(const uint8_t* s, uint8_t* d)
{
	uint8_t t[N];
	__builtin_memcpy(t, s, N);
	__builtin_memcpy(d, t, N);
}

template <typename T>
inline void storeScalar(uint8_t* d, T v)
{
	__builtin_memcpy(d, &v, sizeof v);
}

// Hides a loop variable's progression so the compiler cannot turn a block loop back into a
// library call; it costs no instruction and keeps the fill pattern in a register.
template <typename T>
inline void keepLoop(T& value)
{
	asm("" : "+r"(value));
}

inline void copy16(const uint8_t* s, uint8_t* d)
{
	_mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}

inline void copy32(const uint8_t* s, uint8_t* d)
{
#if SIG_BUILD >= 1
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
#else
	const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
	const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
	_mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
	_mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), b);
#endif
}

inline void copy64(const uint8_t* s, uint8_t* d)
{
#if SIG_BUILD >= 3
	_mm512_storeu_si512(d, _mm512_loadu_si512(s));
#else
	copy32(s, d);
	copy32(s + 32, d + 32);
#endif
}

inline void copy256(const uint8_t* s, uint8_t* d)
{
	copy64(s, d);
	copy64(s + 64, d + 64);
	copy64(s + 128, d + 128);
	copy64(s + 192, d + 192);
}

// The kernels are folded into the routines that pick them: at the small sizes the callers
// use most, a nested call and the repeated tests cost as much as the copy itself.
#define SIG_KERNEL inline __attribute__((always_inline))

// Copies the low eight bits of n, largest piece first, walking forwards.
inline void copyChain(const uint8_t* s, uint8_t* d, uint32_t n)
{
	if (n == 0)
		return; // an exact multiple of the block size leaves nothing for the chain
	if (n & 128)
	{
		copy64(s, d);
		copy64(s + 64, d + 64);
		s += 128, d += 128;
	}
	if (n & 64)
	{
		copy64(s, d);
		s += 64, d += 64;
	}
	if (n & 32)
	{
		copy32(s, d);
		s += 32, d += 32;
	}
	if (n & 16)
	{
		copy16(s, d);
		s += 16, d += 16;
	}
	if (n & 8)
	{
		copySmall<8>(s, d);
		s += 8, d += 8;
	}
	if (n & 4)
	{
		copySmall<4>(s, d);
		s += 4, d += 4;
	}
	if (n & 2)
	{
		copySmall<2>(s, d);
		s += 2, d += 2;
	}
	if (n & 1)
		*d = *s;
}

inline void copyBlocks256(const uint8_t*& s, uint8_t*& d, uint32_t& n)
{
	for (; n >= 256; n -= 256, s += 256, d += 256)
	{
		copy256(s, d);
		keepLoop(d);
	}
}

// Large ranges go from the end towards the start in 64-byte blocks; a ragged end is first
// covered by one 64-byte piece that overlaps the last block.
inline void copyBackward64(const uint8_t* s, uint8_t* d, uint32_t n)
{
	if (n % 64)
	{
		copy32(s + n - 64, d + n - 64);
		copy32(s + n - 32, d + n - 32);
		n &= ~63u;
	}
	// Four blocks per turn while they last, still from the end towards the start.
	while (n >= 256)
	{
		n -= 256;
		copy64(s + n + 192, d + n + 192);
		copy64(s + n + 128, d + n + 128);
		copy64(s + n + 64, d + n + 64);
		copy64(s + n, d + n);
		keepLoop(n);
	}
	while (n)
	{
		n -= 64;
		copy64(s + n, d + n);
		keepLoop(n);
	}
}

SIG_KERNEL void copyVector(const uint8_t* s, uint8_t* d, uint32_t n)
{
	if (n < 256)
	{
		copyChain(s, d, n);
		return;
	}
	const uint32_t misalignment = reinterpret_cast<uintptr_t>(d) & 31;
	if (misalignment)
	{
		copy32(s, d);
		s += 32 - misalignment, d += 32 - misalignment, n -= 32 - misalignment;
	}
	if (n >= 16384)
	{
		copyBackward64(s, d, n);
		return;
	}
	// 256-byte blocks where src allows aligned 16-byte reads, else 64-byte blocks.
	if ((reinterpret_cast<uintptr_t>(s) & 15) == 0)
		copyBlocks256(s, d, n);
	else
	{
		for (; n >= 64; n -= 64, s += 64, d += 64)
		{
			copy64(s, d);
			keepLoop(d);
		}
	}
	copyChain(s, d, n);
}

// One forward pass of a repeated string move; the caller's direction flag is saved on the
// stack (below the red zone), cleared for the move and restored.
#define SIG_REP_MOVE(unit, d, s, count) \
	asm volatile("lea -128(%%rsp), %%rsp\n\t" \
				 "pushfq\n\t" \
				 "cld\n\t" \
				 "rep " unit "\n\t" \
				 "popfq\n\t" \
				 "lea 128(%%rsp), %%rsp" \
				 : "+D"(d), "+S"(s), "+c"(count) \
				 : \
				 : "memory", "cc")

void copyString(const uint8_t* s, uint8_t* d, uint32_t n)
{
	const uintptr_t agreement = reinterpret_cast<uintptr_t>(s) ^ reinterpret_cast<uintptr_t>(d);
	int unit = 1;
	if ((agreement & 7) == 0)
		unit = 8;
	else if ((agreement & 3) == 0)
		unit = 4;
	else if ((agreement & 1) == 0)
		unit = 2;

	// Bring dst to a multiple of the unit; src follows since both agree modulo the unit.
	if (unit >= 2 && (reinterpret_cast<uintptr_t>(d) & 1))
		*d++ = *s++, --n;
	if (unit >= 4 && (reinterpret_cast<uintptr_t>(d) & 2))
		copySmall<2>(s, d), s += 2, d += 2, n -= 2;
	if (unit >= 8 && (reinterpret_cast<uintptr_t>(d) & 4))
		copySmall<4>(s, d), s += 4, d += 4, n -= 4;

	uint64_t count = n / unit;
	uint32_t rest = n % unit;
	switch (unit)
	{
	case 8: SIG_REP_MOVE("movsq", d, s, count); break;
	case 4: SIG_REP_MOVE("movsl", d, s, count); break;
	case 2: SIG_REP_MOVE("movsw", d, s, count); break;
	default: SIG_REP_MOVE("movsb", d, s, count); break;
	}
	if (rest & 4)
		copySmall<4>(s, d), s += 4, d += 4;
	if (rest & 2)
		copySmall<2>(s, d), s += 2, d += 2;
	if (rest & 1)
		*d = *s;
}

// A fill pattern: the element's bits repeated across the widest register of the build.
struct Pattern
{
	__m128i x;
#if SIG_BUILD >= 1
	__m256i y;
#endif
#if SIG_BUILD >= 3
	__m512i z;
#endif
};

inline Pattern patternOf32(uint32_t bits)
{
	Pattern p;
	p.x = _mm_set1_epi32(static_cast<int>(bits));
#if SIG_BUILD >= 1
	p.y = _mm256_set1_epi32(static_cast<int>(bits));
#endif
#if SIG_BUILD >= 3
	p.z = _mm512_set1_epi32(static_cast<int>(bits));
#endif
	return p;
}

inline Pattern patternOf64(uint64_t bits)
{
	Pattern p;
	p.x = _mm_set1_epi64x(static_cast<long long>(bits));
#if SIG_BUILD >= 1
	p.y = _mm256_set1_epi64x(static_cast<long long>(bits));
#endif
#if SIG_BUILD >= 3
	p.z = _mm512_set1_epi64(static_cast<long long>(bits));
#endif
	return p;
}

inline void store16(uint8_t* d, const Pattern& p)
{
	_mm_storeu_si128(reinterpret_cast<__m128i*>(d), p.x);
}

inline void store32(uint8_t* d, const Pattern& p)
{
#if SIG_BUILD >= 1
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d), p.y);
#else
	store16(d, p);
	store16(d + 16, p);
#endif
}

inline void store64(uint8_t* d, const Pattern& p)
{
#if SIG_BUILD >= 3
	_mm512_storeu_si512(d, p.z);
#else
	store32(d, p);
	store32(d + 32, p);
#endif
}

inline void store256(uint8_t* d, const Pattern& p)
{
	store64(d, p);
	store64(d + 64, p);
	store64(d + 128, p);
	store64(d + 192, p);
}

// Non-temporal stores; the addresses are aligned to their width.
inline void stream16(uint8_t* d, const Pattern& p)
{
	_mm_stream_si128(reinterpret_cast<__m128i*>(d), p.x);
}

inline void stream32(uint8_t* d, const Pattern& p)
{
#if SIG_BUILD >= 1
	_mm256_stream_si256(reinterpret_cast<__m256i*>(d), p.y);
#else
	stream16(d, p);
	stream16(d + 16, p);
#endif
}

inline void stream64(uint8_t* d, const Pattern& p)
{
#if SIG_BUILD >= 3
	_mm512_stream_si512(reinterpret_cast<__m512i*>(d), p.z);
#else
	stream32(d, p);
	stream32(d + 32, p);
#endif
}

// The 128 .. 16-byte pieces of a pattern chain, walking forwards.
inline uint8_t* storeChainFrom16(uint8_t* d, uint32_t n, const Pattern& p)
{
	if (n & 128)
	{
		store64(d, p);
		store64(d + 64, p);
		d += 128;
	}
	if (n & 64)
	{
		store64(d, p);
		d += 64;
	}
	if (n & 32)
	{
		store32(d, p);
		d += 32;
	}
	if (n & 16)
	{
		store16(d, p);
		d += 16;
	}
	return d;
}

inline void storeBlocks256(uint8_t*& d, uint32_t& n, const Pattern& p)
{
	for (; n >= 256; n -= 256, d += 256)
	{
		store256(d, p);
		keepLoop(d);
	}
}

// Vector zero kernel: a 32-byte head aligns the destination, then 256-byte blocks.
SIG_KERNEL void zeroVector(uint8_t* d, uint32_t n)
{
	const Pattern zero = patternOf32(0);
	if (n >= 256)
	{
		const uint32_t misalignment = reinterpret_cast<uintptr_t>(d) & 31;
		if (misalignment)
		{
			store32(d, zero);
			d += 32 - misalignment, n -= 32 - misalignment;
		}
		storeBlocks256(d, n, zero);
		if (n == 0)
			return;
	}
	d = storeChainFrom16(d, n, zero);
	if (n & 8)
		storeScalar<uint64_t>(d, 0), d += 8;
	if (n & 4)
		storeScalar<uint32_t>(d, 0), d += 4;
	if (n & 2)
		storeScalar<uint16_t>(d, 0), d += 2;
	if (n & 1)
		*d = 0;
}

void zeroString(uint8_t* d, uint32_t n)
{
	uint64_t count = n;
	asm volatile("lea -128(%%rsp), %%rsp\n\t"
				 "pushfq\n\t"
				 "cld\n\t"
				 "rep stosb\n\t"
				 "popfq\n\t"
				 "lea 128(%%rsp), %%rsp"
				 : "+D"(d), "+c"(count)
				 : "a"(0)
				 : "memory", "cc");
}

// 4-byte fill kernel; n is the byte count, a multiple of 4.
SIG_KERNEL void fill4(uint8_t* d, uint32_t n, uint32_t bits)
{
	if (reinterpret_cast<uintptr_t>(d) & 3)
	{
		for (; n; n -= 4, d += 4)
			storeScalar(d, bits);
		return;
	}
	const Pattern p = patternOf32(bits);
	if (n < 256)
	{
		d = storeChainFrom16(d, n, p);
		if (n & 8)
			storeScalar(d, bits), storeScalar(d + 4, bits), d += 8;
		if (n & 4)
			storeScalar(d, bits);
		return;
	}
	const uint32_t misalignment = reinterpret_cast<uintptr_t>(d) & 31;
	if (misalignment)
	{
		store32(d, p);
		d += 32 - misalignment, n -= 32 - misalignment;
	}
	if (n < 32768)
	{
		storeBlocks256(d, n, p);
		if (n == 0)
			return;
		d = storeChainFrom16(d, n, p);
		if (n & 8)
			storeScalar(d, bits), storeScalar(d + 4, bits), d += 8;
		if (n & 4)
			storeScalar(d, bits);
		return;
	}
	if (n % 64)
	{
		store32(d + n - 64, p);
		store32(d + n - 32, p);
		n &= ~63u;
	}
	// Four blocks per turn while they last, still from the end towards the start.
	while (n >= 256)
	{
		n -= 256;
		store64(d + n + 192, p);
		store64(d + n + 128, p);
		store64(d + n + 64, p);
		store64(d + n, p);
		keepLoop(n);
	}
	while (n)
	{
		n -= 64;
		store64(d + n, p);
		keepLoop(n);
	}
}

// Fills an array larger than the largest cache past the cache; the destination is a
// multiple of 4 and n a multiple of 4 bytes above 2 MiB.
void fill4NonTemporal(uint8_t* d, uint32_t n, uint32_t bits)
{
	const Pattern p = patternOf32(bits);
	const uint32_t misalignment = reinterpret_cast<uintptr_t>(d) & 63;
	if (misalignment)
	{
		store64(d, p);
		d += 64 - misalignment, n -= 64 - misalignment;
	}
	for (; n >= 64; n -= 64, d += 64)
		stream64(d, p);
	if (n & 32)
		stream32(d, p), d += 32;
	if (n & 16)
		stream16(d, p), d += 16;
	if (n & 8)
		storeScalar(d, bits), storeScalar(d + 4, bits), d += 8;
	if (n & 4)
		storeScalar(d, bits);
	_mm_sfence();
}

// 64-byte blocks of ordinary stores on a 16-aligned destination, then 16-byte pieces and a
// last single element.
SIG_KERNEL void fill8Blocks(uint8_t* d, uint64_t count, uint64_t bits, const Pattern& p)
{
	// Four blocks per turn while they last: with one wide store per block the loop's own
	// instructions would otherwise hold back the stores.
	for (; count >= 32; count -= 32, d += 256)
	{
		store256(d, p);
		keepLoop(d);
	}
	for (; count >= 8; count -= 8, d += 64)
	{
		store64(d, p);
		keepLoop(d);
	}
	for (; count >= 2; count -= 2, d += 16)
		store16(d, p);
	if (count)
		storeScalar(d, bits);
}

// Step 3 of the 8-byte fill: above 1 MiB, or a destination that is not a multiple of 4. Kept
// out of line so the common path needs no frame.
__attribute__((noinline)) void fill8Large(uint8_t* d, uint64_t count, uint64_t bits)
{
	for (; count && (reinterpret_cast<uintptr_t>(d) & 15); --count, d += 8)
		storeScalar(d, bits);
	if (!count)
		return;
	const Pattern p = patternOf64(bits);
	const int64_t cacheSize = sigLeaf2LargeCacheSize();
	if (cacheSize > 0 && static_cast<int64_t>(count) > cacheSize / 8)
	{
		for (; count >= 2; count -= 2, d += 16)
			stream16(d, p);
		_mm_sfence();
		if (count)
			storeScalar(d, bits);
		return;
	}
	fill8Blocks(d, count, bits, p);
}

// 8-byte fill kernel; count elements from d.
SIG_KERNEL void fill8(uint8_t* d, uint64_t count, uint64_t bits)
{
	const uintptr_t address = reinterpret_cast<uintptr_t>(d);
	if ((address & 7) == 4)
	{
		// Fill the whole elements at d + 4 with the halves exchanged; the first and last
		// elements cover the 4 bytes at either end that the shifted fill leaves out.
		storeScalar(d, bits);
		storeScalar(d + 8 * (count - 1), bits);
		d += 4, --count;
		bits = (bits >> 32) | (bits << 32);
	}

	if (count <= 131072 && (reinterpret_cast<uintptr_t>(d) & 7) == 0)
	{
		if (count < 2)
		{
			if (count)
				storeScalar(d, bits);
			return;
		}
		const Pattern p = patternOf64(bits);
		store16(d, p);
		// A destination already on a multiple of 16 stays there (the first block stores the
		// head's 16 bytes again): stepping on by 16 would put every 64-byte block of an
		// aligned array across two cache lines.
		const uint32_t step = (16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15;
		d += step, count -= step / 8;
		fill8Blocks(d, count, bits, p);
		return;
	}
	fill8Large(d, count, bits);
}

// The large-array path of sigSetF32 (above 2 MiB, dst a multiple of 4): past the cache when
// the array is larger than the largest cache, else the ordinary fill. Out of line, like
// fill8Large.
__attribute__((noinline)) void fill4Large(uint8_t* d, uint32_t n, uint32_t bits)
{
	int32_t cacheSize = 0;
	if (sigGetLargestCacheSize(&cacheSize) == sigOk && cacheSize > 0 && n > static_cast<uint32_t>(cacheSize))
		fill4NonTemporal(d, n, bits);
	else
		fill4(d, n, bits);
}

// The body of sigCopyBytes after its tests: the vector kernel below 32 KiB, the string move above.
SIG_KERNEL void copyRange(const uint8_t* s, uint8_t* d, uint32_t n)
{
	if (n < 32768)
		copyVector(s, d, n);
	else
		copyString(s, d, n);
}

#if SIG_BUILD >= 1
// The engine's blocks, 128 bytes to 2 KiB (32 to 512 float frames): 32-byte pieces forwards and
// the last 128 bytes stored from the end of the range, over bytes already written with the same
// values. Fewer tests and no head step at these sizes, where the routine's own instructions cost
// as much as the stores; the bytes written are those of the general kernels.
constexpr uint32_t kBlockMin = 128, kBlockMax = 2048;

SIG_KERNEL void copyBlock(const uint8_t* s, uint8_t* d, uint32_t n)
{
	const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 128));
	const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 96));
	const __m256i t2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 64));
	const __m256i t3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
	for (uint32_t i = 0; i + 128 < n; i += 128)
	{
		copy32(s + i, d + i);
		copy32(s + i + 32, d + i + 32);
		copy32(s + i + 64, d + i + 64);
		copy32(s + i + 96, d + i + 96);
	}
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 128), t0);
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 96), t1);
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 64), t2);
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), t3);
}

// v holds the fill pattern as it starts at d; n is a whole number of pattern periods, so the
// pattern at d + n - 128 continues it.
SIG_KERNEL void fillBlock(uint8_t* d, uint32_t n, __m256i v)
{
	for (uint32_t i = 0; i + 128 < n; i += 128)
	{
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), v);
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 64), v);
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 96), v);
	}
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 128), v);
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 96), v);
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 64), v);
	_mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), v);
}

inline bool isEngineBlock(int64_t bytes)
{
	return bytes >= kBlockMin && bytes <= kBlockMax;
}
#endif

// The general path of copyElements, out of line: its frame is not needed at the block sizes.
__attribute__((noinline)) void copyLarge(const uint8_t* s, uint8_t* d, int64_t remaining, int64_t largestWhole,
										 int64_t elementSize)
{
	// Counts whose byte size would not fit in 32 bits go in chunks of 2 GiB - 32.
	constexpr int64_t chunkBytes = 0x7fffffe0;
	if (__builtin_expect(remaining > largestWhole, 0))
	{
		while (remaining > largestWhole)
		{
			sigCopyBytes(s, d, static_cast<int>(chunkBytes));
			s += chunkBytes, d += chunkBytes, remaining -= chunkBytes / elementSize;
		}
		sigCopyBytes(s, d, static_cast<int>(remaining * elementSize));
		return;
	}
	// The remainder, at least one element with both pointers tested: what sigCopyBytes would do.
	copyRange(s, d, static_cast<uint32_t>(remaining * elementSize));
}

template <typename T>
SIG_KERNEL sigStatus copyElements(const T* src, T* dst, int len)
{
	if (!src || !dst)
		return sigErrNullPointer;
	if (len < 1)
		return sigErrBadLength;
	constexpr int64_t largestWhole = 0x7fffffff / sizeof(T);
	const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
	uint8_t* d = reinterpret_cast<uint8_t*>(dst);
#if SIG_BUILD >= 1
	if (isEngineBlock(int64_t(len) * int64_t(sizeof(T))))
	{
		copyBlock(s, d, uint32_t(len) * uint32_t(sizeof(T)));
		return sigOk;
	}
#endif
	copyLarge(s, d, len, largestWhole, static_cast<int64_t>(sizeof(T)));
	return sigOk;
}

template <typename T>
sigStatus zeroElements(T* dst, int len)
{
	if (!dst)
		return sigErrNullPointer;
	const int64_t bytes = static_cast<int64_t>(len) * static_cast<int64_t>(sizeof(T));
	// A byte count beyond 32 bits is outside the routines' range and refused whole.
	if (len < 1 || bytes > 0x7fffffff)
		return sigErrBadLength;
	uint8_t* d = reinterpret_cast<uint8_t*>(dst);
#if SIG_BUILD >= 1
	if (isEngineBlock(bytes))
	{
		fillBlock(d, static_cast<uint32_t>(bytes), _mm256_setzero_si256());
		return sigOk;
	}
#endif
	if (bytes <= 2097152)
		zeroVector(d, static_cast<uint32_t>(bytes));
	else
		zeroString(d, static_cast<uint32_t>(bytes));
	return sigOk;
}

} // namespace

sigStatus sigCopyBytes(const uint8_t* src, uint8_t* dst, int bytes)
{
	if (!src || !dst)
		return sigErrNullPointer;
	if (bytes < 1)
		return sigErrBadLength;
	copyRange(src, dst, static_cast<uint32_t>(bytes));
	return sigOk;
}

sigStatus sigZeroBytes(uint8_t* dst, int bytes)
{
	if (!dst)
		return sigErrNullPointer;
	if (bytes < 1)
		return sigErrBadLength;
	if (bytes <= 32768)
		zeroVector(dst, static_cast<uint32_t>(bytes));
	else
		zeroString(dst, static_cast<uint32_t>(bytes));
	return sigOk;
}

sigStatus sigCopyI16(const int16_t* src, int16_t* dst, int len)
{
	return copyElements(src, dst, len);
}

sigStatus sigCopyF32(const float* src, float* dst, int len)
{
	return copyElements(src, dst, len);
}

sigStatus sigCopyI32(const int32_t* src, int32_t* dst, int len)
{
	return copyElements(src, dst, len);
}

sigStatus sigCopyF64(const double* src, double* dst, int len)
{
	return copyElements(src, dst, len);
}

sigStatus sigZeroI16(int16_t* dst, int len)
{
	return zeroElements(dst, len);
}

sigStatus sigZeroF32(float* dst, int len)
{
	return zeroElements(dst, len);
}

sigStatus sigZeroI32(int32_t* dst, int len)
{
	return zeroElements(dst, len);
}

sigStatus sigZeroF64(double* dst, int len)
{
	return zeroElements(dst, len);
}

sigStatus sigSetF32(float* dst, int len, float value)
{
	if (!dst)
		return sigErrNullPointer;
	const int64_t bytes = static_cast<int64_t>(len) * 4;
	if (len < 1 || bytes > 0x7fffffff)
		return sigErrBadLength;
	uint32_t bits;
	__builtin_memcpy(&bits, &value, sizeof bits);
	uint8_t* d = reinterpret_cast<uint8_t*>(dst);
	const uint32_t n = static_cast<uint32_t>(bytes);
#if SIG_BUILD >= 1
	if (isEngineBlock(bytes))
	{
		fillBlock(d, n, _mm256_set1_epi32(static_cast<int32_t>(bits)));
		return sigOk;
	}
#endif
	if (n > 2097152 && (reinterpret_cast<uintptr_t>(d) & 3) == 0)
		fill4Large(d, n, bits);
	else
		fill4(d, n, bits);
	return sigOk;
}

sigStatus sigSetF64(double* dst, int len, double value)
{
	if (!dst)
		return sigErrNullPointer;
	if (len < 1 || static_cast<int64_t>(len) * 8 > 0x7fffffff)
		return sigErrBadLength;
	uint64_t bits;
	__builtin_memcpy(&bits, &value, sizeof bits);
#if SIG_BUILD >= 1
	if (isEngineBlock(int64_t(len) * 8))
	{
		fillBlock(reinterpret_cast<uint8_t*>(dst), uint32_t(len) * 8, _mm256_set1_epi64x(static_cast<int64_t>(bits)));
		return sigOk;
	}
#endif
	fill8(reinterpret_cast<uint8_t*>(dst), static_cast<uint64_t>(len), bits);
	return sigOk;
}

} // namespace SIG_NS
