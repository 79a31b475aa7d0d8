// Public face of the signal-primitives library: set-up, processor queries and the routines
// reached through the entry table.
#pragma once

#include <cstdint>

#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/core/sigTypes.h"
#include "signal/primitives/vector/sigIirState.h"

// Library set-up, called directly (no entry record).
sigStatus sigInit();
sigStatus sigSetDenormalsAreZero(int32_t enable);
int32_t sigIsDenormalsAreZeroSupported();
// For threads that run the primitives (engine and worker threads): switches the calling
// thread's denormals-are-zero and flush-to-zero modes together, at the thread's start.
sigStatus sigSetThreadDenormalsFlushToZero(int32_t enable);
sigStatus sigGetLargestCacheSize(int32_t* size);

// 64-byte aligned blocks with the system allocator's pointer 8 bytes below the block.
void* sigAlignedMalloc(int32_t len);
void sigAlignedFree(void* block);

// The public routines, each one a dispatch stub.
#define SIG_ENTRY(result, name, params, args) result name params;
#include "signal/primitives/core/sigEntryList.h"
#undef SIG_ENTRY
