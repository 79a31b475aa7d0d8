// 64-byte aligned blocks carved from one system allocation, the allocation's own pointer
// kept in the 8 bytes below the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "signal/primitives/sigPrimitives.h"

void* sigAlignedMalloc(int32_t len)
{
	// len + 72 must stay a positive 32-bit count.
	if (len < 1 || len >= 0x7fffffb8)
		return nullptr;
	void* system = std::malloc(static_cast<size_t>(len) + 72);
	if (!system)
		return nullptr;
	// The one multiple of 64 between p + 8 and p + 71 leaves room for the saved pointer below
	// it and for len bytes before p + len + 72.
	const uintptr_t p = reinterpret_cast<uintptr_t>(system);
	const uintptr_t block = (p + 71) & ~uintptr_t(63);
	std::memcpy(reinterpret_cast<void*>(block - 8), &system, sizeof system);
	return reinterpret_cast<void*>(block);
}

void sigAlignedFree(void* block)
{
	if (!block)
		return;
	void* system;
	std::memcpy(&system, static_cast<uint8_t*>(block) - 8, sizeof system);
	std::free(system);
}
