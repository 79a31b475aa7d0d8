// Aligned blocks: the malloc address is kept in the 8 bytes just before the address handed out.
#include "foundation/base/memory/AlignedMemory.h"

#include <cstdlib>
#include <cstring>

namespace Morvellan {

void* alignedMalloc(size_t size, int32_t alignment)
{
    if (alignment < 2 || (alignment & 1) != 0)
        throw "alignedMalloc called with wrong alignment parameter";
    void* raw = std::malloc(size + static_cast<size_t>(alignment) + 8);
    if (!raw)
        throw "Not enough memory!";
    const uintptr_t address =
        (reinterpret_cast<uintptr_t>(raw) + static_cast<uintptr_t>(alignment) + 8) & ~static_cast<uintptr_t>(alignment - 1);
    // The slot need not be pointer-aligned for every alignment, hence the byte copy.
    std::memcpy(reinterpret_cast<void*>(address - 8), &raw, sizeof raw);
    return reinterpret_cast<void*>(address);
}

bool alignedFree(void* pointer)
{
    if (pointer)
    {
        void* raw;
        std::memcpy(&raw, static_cast<char*>(pointer) - 8, sizeof raw);
        std::free(raw);
    }
    return true;
}

} // namespace Morvellan
