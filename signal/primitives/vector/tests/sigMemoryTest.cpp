// Copy, zero and set in every build: exact bits for every length and alignment, nothing
// touched outside the range, the string and non-temporal paths, and the status checks.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/tests/sigEachBuild.h"
#include "signal/primitives/tests/sigFakeCpu.h"
#include "signal/primitives/tests/sigGuardedRegion.h"
#include "signal/primitives/vector/sigMemory.h"

namespace
{

using CopyBytes = sigStatus (*)(const uint8_t*, uint8_t*, int);
using ZeroBytes = sigStatus (*)(uint8_t*, int);
const CopyBytes copyBytesOf[4] = {&sigBuild0::sigCopyBytes, &sigBuild1::sigCopyBytes, &sigBuild2::sigCopyBytes,
								  &sigBuild3::sigCopyBytes};
const ZeroBytes zeroBytesOf[4] = {&sigBuild0::sigZeroBytes, &sigBuild1::sigZeroBytes, &sigBuild2::sigZeroBytes,
								  &sigBuild3::sigZeroBytes};

// Source bytes: random, so float lanes hold NaNs with payloads, negative zeros among them.
std::vector<uint8_t> sourceBytes(size_t n)
{
	std::mt19937 random(1234);
	std::vector<uint8_t> bytes(n);
	for (auto& b : bytes)
		b = static_cast<uint8_t>(random());
	for (size_t i = 0; i + 8 <= n; i += 64)
	{
		const uint32_t negativeZero = 0x80000000u, quietPayload = 0x7fc12345u, signalling = 0xff800001u;
		std::memcpy(&bytes[i], &negativeZero, 4);
		std::memcpy(&bytes[i + 4], (i / 64) % 2 ? &quietPayload : &signalling, 4);
	}
	return bytes;
}

// A typed copy routine seen as bytes: element size and the public routine.
struct TypedCopy
{
	const char* name;
	size_t size;
	sigStatus (*copy)(const void*, void*, int);
};

const TypedCopy typedCopies[] = {
	{"I16", 2, [](const void* s, void* d, int n) { return sigCopyI16(static_cast<const int16_t*>(s), static_cast<int16_t*>(d), n); }},
	{"F32", 4, [](const void* s, void* d, int n) { return sigCopyF32(static_cast<const float*>(s), static_cast<float*>(d), n); }},
	{"I32", 4, [](const void* s, void* d, int n) { return sigCopyI32(static_cast<const int32_t*>(s), static_cast<int32_t*>(d), n); }},
	{"F64", 8, [](const void* s, void* d, int n) { return sigCopyF64(static_cast<const double*>(s), static_cast<double*>(d), n); }},
};

struct TypedZero
{
	const char* name;
	size_t size;
	sigStatus (*zero)(void*, int);
};

const TypedZero typedZeros[] = {
	{"I16", 2, [](void* d, int n) { return sigZeroI16(static_cast<int16_t*>(d), n); }},
	{"F32", 4, [](void* d, int n) { return sigZeroF32(static_cast<float*>(d), n); }},
	{"I32", 4, [](void* d, int n) { return sigZeroI32(static_cast<int32_t*>(d), n); }},
	{"F64", 8, [](void* d, int n) { return sigZeroF64(static_cast<double*>(d), n); }},
};

const uint32_t floatValues[] = {0x80000000u, 0x7fa12345u, 0x7f800001u, 0xff812345u, 0x3fc00000u, 0x00000001u};
const uint64_t doubleValues[] = {0x8000000000000000ull, 0x7ff0000000000001ull, 0xfff8deadbeef1234ull, 0x0000000000000001ull,
								 0x4004000000000000ull};

float floatOf(uint32_t bits)
{
	float f;
	std::memcpy(&f, &bits, 4);
	return f;
}

double doubleOf(uint64_t bits)
{
	double d;
	std::memcpy(&d, &bits, 8);
	return d;
}

template <typename T>
bool everyElementIs(const uint8_t* d, size_t count, T bits)
{
	for (size_t i = 0; i < count; ++i)
	{
		T v;
		std::memcpy(&v, d + i * sizeof(T), sizeof(T));
		if (v != bits)
			return false;
	}
	return true;
}

bool allZero(const uint8_t* d, size_t n)
{
	for (size_t i = 0; i < n; ++i)
		if (d[i])
			return false;
	return true;
}

class sigMemoryTest : public sigEachBuildTest
{
};

} // namespace

