// Declarations of the benchmark's reference loops, one namespace per compilation of them.
#pragma once

#include <cstdint>

#define ORV_REFERENCE_DECLARATIONS \
    void int16ToFloat(const int16_t* s, float* d, int32_t n, float gain); \
    void floatToInt16(const float* s, int16_t* d, int32_t n, float gain); \
    void int24ToFloat(const uint8_t* s, float* d, int32_t n, float gain); \
    void floatToInt24(const float* s, uint8_t* d, int32_t n, float gain); \
    void splitInt24SwappedToFloat(const uint8_t* s, float* left, float* right, int32_t frames, float gain); \
    void interleaveFloatToInt24(const float* left, const float* right, uint8_t* d, int32_t frames, float gain); \
    void int32ToFloat(const int32_t* s, float* d, int32_t n, float gain); \
    void floatToInt32(const float* s, int32_t* d, int32_t n, float gain); \
    void scaleFloat(const float* s, float* d, int32_t n, float gain); \
    void splitRamp8(int32_t n, int32_t ramp, const float* s, float* main, float* const* dests, const float* gains, \
                    const float* incs); \
    float splitVu8(int32_t n, const float* s, float* main, float* const* dests, const float* gains, float vu);

namespace KernelBenchReference {
namespace scalar { ORV_REFERENCE_DECLARATIONS }
namespace anchorBaseline { ORV_REFERENCE_DECLARATIONS }
namespace anchorSse2 { ORV_REFERENCE_DECLARATIONS }
namespace anchorSsse3 { ORV_REFERENCE_DECLARATIONS }
namespace anchorSse42 { ORV_REFERENCE_DECLARATIONS }
namespace anchorAvx2 { ORV_REFERENCE_DECLARATIONS }
} // namespace KernelBenchReference
