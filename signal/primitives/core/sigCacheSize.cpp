// The processor's largest data cache, from the deterministic cache leaf or the older
// descriptor leaf, asked once per process.
#include <atomic>

#include "signal/primitives/core/sigCpu.h"
#include "signal/primitives/core/sigCpuState.h"

namespace
{

// Status is stored before size and read after it, so a reader that sees a size also sees
// its final status.
std::atomic<int32_t> cachedSize{-1};
std::atomic<int32_t> cachedStatus{1};

struct Descriptor
{
	uint32_t descriptor;
	uint32_t size;
};

constexpr uint32_t KiB = 1024, MiB = 1024 * 1024;

// Second- and third-level cache descriptors of leaf 2, largest first, so the first match is
// the largest cache the processor names.
constexpr Descriptor descriptorTable[] = {
	{0xEC, 24 * MiB}, {0xEB, 18 * MiB}, {0x4D, 16 * MiB}, {0xEA, 12 * MiB}, {0x4C, 12 * MiB},
	{0xE4, 8 * MiB}, {0xDE, 8 * MiB}, {0x4B, 8 * MiB}, {0x47, 8 * MiB},
	{0x4E, 6 * MiB}, {0x4A, 6 * MiB},
	{0xE3, 4 * MiB}, {0xDD, 4 * MiB}, {0xD8, 4 * MiB}, {0x49, 4 * MiB}, {0x29, 4 * MiB}, {0x46, 4 * MiB},
	{0x48, 3 * MiB},
	{0xE2, 2 * MiB}, {0xDC, 2 * MiB}, {0xD7, 2 * MiB}, {0xD2, 2 * MiB}, {0x25, 2 * MiB}, {0x7D, 2 * MiB},
	{0x85, 2 * MiB}, {0x45, 2 * MiB},
	{0xD6, 1 * MiB}, {0xD1, 1 * MiB}, {0x23, 1 * MiB}, {0x87, 1 * MiB}, {0x7C, 1 * MiB}, {0x78, 1 * MiB},
	{0x84, 1 * MiB}, {0x44, 1 * MiB},
	{0xD0, 512 * KiB}, {0x22, 512 * KiB}, {0x7B, 512 * KiB}, {0x80, 512 * KiB}, {0x86, 512 * KiB},
	{0x3E, 512 * KiB}, {0x7F, 512 * KiB}, {0x83, 512 * KiB}, {0x43, 512 * KiB},
	{0x3D, 384 * KiB},
	{0x21, 256 * KiB}, {0x7A, 256 * KiB}, {0x82, 256 * KiB}, {0x3C, 256 * KiB}, {0x3F, 256 * KiB},
	{0x42, 256 * KiB},
	{0x3A, 192 * KiB},
	{0x79, 128 * KiB}, {0x39, 128 * KiB}, {0x3B, 128 * KiB}, {0x41, 128 * KiB},
	{0, 0}};
static_assert(sizeof(descriptorTable) / sizeof(descriptorTable[0]) == 56, "55 rows and the closing row");

// The same first 43 rows (512 KiB and more), packed as the large double fill keeps them:
// a size byte p stands for (p / 16) * 2^((p % 16) + 18) bytes.
struct PackedDescriptor
{
	uint8_t descriptor;
	uint8_t packedSize;
};

constexpr uint8_t pack(uint32_t size)
{
	for (int32_t shift = 15; shift >= 0; --shift)
		for (uint32_t factor = 1; factor < 16; ++factor)
			if ((uint64_t(factor) << (shift + 18)) == size)
				return static_cast<uint8_t>(factor * 16 + shift);
	return 0;
}

constexpr int packedRowCount = 43;

struct PackedTable
{
	PackedDescriptor rows[packedRowCount + 1];
};

constexpr PackedTable makePackedTable()
{
	PackedTable t{};
	for (int i = 0; i < packedRowCount; ++i)
		t.rows[i] = {static_cast<uint8_t>(descriptorTable[i].descriptor), pack(descriptorTable[i].size)};
	t.rows[packedRowCount] = {0, 0};
	return t;
}

constexpr PackedTable packedTable = makePackedTable();
static_assert(descriptorTable[packedRowCount - 1].size == 512 * KiB && descriptorTable[packedRowCount].size < 512 * KiB);
static_assert(packedTable.rows[0].packedSize == 0x35 && packedTable.rows[42].packedSize == 0x11);

// The descriptor bytes of a leaf-2 answer whose iteration count is 1; false otherwise.
bool leaf2Descriptors(uint8_t bytes[15], int* count)
{
	uint32_t r[4];
	sigCpuid(r, 2, 0);
	if ((r[0] & 0xFF) != 1)
		return false;
	*count = 0;
	for (int reg = 0; reg < 4; ++reg)
	{
		if (r[reg] & 0x80000000u)
			continue; // bit 31 marks a register without valid descriptors
		for (int byte = reg == 0 ? 1 : 0; byte < 4; ++byte)
			bytes[(*count)++] = static_cast<uint8_t>(r[reg] >> (8 * byte));
	}
	return true;
}

bool contains(const uint8_t* bytes, int count, uint32_t descriptor)
{
	for (int i = 0; i < count; ++i)
		if (bytes[i] == (descriptor & 0xFF))
			return true;
	return false;
}

int64_t askLeaf4()
{
	int64_t largest = 0;
	for (int32_t sub = 0; sub < 32; ++sub)
	{
		uint32_t r[4];
		sigCpuid(r, 4, sub);
		const uint32_t type = r[0] & 0x1F;
		if (type == 0)
			break;
		if (type == 2)
			continue; // instruction cache
		const uint32_t ways = (r[1] >> 22) + 1;
		const uint32_t partitions = ((r[1] >> 12) & 0x3FF) + 1;
		const uint32_t lineSize = (r[1] & 0xFFF) + 1;
		const uint32_t size = ways * partitions * lineSize * (r[2] + 1);
		if (static_cast<int32_t>(size) > largest)
			largest = static_cast<int32_t>(size);
	}
	return largest;
}

int64_t askLeaf2()
{
	uint8_t bytes[15];
	int count = 0;
	if (!leaf2Descriptors(bytes, &count))
		return 0;
	for (const Descriptor* row = descriptorTable; row->descriptor; ++row)
		if (contains(bytes, count, row->descriptor))
			return row->size;
	return 0;
}

} // namespace

