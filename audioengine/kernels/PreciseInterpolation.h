// Strategies that render a block's volume points into one gain per frame: linear between breakpoints
// (precise) or holding each value up to the next breakpoint (none).
#pragma once

#include <cstdint>
#include <span>

namespace Morvellan::AudioEngine {

class IInterpolationStrategy
{
public:
    virtual ~IInterpolationStrategy() = default;
    // positions: frame positions of the breakpoints, non-decreasing; values: one per position; output:
    // room for positions.back() - positions.front() + 1 gains. Real-time: allocates nothing.
    virtual void interpolate(std::span<const int32_t> positions, std::span<const double> values,
                             std::span<float> output) = 0;
};

class PreciseInterpolation final : public IInterpolationStrategy
{
public:
    void interpolate(std::span<const int32_t> positions, std::span<const double> values,
                     std::span<float> output) override;
};

class NoInterpolation final : public IInterpolationStrategy
{
public:
    void interpolate(std::span<const int32_t> positions, std::span<const double> values,
                     std::span<float> output) override;
};

} // namespace Morvellan::AudioEngine
