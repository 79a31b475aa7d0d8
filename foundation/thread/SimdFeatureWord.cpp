// Detection of the processor feature word with cpuid and, when the system saves the extended state, xgetbv.
#include "foundation/thread/SimdFeatureWord.h"

#include <cpuid.h>

namespace Morvellan {

namespace {

class ProcessorIdentification final : public ICpuIdentification
{
public:
    CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) const override
    {
        CpuidRegisters registers;
        __cpuid_count(leaf, subleaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
        return registers;
    }

    uint64_t xgetbv0() const override
    {
        uint32_t low = 0;
        uint32_t high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return (static_cast<uint64_t>(high) << 32) | low;
    }
};

constexpr uint32_t kLeaf1EdxSSE2 = 1u << 26;
constexpr uint32_t kLeaf1EcxSSSE3 = 1u << 9;
constexpr uint32_t kLeaf1EcxSSE41 = 1u << 19;
constexpr uint32_t kLeaf1EcxSSE42 = 1u << 20;
constexpr uint32_t kLeaf1EcxOSXSAVE = 1u << 27;
constexpr uint32_t kLeaf1EcxAVX = 1u << 28;
constexpr uint32_t kLeaf7EbxAVX2 = 1u << 5;
constexpr uint64_t kXcr0SseAndAvxState = 0x6;

} // namespace

uint64_t detectSimdFeatureWord(const ICpuIdentification& cpu)
{
    uint32_t features = kSimdBase;
    const uint32_t maximumLeaf = cpu.cpuid(0, 0).eax;
    if (maximumLeaf >= 1)
    {
        const CpuidRegisters leaf1 = cpu.cpuid(1, 0);
        if (leaf1.edx & kLeaf1EdxSSE2)
            features |= kSimdSSE2;
        if (leaf1.ecx & kLeaf1EcxSSSE3)
            features |= kSimdSSSE3;
        if (leaf1.ecx & kLeaf1EcxSSE41)
            features |= kSimdSSE41;
        if (leaf1.ecx & kLeaf1EcxSSE42)
            features |= kSimdSSE42;
        // AVX needs the instructions and a system that saves their state: XCR0 may only be read with OSXSAVE.
        const bool avxUsable = (leaf1.ecx & kLeaf1EcxOSXSAVE) && (leaf1.ecx & kLeaf1EcxAVX)
                               && (cpu.xgetbv0() & kXcr0SseAndAvxState) == kXcr0SseAndAvxState;
        if (avxUsable)
        {
            features |= kSimdAVX;
            if (maximumLeaf >= 7 && (cpu.cpuid(7, 0).ebx & kLeaf7EbxAVX2))
                features |= kSimdAVX2;
        }
    }
    uint64_t word = 0;
    setSimdFeatureWord(word, features);
    return word;
}

const ICpuIdentification& processorIdentification()
{
    static const ProcessorIdentification identification;
    return identification;
}

uint64_t detectSimdFeatureWord()
{
    return detectSimdFeatureWord(processorIdentification());
}

uint64_t& getSimdFeatureWord()
{
    static uint64_t word = detectSimdFeatureWord();
    return word;
}

void setSimdFeatureWord(uint64_t& word, uint32_t value)
{
    word = (static_cast<uint64_t>(value) << 32) | value;
}

bool isSimdFeatureUsable(uint64_t word, uint32_t feature)
{
    return ((word & (word >> 32)) & feature) == feature;
}

} // namespace Morvellan
