// CPU feature word: detection on described processors and on this one, and the enable mask.
#include "foundation/thread/SimdFeatureWord.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Morvellan;

namespace {

struct DescribedProcessor final : ICpuIdentification
{
    uint32_t maximumLeaf = 7;
    uint32_t leaf1Ecx = 0;
    uint32_t leaf1Edx = 0;
    uint32_t leaf7Ebx = 0;
    uint64_t xcr0 = 0;
    mutable bool xgetbvCalled = false;
    mutable bool leaf7Asked = false;

    CpuidRegisters cpuid(uint32_t leaf, uint32_t) const override
    {
        CpuidRegisters registers;
        if (leaf == 0)
            registers.eax = maximumLeaf;
        else if (leaf == 1)
        {
            registers.ecx = leaf1Ecx;
            registers.edx = leaf1Edx;
        }
        else if (leaf == 7)
        {
            leaf7Asked = true;
            registers.ebx = leaf7Ebx;
        }
        return registers;
    }
    uint64_t xgetbv0() const override
    {
        xgetbvCalled = true;
        // A processor without OSXSAVE faults on xgetbv.
        if (!(leaf1Ecx & (1u << 27)))
            throw std::logic_error("xgetbv without OSXSAVE");
        return xcr0;
    }
};

constexpr uint32_t kSse2 = 1u << 26;
constexpr uint32_t kSse42Set = (1u << 9) | (1u << 19) | (1u << 20);
constexpr uint32_t kOsxsave = 1u << 27;
constexpr uint32_t kAvx = 1u << 28;

uint64_t both(uint32_t value)
{
    return (static_cast<uint64_t>(value) << 32) | value;
}

} // namespace

TEST(SimdFeatureWord, DetectionFollowsTheProcessorAndTheSystem)
{
    struct Case
    {
        const char* what;
        uint32_t maximumLeaf, ecx, edx, ebx7;
        uint64_t xcr0;
        uint32_t expected;
    };
    const Case cases[] = {
        {"AVX2 with system support", 7, kSse42Set | kOsxsave | kAvx, kSse2, 1u << 5, 0x7, 127},
        {"SSE4.2, system does not save AVX state", 7, kSse42Set | kOsxsave | kAvx, kSse2, 1u << 5, 0x3, 31},
        {"AVX bit without OSXSAVE", 7, kSse42Set | kAvx, kSse2, 1u << 5, 0x7, 31},
        {"OSXSAVE without AVX", 7, kSse42Set | kOsxsave, kSse2, 1u << 5, 0x7, 31},
        {"AVX without leaf 7", 6, kSse42Set | kOsxsave | kAvx, kSse2, 1u << 5, 0x7, 63},
        {"nothing beyond leaf 0", 0, kSse42Set, kSse2, 0, 0, 1},
    };
    for (const Case& testCase : cases)
    {
        DescribedProcessor cpu;
        cpu.maximumLeaf = testCase.maximumLeaf;
        cpu.leaf1Ecx = testCase.ecx;
        cpu.leaf1Edx = testCase.edx;
        cpu.leaf7Ebx = testCase.ebx7;
        cpu.xcr0 = testCase.xcr0;
        uint64_t word = 0;
        ASSERT_NO_THROW(word = detectSimdFeatureWord(cpu)) << testCase.what;
        EXPECT_EQ(word, both(testCase.expected)) << testCase.what;
        if (testCase.maximumLeaf < 7)
        {
            EXPECT_FALSE(cpu.leaf7Asked) << testCase.what;
        }
        if (!(testCase.ecx & kOsxsave))
        {
            EXPECT_FALSE(cpu.xgetbvCalled) << testCase.what;
        }
    }
}

TEST(SimdFeatureWord, ThisProcessorAndTheEnableMask)
{
    uint64_t& word = getSimdFeatureWord();
    EXPECT_EQ(&word, &getSimdFeatureWord());
    EXPECT_EQ(word, detectSimdFeatureWord());
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
    {
        EXPECT_EQ(word, both(127));
    }
    EXPECT_EQ(word >> 32, word & 0xFFFFFFFFu);

    uint64_t copy = word;
    copy &= ~(static_cast<uint64_t>(kSimdSSE2) << 32);
    EXPECT_FALSE(isSimdFeatureUsable(copy, kSimdSSE2));
    EXPECT_EQ(copy & 0xFFFFFFFFu, word & 0xFFFFFFFFu);
    EXPECT_TRUE(isSimdFeatureUsable(copy, kSimdBase));

    setSimdFeatureWord(copy, 31);
    EXPECT_EQ(copy, both(31));
}
