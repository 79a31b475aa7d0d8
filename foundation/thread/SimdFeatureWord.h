// The process-wide processor feature word that chooses the builds of the engine's conversion and mixing kernels.
#pragma once

#include <cstdint>

namespace Morvellan {

// Low 32 bits: detected features; high 32 bits: enable mask. A build is usable when its bit is set in both halves.
enum SimdFeature : uint32_t
{
    kSimdBase = 1,
    kSimdSSE2 = 2,
    kSimdSSSE3 = 4,
    kSimdSSE41 = 8,
    kSimdSSE42 = 16,
    kSimdAVX = 32,
    kSimdAVX2 = 64
};

struct CpuidRegisters
{
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// The processor's identification instructions, replaceable to check the detection against other processors.
class ICpuIdentification
{
public:
    virtual ~ICpuIdentification() = default;
    virtual CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) const = 0;
    // XCR0; only valid when the processor reports OSXSAVE.
    virtual uint64_t xgetbv0() const = 0;
};

// This processor's cpuid and xgetbv.
const ICpuIdentification& processorIdentification();

// The process-wide word, detected on first use.
uint64_t& getSimdFeatureWord();
// The word of this processor, the features repeated in both halves.
uint64_t detectSimdFeatureWord();
uint64_t detectSimdFeatureWord(const ICpuIdentification& cpu);
// Sets both halves to value.
void setSimdFeatureWord(uint64_t& word, uint32_t value);
// True when the feature's bit is set in both halves.
bool isSimdFeatureUsable(uint64_t word, uint32_t feature);

} // namespace Morvellan
