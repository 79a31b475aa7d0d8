// Helpers of the kernel tests: every build of a kernel by name, and a scoped replay of a feature word.
#pragma once

#include "audioengine/kernels/KernelBuilds.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Morvellan::Kernels::Testing {

constexpr const char* kBuildNames[5] = {"baseline", "SSE2", "SSSE3", "SSE4.2", "AVX2"};

// The five builds of one kernel, baseline first, each called directly.
#define ORV_ALL_BUILDS(name) \
    (std::array<decltype(&::Morvellan::Kernels::buildBaseline::name), 5>{ \
        &::Morvellan::Kernels::buildBaseline::name, &::Morvellan::Kernels::buildSse2::name, \
        &::Morvellan::Kernels::buildSsse3::name, &::Morvellan::Kernels::buildSse42::name, \
        &::Morvellan::Kernels::buildAvx2::name})

// Both halves of a word set to flags (detected and enabled alike).
inline uint64_t bothHalves(uint32_t flags)
{
    return (static_cast<uint64_t>(flags) << 32) | flags;
}

// Replaces a unit's copy of the feature word for the life of the scope.
class WordScope
{
public:
    WordScope(uint64_t& unitWord, uint64_t replay) : word(unitWord), saved(unitWord) { word = replay; }
    ~WordScope() { word = saved; }
    WordScope(const WordScope&) = delete;
    WordScope& operator=(const WordScope&) = delete;

private:
    uint64_t& word;
    uint64_t saved;
};

template <class T>
inline uint64_t bitsOf(T value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

inline std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> result;
    for (int v : values)
        result.push_back(static_cast<uint8_t>(v));
    return result;
}

} // namespace Morvellan::Kernels::Testing
