// Typed allocation on 64-byte boundaries (one copy per build, like every public routine).
#include "signal/primitives/sigPrimitives.h"
#include "signal/primitives/vector/sigMemory.h"

namespace SIG_NS
{

namespace
{

// The byte count is formed in 64 bits so that no length wraps into a small allocation.
void* allocate(int len, int64_t elementSize)
{
	if (len < 1)
		return nullptr;
	const int64_t bytes = static_cast<int64_t>(len) * elementSize;
	if (bytes > 0x7fffffff)
		return nullptr;
	return sigAlignedMalloc(static_cast<int32_t>(bytes));
}

} // namespace

int16_t* sigMallocI16(int len)
{
	return static_cast<int16_t*>(allocate(len, sizeof(int16_t)));
}

float* sigMallocF32(int len)
{
	return static_cast<float*>(allocate(len, sizeof(float)));
}

sigC32* sigMallocC32(int len)
{
	return static_cast<sigC32*>(allocate(len, sizeof(sigC32)));
}

int32_t* sigMallocI32(int len)
{
	return static_cast<int32_t*>(allocate(len, sizeof(int32_t)));
}

double* sigMallocF64(int len)
{
	return static_cast<double*>(allocate(len, sizeof(double)));
}

uint8_t* sigMallocBytes(int len)
{
	return static_cast<uint8_t*>(allocate(len, 1));
}

void sigFree(void* block)
{
	sigAlignedFree(block);
}

} // namespace SIG_NS
