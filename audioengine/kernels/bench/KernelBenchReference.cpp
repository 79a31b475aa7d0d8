// The kernels' rules as plain loops, for the benchmark only: compiled once scalar (-O2, no vectoriser) and
// once per instruction-set level at -O3, so the tables show both the gain over a scalar loop and the
// distance to what the compiler makes of the plain rule for the same level.
#include <cstdint>
#include <cstring>

namespace KernelBenchReference::REF_NS {

void int16ToFloat(const int16_t* s, float* d, int32_t n, float gain)
{
    const float c = gain * (1.0f / 32768.0f);
    for (int32_t i = 0; i < n; ++i)
        d[i] = c * static_cast<float>(s[i]);
}

static inline int32_t roundClamp(float s, float hi, float lo, int32_t hiV, int32_t loV)
{
    if (s >= hi)
        return hiV;
    if (s < lo)
        return loV;
    return static_cast<int32_t>(s >= 0.0f ? s + 0.5f : s - 0.5f);
}

void floatToInt16(const float* s, int16_t* d, int32_t n, float gain)
{
    const float k = gain * 32768.0f;
    for (int32_t i = 0; i < n; ++i)
        d[i] = static_cast<int16_t>(roundClamp(k * s[i], 32767.0f, -32768.0f, 32767, -32768));
}

void int24ToFloat(const uint8_t* s, float* d, int32_t n, float gain)
{
    const float c = gain * (1.0f / 8388608.0f);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t v = static_cast<int32_t>((uint32_t(s[3 * i]) << 8) | (uint32_t(s[3 * i + 1]) << 16)
                                               | (uint32_t(s[3 * i + 2]) << 24)) >> 8;
        d[i] = c * static_cast<float>(v);
    }
}

void floatToInt24(const float* s, uint8_t* d, int32_t n, float gain)
{
    const float k = gain * 8388608.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t v = roundClamp(k * s[i], 8388607.0f, -8388608.0f, 8388607, -8388608);
        d[3 * i] = static_cast<uint8_t>(v);
        d[3 * i + 1] = static_cast<uint8_t>(v >> 8);
        d[3 * i + 2] = static_cast<uint8_t>(v >> 16);
    }
}

void splitInt24SwappedToFloat(const uint8_t* s, float* left, float* right, int32_t frames, float gain)
{
    const float c = gain * (1.0f / 8388608.0f);
    for (int32_t f = 0; f < frames; ++f)
    {
        const uint8_t* p = s + 6 * f;
        left[f] = c * static_cast<float>(static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8)) >> 8);
        right[f] = c * static_cast<float>(static_cast<int32_t>((uint32_t(p[3]) << 24) | (uint32_t(p[4]) << 16) | (uint32_t(p[5]) << 8)) >> 8);
    }
}

void interleaveFloatToInt24(const float* left, const float* right, uint8_t* d, int32_t frames, float gain)
{
    const float k = gain * 8388608.0f;
    for (int32_t f = 0; f < frames; ++f)
    {
        for (int c = 0; c < 2; ++c)
        {
            const int32_t v = roundClamp(k * (c ? right[f] : left[f]), 8388607.0f, -8388608.0f, 8388607, -8388608);
            d[6 * f + 3 * c] = static_cast<uint8_t>(v);
            d[6 * f + 3 * c + 1] = static_cast<uint8_t>(v >> 8);
            d[6 * f + 3 * c + 2] = static_cast<uint8_t>(v >> 16);
        }
    }
}

void int32ToFloat(const int32_t* s, float* d, int32_t n, float gain)
{
    const float c = gain * (1.0f / 2147483648.0f);
    for (int32_t i = 0; i < n; ++i)
        d[i] = static_cast<float>(s[i]) * c;
}

void floatToInt32(const float* s, int32_t* d, int32_t n, float gain)
{
    const float k = gain * 2147483648.0f;
    for (int32_t i = 0; i < n; ++i)
        d[i] = roundClamp(k * s[i], 2147483648.0f, -2147483648.0f, 0x7FFFFFFF, INT32_MIN);
}

void scaleFloat(const float* s, float* d, int32_t n, float gain)
{
    for (int32_t i = 0; i < n; ++i)
        d[i] = gain * s[i];
}

// Frame-major split of one source into eight ramped destinations and a main output.
void splitRamp8(int32_t n, int32_t ramp, const float* s, float* main, float* const* dests, const float* gains,
                const float* incs)
{
    float g[8];
    for (int d = 0; d < 8; ++d)
        g[d] = gains[d];
    for (int32_t f = 0; f < n; ++f)
    {
        const float x = s[f];
        for (int d = 0; d < 8; ++d)
        {
            if (f < ramp)
                g[d] += incs[d];
            dests[d][f] = g[d] * x;
        }
        main[f] = x;
    }
}

float splitVu8(int32_t n, const float* s, float* main, float* const* dests, const float* gains, float vu)
{
    for (int32_t f = 0; f < n; ++f)
    {
        const float x = s[f];
        for (int d = 0; d < 8; ++d)
            dests[d][f] = gains[d] * x;
        main[f] = x;
        const float a = x < 0 ? -x : x;
        vu = a > vu ? a : vu;
    }
    return vu;
}

} // namespace KernelBenchReference::REF_NS