// Each array lies flush against a guard page on one side (a read or write past it faults) and
// next to canary bytes on the other.
TEST_P(sigMemoryTest, CopyKeepsEveryBitAndTouchesNothingElseForLengths1To600)
{
	sigGuardedRegion src(600 * 8 + 128), dst(600 * 8 + 128);
	const std::vector<uint8_t> data = sourceBytes(src.bytes());
	std::memcpy(src.begin(), data.data(), src.bytes());
	for (const TypedCopy& t : typedCopies)
	{
		const size_t unit = t.size < 4 ? t.size : 4;
		for (int len = 1; len <= 600; ++len)
		{
			const size_t n = len * t.size;
			for (size_t dstOffset : {0, 1, 2, 3, 4, 5, 7, 8, 13, 16, 28, 32, 44, 60})
			{
				dstOffset *= unit;
				for (size_t srcOffset : {size_t(0), unit, 4 * unit, dstOffset})
				{
					// dst near the start, src ending at the guard page.
					uint8_t* d = dst.begin() + dstOffset;
					const uint8_t* s = src.end() - n - srcOffset;
					dst.fill();
					ASSERT_EQ(t.copy(s, d, len), sigOk);
					ASSERT_EQ(std::memcmp(d, s, n), 0) << t.name << " len " << len << " at " << dstOffset;
					ASSERT_TRUE(dst.untouchedOutside(d, n)) << t.name << " len " << len << " at " << dstOffset;

					// dst ending at the guard page, src starting at one.
					d = dst.end() - n - dstOffset;
					s = src.begin() + srcOffset;
					dst.fill();
					ASSERT_EQ(t.copy(s, d, len), sigOk);
					ASSERT_EQ(std::memcmp(d, s, n), 0) << t.name << " len " << len << " end at " << dstOffset;
					ASSERT_TRUE(dst.untouchedOutside(d, n)) << t.name << " len " << len << " end at " << dstOffset;
				}
			}
		}
	}
}

TEST_P(sigMemoryTest, CopyBytesAcrossKernelBoundariesAtEveryAlignment)
{
	const CopyBytes copyBytes = copyBytesOf[build()];
	const size_t largest = 2097152 + 4096;
	sigGuardedRegion src(largest + 128), dst(largest + 128);
	const std::vector<uint8_t> data = sourceBytes(src.bytes());
	std::memcpy(src.begin(), data.data(), src.bytes());

	for (int n : {1, 31, 255, 256, 257, 511, 16383, 16384, 16385, 16447, 32767, 32768, 32769, 40000 + 7})
	{
		for (size_t dstOffset = 0; dstOffset < 64; ++dstOffset)
		{
			// src agreeing with dst modulo 8, 4, 2 or not at all, and aligned src.
			for (size_t srcOffset : {dstOffset, dstOffset ^ 4, dstOffset ^ 2, dstOffset ^ 1, size_t(0), size_t(16), size_t(32)})
			{
				uint8_t* d = dst.begin() + dstOffset;
				const uint8_t* s = src.end() - n - srcOffset;
				std::memset(d > dst.begin() + 64 ? d - 64 : dst.begin(), sigGuardedRegion::canary, n + 128);
				ASSERT_EQ(copyBytes(s, d, n), sigOk);
				ASSERT_EQ(std::memcmp(d, s, n), 0) << n << " bytes, dst " << dstOffset << " src " << srcOffset;
				for (const uint8_t* p = dst.begin(); p < d; ++p)
					ASSERT_EQ(*p, sigGuardedRegion::canary) << n << " bytes, dst " << dstOffset << " src " << srcOffset;
				for (const uint8_t* p = d + n; p < d + n + 64; ++p)
					ASSERT_EQ(*p, sigGuardedRegion::canary) << n << " bytes, dst " << dstOffset << " src " << srcOffset;
			}
		}
	}

	// Beyond 2 MiB, flush against both guard pages.
	for (size_t offset : {0, 1, 3, 4, 8, 33})
	{
		const int n = static_cast<int>(largest - offset);
		dst.fill();
		uint8_t* d = dst.end() - n;
		const uint8_t* s = src.begin() + (offset * 5) % 64;
		ASSERT_EQ(copyBytes(s, d, n), sigOk);
		ASSERT_EQ(std::memcmp(d, s, n), 0) << offset;
		ASSERT_TRUE(dst.untouchedOutside(d, n)) << offset;
	}
}

