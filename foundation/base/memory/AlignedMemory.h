// Aligned heap blocks for signal buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvellan {

// Throws the text "alignedMalloc called with wrong alignment parameter" (const char*) when alignment is below 2
// or odd, and "Not enough memory!" when the heap is exhausted. The block is aligned when alignment is a power of two.
void* alignedMalloc(size_t size, int32_t alignment);
// Accepts null; always true.
bool alignedFree(void* pointer);

} // namespace Morvellan
