// The five instruction-set builds of the engine kernels, their orders of preference and the choice of a
// build from a processor feature word. Every kernel is declared once per build namespace.
#pragma once

#include <atomic>
#include <cstdint>

namespace Morvellan::Kernels {

enum class KernelBuild : int32_t
{
    kBaseline = 0,
    kSse2 = 1,
    kSsse3 = 2,
    kSse42 = 3,
    kAvx2 = 4
};

// The orders in which a dispatch tests the feature bits; each kernel has one.
enum class DispatchOrder : int32_t
{
    kStandard,      // AVX2, SSE4.2, then SSE2 replaced by SSSE3
    kSsse3First,    // SSSE3, AVX2, SSE4.2, SSE2
    kAvx2ThenSsse3, // AVX2, SSSE3, SSE4.2, SSE2
    kSsse3ThenSse2, // SSSE3, SSE2 (the builds above never run)
    kSse2First,     // SSE2, AVX2, SSE4.2, SSSE3
    kAvx2ThenSse2   // AVX2, SSE2, SSE4.2, SSSE3
};

constexpr uint32_t kBitSse2 = 0x02;
constexpr uint32_t kBitSsse3 = 0x04;
constexpr uint32_t kBitSse42 = 0x10;
constexpr uint32_t kBitAvx2 = 0x40;

// The usable levels of a feature word: detected bits that the enable mask keeps.
inline uint32_t usableSimdFlags(uint64_t word)
{
    return static_cast<uint32_t>(word) & static_cast<uint32_t>(word >> 32);
}

constexpr KernelBuild pickKernelBuild(DispatchOrder order, uint32_t flags)
{
    switch (order)
    {
    case DispatchOrder::kStandard:
    {
        if (flags & kBitAvx2)
            return KernelBuild::kAvx2;
        if (flags & kBitSse42)
            return KernelBuild::kSse42;
        KernelBuild pick = (flags & kBitSse2) ? KernelBuild::kSse2 : KernelBuild::kBaseline;
        if (flags & kBitSsse3)
            pick = KernelBuild::kSsse3;
        return pick;
    }
    case DispatchOrder::kSsse3First:
        if (flags & kBitSsse3)
            return KernelBuild::kSsse3;
        if (flags & kBitAvx2)
            return KernelBuild::kAvx2;
        if (flags & kBitSse42)
            return KernelBuild::kSse42;
        break;
    case DispatchOrder::kAvx2ThenSsse3:
        if (flags & kBitAvx2)
            return KernelBuild::kAvx2;
        if (flags & kBitSsse3)
            return KernelBuild::kSsse3;
        if (flags & kBitSse42)
            return KernelBuild::kSse42;
        break;
    case DispatchOrder::kSsse3ThenSse2:
        if (flags & kBitSsse3)
            return KernelBuild::kSsse3;
        break;
    case DispatchOrder::kSse2First:
        if (flags & kBitSse2)
            return KernelBuild::kSse2;
        if (flags & kBitAvx2)
            return KernelBuild::kAvx2;
        if (flags & kBitSse42)
            return KernelBuild::kSse42;
        if (flags & kBitSsse3)
            return KernelBuild::kSsse3;
        return KernelBuild::kBaseline;
    case DispatchOrder::kAvx2ThenSse2:
        if (flags & kBitAvx2)
            return KernelBuild::kAvx2;
        if (flags & kBitSse2)
            return KernelBuild::kSse2;
        if (flags & kBitSse42)
            return KernelBuild::kSse42;
        if (flags & kBitSsse3)
            return KernelBuild::kSsse3;
        return KernelBuild::kBaseline;
    }
    return (flags & kBitSse2) ? KernelBuild::kSse2 : KernelBuild::kBaseline;
}

constexpr DispatchOrder kStandard = DispatchOrder::kStandard;
constexpr DispatchOrder kSsse3First = DispatchOrder::kSsse3First;
constexpr DispatchOrder kAvx2ThenSsse3 = DispatchOrder::kAvx2ThenSsse3;
constexpr DispatchOrder kSsse3ThenSse2 = DispatchOrder::kSsse3ThenSse2;
constexpr DispatchOrder kSse2First = DispatchOrder::kSse2First;
constexpr DispatchOrder kAvx2ThenSse2 = DispatchOrder::kAvx2ThenSse2;

#define KERNEL(order, result, name, params, args) result name params;

namespace buildBaseline {
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
} // namespace buildBaseline
namespace buildSse2 {
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
} // namespace buildSse2
namespace buildSsse3 {
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
} // namespace buildSsse3
namespace buildSse42 {
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
} // namespace buildSse42
namespace buildAvx2 {
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
} // namespace buildAvx2
#undef KERNEL

// One switch over the five builds; the arguments and the result pass through untouched.
#define ORV_KERNEL_DISPATCH(order, name, args, word) \
    switch (::Morvellan::Kernels::pickKernelBuild(order, ::Morvellan::Kernels::usableSimdFlags(word))) \
    { \
    case ::Morvellan::Kernels::KernelBuild::kAvx2: \
        return ::Morvellan::Kernels::buildAvx2::name args; \
    case ::Morvellan::Kernels::KernelBuild::kSse42: \
        return ::Morvellan::Kernels::buildSse42::name args; \
    case ::Morvellan::Kernels::KernelBuild::kSsse3: \
        return ::Morvellan::Kernels::buildSsse3::name args; \
    case ::Morvellan::Kernels::KernelBuild::kSse2: \
        return ::Morvellan::Kernels::buildSse2::name args; \
    case ::Morvellan::Kernels::KernelBuild::kBaseline: \
        break; \
    } \
    return ::Morvellan::Kernels::buildBaseline::name args;

} // namespace Morvellan::Kernels