// A copy beyond 2 GiB without committing gigabytes: both arrays are mostly views of one
// 2 MiB block repeated; only the last few MiB of dst are memory of their own, which must end
// up equal to the source across the chunk boundary, with a guard page behind the array.
class sigLargeCopyFixture
{
public:
	static constexpr size_t block = 2u << 20;

	explicit sigLargeCopyFixture(size_t bytes) : bytes(bytes)
	{
		span = (bytes + block - 1) / block * block;
		srcFd = memfd_create("sigLargeCopySrc", 0);
		dstFd = memfd_create("sigLargeCopyDst", 0);
		ftruncate(srcFd, block);
		ftruncate(dstFd, block);
		src = reserve();
		dst = reserve();
		for (size_t at = 0; at < span; at += block)
			view(src + at, srcFd);
		for (size_t at = 0; at < tailStart(); at += block)
			view(dst + at, dstFd);
		mmap(dst + tailStart(), span - tailStart(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
		mprotect(dst + span, pageSize(), PROT_NONE);
		mprotect(src + span, pageSize(), PROT_NONE);

		// Every 8-byte word of the source block holds its own offset.
		for (size_t at = 0; at < block; at += 8)
			std::memcpy(src + at, &at, 8);
		std::memset(dst + tailStart(), 0xA5, span - tailStart());
	}
	~sigLargeCopyFixture()
	{
		munmap(src, span + pageSize());
		munmap(dst, span + pageSize());
		close(srcFd);
		close(dstFd);
	}

	// The array ends at the guard page.
	uint8_t* source() const { return src + span - bytes; }
	uint8_t* destination() const { return dst + span - bytes; }
	size_t tailStart() const { return span - 2 * block; }

	bool tailIsCopied() const
	{
		for (size_t at = tailStart(); at < span; ++at)
		{
			const uint8_t expected = at < span - bytes ? 0xA5 : src[at];
			if (dst[at] != expected)
				return false;
		}
		return true;
	}

private:
	static size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
	uint8_t* reserve()
	{
		void* m = mmap(nullptr, span + pageSize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
		return static_cast<uint8_t*>(m);
	}
	static void view(uint8_t* at, int fd) { mmap(at, block, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0); }

	size_t bytes;
	size_t span = 0;
	int srcFd = -1, dstFd = -1;
	uint8_t* src = nullptr;
	uint8_t* dst = nullptr;
};

TEST_P(sigMemoryTest, CopyBeyond2GiBGoesInChunks)
{
	struct Case
	{
		const TypedCopy& copy;
		int len;
	} cases[] = {{typedCopies[0], 0x40000000 + 0x1234}, {typedCopies[1], 0x20000000 + 0x5671}, {typedCopies[3], 0x10000000 + 0x2345}};
	// Each build takes one element size (the chunking is the same template in all of them),
	// which keeps the gigabytes moved per build at one copy.
	{
		const Case& c = cases[build() % 3];
		const size_t n = static_cast<size_t>(c.len) * c.copy.size;
		ASSERT_GT(n, size_t(0x7fffffe0) + 0x1000);
		sigLargeCopyFixture arrays(n);
		ASSERT_EQ(c.copy.copy(arrays.source(), arrays.destination(), c.len), sigOk);
		EXPECT_TRUE(arrays.tailIsCopied()) << c.copy.name;
	}
}

TEST_P(sigMemoryTest, CopyOntoItselfLeavesTheArrayUnchanged)
{
	for (int len : {1, 7, 100, 5000, 20000, 300000})
	{
		std::vector<uint8_t> data = sourceBytes(len * 4 + 4);
		const std::vector<uint8_t> before = data;
		float* f = reinterpret_cast<float*>(data.data() + 4);
		EXPECT_EQ(sigCopyF32(f, f, len), sigOk);
		EXPECT_EQ(data, before) << len;
	}
}

TEST_P(sigMemoryTest, ZeroClearsExactlyTheRangeForLengths1To600)
{
	sigGuardedRegion dst(600 * 8 + 128);
	for (const TypedZero& t : typedZeros)
	{
		for (int len = 1; len <= 600; ++len)
		{
			const size_t n = len * t.size;
			for (size_t offset : {0, 2, 4, 6, 8, 12, 16, 20, 28, 32, 36, 60})
			{
				if (offset % t.size && offset % 4)
					continue;
				for (uint8_t* d : {dst.begin() + offset, dst.end() - n - offset})
				{
					dst.fill();
					ASSERT_EQ(t.zero(d, len), sigOk);
					ASSERT_TRUE(allZero(d, n)) << t.name << " len " << len << " at " << offset;
					ASSERT_TRUE(dst.untouchedOutside(d, n)) << t.name << " len " << len << " at " << offset;
				}
			}
		}
	}
}

TEST_P(sigMemoryTest, ZeroOnBothSidesOfTheStringThresholds)
{
	sigGuardedRegion dst(262145 * 8 + 64);
	for (int len : {262144, 262145})
	{
		for (size_t offset : {0, 8, 24})
		{
			dst.fill();
			double* d = reinterpret_cast<double*>(dst.end() - len * 8 - offset);
			ASSERT_EQ(sigZeroF64(d, len), sigOk);
			ASSERT_TRUE(allZero(reinterpret_cast<uint8_t*>(d), len * 8)) << len;
			ASSERT_TRUE(dst.untouchedOutside(reinterpret_cast<uint8_t*>(d), len * 8)) << len;
		}
	}
	const ZeroBytes zeroBytes = zeroBytesOf[build()];
	for (int n : {32767, 32768, 32769, 50001})
	{
		for (size_t offset = 0; offset < 64; ++offset)
		{
			dst.fill();
			uint8_t* d = dst.begin() + offset;
			ASSERT_EQ(zeroBytes(d, n), sigOk);
			ASSERT_TRUE(allZero(d, n)) << n;
			ASSERT_TRUE(dst.untouchedOutside(d, n)) << n;
		}
	}
}

TEST_P(sigMemoryTest, SetF32WritesTheValueBitsForLengths1To600)
{
	sigGuardedRegion dst(600 * 4 + 128);
	for (uint32_t bits : floatValues)
	{
		for (int len = 1; len <= 600; ++len)
		{
			const size_t n = len * 4;
			// Offsets that are not multiples of 4 take the element-by-element path.
			for (size_t offset : {0, 1, 2, 3, 4, 8, 12, 16, 20, 28, 32, 36, 60})
			{
				for (uint8_t* d : {dst.begin() + offset, dst.end() - n - offset})
				{
					dst.fill();
					ASSERT_EQ(sigSetF32(reinterpret_cast<float*>(d), len, floatOf(bits)), sigOk);
					ASSERT_TRUE(everyElementIs(d, len, bits)) << std::hex << bits << std::dec << " len " << len;
					ASSERT_TRUE(dst.untouchedOutside(d, n)) << len << " at " << offset;
				}
			}
		}
	}
}

TEST_P(sigMemoryTest, SetF64WritesTheValueBitsForLengths1To600)
{
	sigGuardedRegion dst(600 * 8 + 128);
	for (uint64_t bits : doubleValues)
	{
		for (int len = 1; len <= 600; ++len)
		{
			const size_t n = len * 8;
			for (size_t offset : {0, 1, 2, 4, 8, 12, 16, 20, 24, 28, 36, 60})
			{
				for (uint8_t* d : {dst.begin() + offset, dst.end() - n - offset})
				{
					dst.fill();
					ASSERT_EQ(sigSetF64(reinterpret_cast<double*>(d), len, doubleOf(bits)), sigOk);
					ASSERT_TRUE(everyElementIs(d, len, bits)) << std::hex << bits << std::dec << " len " << len;
					ASSERT_TRUE(dst.untouchedOutside(d, n)) << len << " at " << offset;
				}
			}
		}
	}
}

TEST_P(sigMemoryTest, LargeFillsKeepTheValueAndTheirRange)
{
	// Backward 64-byte blocks from 32 KiB, and past 2 MiB (the real processor's cache path).
	sigGuardedRegion dst(700000 * 4 + 128);
	for (int len : {8192, 8193, 8207, 20001, 524288, 524289, 700000})
	{
		const size_t offsetCount = len < 100000 ? 64 : 8;
		for (size_t offset = 0; offset < offsetCount; ++offset)
		{
			dst.fill();
			uint8_t* d = dst.end() - len * 4 - offset;
			ASSERT_EQ(sigSetF32(reinterpret_cast<float*>(d), len, floatOf(0x7fa12345u)), sigOk);
			ASSERT_TRUE(everyElementIs(d, len, 0x7fa12345u)) << len << " at " << offset;
			ASSERT_TRUE(dst.untouchedOutside(d, len * 4)) << len << " at " << offset;
		}
	}
	for (int len : {4097, 131071, 131072, 131073, 200001, 350000})
	{
		const size_t offsetCount = len < 100000 ? 64 : 16;
		for (size_t offset = 0; offset < offsetCount; ++offset)
		{
			dst.fill();
			uint8_t* d = dst.begin() + offset;
			ASSERT_EQ(sigSetF64(reinterpret_cast<double*>(d), len, doubleOf(0xfff8deadbeef1234ull)), sigOk);
			ASSERT_TRUE(everyElementIs(d, len, 0xfff8deadbeef1234ull)) << len << " at " << offset;
			ASSERT_TRUE(dst.untouchedOutside(d, len * 8)) << len << " at " << offset;
		}
	}
}

TEST_P(sigMemoryTest, NonTemporalFillsOnAProcessorWithASmallCache)
{
	sigFakeCpu cpu;
	cpu.vendor("GenuineIntel", 0xd);
	cpu.answer(4, 0, {3, (8u - 1) << 22 | 63, 2048 - 1, 0}); // 1 MiB unified cache
	cpu.answer(2, 0, {0x00430001, 0, 0, 0});                 // 512 KiB for the double fill
	cpu.install();
	int32_t cacheSize = 0;
	ASSERT_EQ(sigGetLargestCacheSize(&cacheSize), sigOk);
	ASSERT_EQ(cacheSize, 1 << 20);

	sigGuardedRegion dst(600017 * 4 + 128);
	for (int len : {524289, 524290, 524291, 524293, 524297, 524303, 600017})
	{
		for (size_t offset : {0, 4, 8, 16, 32, 60, 1})
		{
			for (uint8_t* d : {dst.begin() + offset, dst.end() - len * 4 - offset})
			{
				dst.fill();
				ASSERT_EQ(sigSetF32(reinterpret_cast<float*>(d), len, floatOf(0x80000000u)), sigOk);
				ASSERT_TRUE(everyElementIs(d, len, 0x80000000u)) << len << " at " << offset;
				ASSERT_TRUE(dst.untouchedOutside(d, len * 4)) << len << " at " << offset;
			}
		}
	}

	for (int len : {131073, 131074, 150001, 300000})
	{
		for (size_t offset : {0, 4, 8, 12, 1})
		{
			const int asked = cpu.leafCalls[2];
			uint8_t* d = dst.end() - len * 8 - offset;
			dst.fill();
			ASSERT_EQ(sigSetF64(reinterpret_cast<double*>(d), len, doubleOf(0x7ff0000000000001ull)), sigOk);
			// Above 131072 elements (after the 4-byte shift of an odd-word start) the fill asks on
			// every call; an array not on a 4-byte boundary is filled element by element instead.
			const uintptr_t address = reinterpret_cast<uintptr_t>(d);
			if (address % 4 == 0 && len - (address % 8 == 4 ? 1 : 0) > 131072)
			{
				EXPECT_EQ(cpu.leafCalls[2], asked + 1) << len << " at " << offset;
			}
			ASSERT_TRUE(everyElementIs(d, len, 0x7ff0000000000001ull)) << len << " at " << offset;
			ASSERT_TRUE(dst.untouchedOutside(d, len * 8)) << len << " at " << offset;
		}
	}
}

TEST_P(sigMemoryTest, PointersAreCheckedBeforeLengths)
{
	float f[4] = {1, 2, 3, 4};
	double d[4] = {1, 2, 3, 4};
	int16_t s[4] = {1, 2, 3, 4};
	int32_t i[4] = {1, 2, 3, 4};
	struct Case
	{
		sigStatus status;
		sigStatus expected;
	} cases[] = {
		{sigCopyF32(nullptr, f, 0), sigErrNullPointer},
		{sigCopyF32(f, nullptr, 4), sigErrNullPointer},
		{sigCopyF32(f, f + 2, 0), sigErrBadLength},
		{sigCopyF64(d, d + 2, -1), sigErrBadLength},
		{sigCopyI16(nullptr, nullptr, -1), sigErrNullPointer},
		{sigCopyI32(i, i + 2, 0), sigErrBadLength},
		{sigZeroF32(nullptr, 0), sigErrNullPointer},
		{sigZeroF64(d, 0), sigErrBadLength},
		{sigZeroI16(s, -3), sigErrBadLength},
		{sigZeroI32(nullptr, 4), sigErrNullPointer},
		{sigSetF32(nullptr, 0, 1.0f), sigErrNullPointer},
		{sigSetF32(f, 0, 1.0f), sigErrBadLength},
		{sigSetF64(nullptr, 4, 1.0), sigErrNullPointer},
		{sigSetF64(d, -1, 1.0), sigErrBadLength},
		{copyBytesOf[build()](nullptr, reinterpret_cast<uint8_t*>(f), 0), sigErrNullPointer},
		{copyBytesOf[build()](reinterpret_cast<uint8_t*>(f), reinterpret_cast<uint8_t*>(d), 0), sigErrBadLength},
		{zeroBytesOf[build()](nullptr, 0), sigErrNullPointer},
		{zeroBytesOf[build()](reinterpret_cast<uint8_t*>(f), 0), sigErrBadLength},
		// Byte counts beyond 32 bits are refused before anything is written.
		{sigZeroI16(s, 0x40000000), sigErrBadLength},
		{sigZeroF32(f, 0x20000000), sigErrBadLength},
		{sigZeroI32(i, 0x7fffffff), sigErrBadLength},
		{sigZeroF64(d, 0x10000000), sigErrBadLength},
		{sigSetF32(f, 0x20000000, 5.0f), sigErrBadLength},
		{sigSetF64(d, 0x10000000, 5.0), sigErrBadLength},
	};
	for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c)
		EXPECT_EQ(cases[c].status, cases[c].expected) << "case " << c;
	EXPECT_EQ(f[0], 1.0f);
	EXPECT_EQ(d[0], 1.0);
	EXPECT_EQ(s[0], 1);
	EXPECT_EQ(i[0], 1);
}

SIG_INSTANTIATE_EACH_BUILD(sigMemoryTest);