sigStatus sigGetLargestCacheSize(int32_t* size)
{
	if (!size)
		return sigErrNullPointer;

	const int32_t known = cachedSize.load(std::memory_order_acquire);
	if (known >= 0)
	{
		*size = known;
		return cachedStatus.load(std::memory_order_relaxed);
	}
	const int32_t earlier = cachedStatus.load(std::memory_order_acquire);
	if (earlier != 1)
	{
		*size = cachedSize.load(std::memory_order_relaxed);
		return earlier;
	}

	uint32_t r0[4];
	sigCpuid(r0, 0, 0);
	const uint32_t highestLeaf = r0[0];
	if (highestLeaf < 2 || !sigIsIntelCpu())
	{
		cachedStatus.store(sigWarnCpuNotSupported, std::memory_order_release);
		*size = -1;
		return sigWarnCpuNotSupported;
	}

	const int64_t answer = highestLeaf >= 4 ? askLeaf4() : askLeaf2();
	if (answer <= 0)
	{
		cachedStatus.store(sigWarnNoCacheInfo, std::memory_order_release);
		cachedSize.store(0, std::memory_order_release);
		*size = 0;
		return sigWarnNoCacheInfo;
	}
	cachedStatus.store(sigOk, std::memory_order_release);
	cachedSize.store(static_cast<int32_t>(answer), std::memory_order_release);
	*size = static_cast<int32_t>(answer);
	return sigOk;
}

namespace
{

int64_t askLeaf2LargeCacheSize()
{
	if (!sigIsIntelCpu())
		return 0;
	uint8_t bytes[15];
	int count = 0;
	if (!leaf2Descriptors(bytes, &count))
		return 0;
	for (const PackedDescriptor* row = packedTable.rows; row->descriptor; ++row)
		if (contains(bytes, count, row->descriptor))
			return (int64_t(row->packedSize) / 16) << ((row->packedSize % 16) + 18);
	return 0;
}

// The real processor's answer; -1 until first asked.
std::atomic<int64_t> leaf2Size{-1};

} // namespace

int64_t sigLeaf2LargeCacheSize()
{
	if (sigCpuIsReplayed())
		return askLeaf2LargeCacheSize();
	int64_t size = leaf2Size.load(std::memory_order_relaxed);
	if (size < 0)
	{
		size = askLeaf2LargeCacheSize();
		leaf2Size.store(size, std::memory_order_relaxed);
	}
	return size;
}

void sigForgetCacheSize()
{
	cachedSize.store(-1, std::memory_order_relaxed);
	cachedStatus.store(1, std::memory_order_release);
}
