// File-system services of the raw file stream: contiguous preallocation, dropping written pages
// from the cache, and the file system's block size.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan::FileSpace {

// Reserves bytes from offset without changing the file's length; answers the bytes reserved (0 when
// the file system refused). unsupported is set when it never can on this file.
int64 preallocate(int32 descriptor, int64 offset, int64 bytes, bool& unsupported);

// Tells the system that the synced range will not be read again soon, so recording does not push
// everything else out of the cache.
void dropCachedRange(int32 descriptor, int64 offset, int64 length);

// The file system's block size for the open file; 0 when unknown.
int32 blockSize(int32 descriptor);

} // namespace Morvellan::FileSpace
