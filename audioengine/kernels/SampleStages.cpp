// Gain, byte-order and frame-layout stages of the conversion pipeline. Integer products are formed in
// single precision, so 32-bit samples lose their low bits to the float mantissa before the gain applies.
#include "audioengine/kernels/SampleStages.h"

#include <cstring>

namespace Morvellan::Kernels {

namespace {

// Truncates toward zero and clips to [lowest, highest]; a NaN product (NaN gain) gives 0.
template <class T>
inline int64_t truncateClipped(T product, T lowest, T highest, int64_t lowestValue, int64_t highestValue)
{
    if (!(product == product))
        return 0;
    if (product >= highest)
        return highestValue;
    if (product <= lowest)
        return lowestValue;
    return static_cast<int64_t>(product);
}

template <class T>
inline T loadAs(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
inline void storeAs(uint8_t* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

} // namespace

bool applyGain(const void* input, void* output, int32_t sampleSizeBits, int32_t sampleFormat, int32_t count,
               float gain)
{
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* out = static_cast<uint8_t*>(output);
    const int32_t n = count > 0 ? count : 0;
    if (sampleSizeBits == 8 && sampleFormat == 1)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            const float product = static_cast<float>(static_cast<int8_t>(in[i])) * gain;
            out[i] = static_cast<uint8_t>(truncateClipped(product, -128.0f, 127.0f, -128, 127));
        }
        return true;
    }
    if (sampleSizeBits == 8 && sampleFormat == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            const float product = static_cast<float>(static_cast<int32_t>(in[i]) - 128) * gain;
            const int64_t value = 128 + truncateClipped(product, -128.0f, 127.0f, -128, 127);
            out[i] = static_cast<uint8_t>(value);
        }
        return true;
    }
    if (sampleSizeBits == 16 && sampleFormat == 1)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            const float product = static_cast<float>(loadAs<int16_t>(in + 2 * i)) * gain;
            storeAs<int16_t>(out + 2 * i,
                             static_cast<int16_t>(truncateClipped(product, -32768.0f, 32767.0f, -32768, 32767)));
        }
        return true;
    }
    if (sampleSizeBits == 24 && sampleFormat == 1)
    {
        // The three bytes are the top of a 32-bit word whose low byte is zero; the product keeps its top
        // three bytes, so -1 x 0.5 stays -1 while 1 x 0.5 becomes 0.
        for (int32_t i = 0; i < n; ++i)
        {
            const uint8_t* p = in + 3 * i;
            const int32_t word = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16)
                                                      | (uint32_t(p[2]) << 24));
            const float product = static_cast<float>(word) * gain;
            const uint32_t result = static_cast<uint32_t>(
                truncateClipped(product, -2147483648.0f, 2147483647.0f, INT32_MIN, INT32_MAX));
            uint8_t* q = out + 3 * i;
            q[0] = static_cast<uint8_t>(result >> 8);
            q[1] = static_cast<uint8_t>(result >> 16);
            q[2] = static_cast<uint8_t>(result >> 24);
        }
        return true;
    }
    if (sampleSizeBits == 32 && sampleFormat == 1)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            const float product = static_cast<float>(loadAs<int32_t>(in + 4 * i)) * gain;
            storeAs<int32_t>(out + 4 * i, static_cast<int32_t>(truncateClipped(product, -2147483648.0f, 2147483647.0f,
                                                                               INT32_MIN, INT32_MAX)));
        }
        return true;
    }
    if (sampleSizeBits == 32 && sampleFormat == 0)
    {
        // Stored unsigned values are scaled as they are, without a midpoint.
        for (int32_t i = 0; i < n; ++i)
        {
            const float product = static_cast<float>(loadAs<uint32_t>(in + 4 * i)) * gain;
            storeAs<uint32_t>(out + 4 * i,
                              static_cast<uint32_t>(truncateClipped(product, 0.0f, 4294967295.0f, 0, 4294967295ll)));
        }
        return true;
    }
    if (sampleSizeBits == 32 && sampleFormat == 2)
    {
        for (int32_t i = 0; i < n; ++i)
            storeAs<float>(out + 4 * i, loadAs<float>(in + 4 * i) * gain);
        return true;
    }
    if (sampleSizeBits == 64 && sampleFormat == 2)
    {
        const double g = gain;
        for (int32_t i = 0; i < n; ++i)
            storeAs<double>(out + 8 * i, loadAs<double>(in + 8 * i) * g);
        return true;
    }
    return false;
}

bool swapByteOrder(void* buffer, uint32_t count, int32_t sampleSizeBits)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    switch (sampleSizeBits)
    {
    case 8:
        return true;
    case 16:
        for (uint32_t i = 0; i < count; ++i)
            storeAs<uint16_t>(bytes + 2 * size_t(i), __builtin_bswap16(loadAs<uint16_t>(bytes + 2 * size_t(i))));
        return true;
    case 24:
        for (uint32_t i = 0; i < count; ++i)
        {
            uint8_t* p = bytes + 3 * size_t(i);
            const uint8_t first = p[0];
            p[0] = p[2];
            p[2] = first;
        }
        return true;
    case 32:
        for (uint32_t i = 0; i < count; ++i)
            storeAs<uint32_t>(bytes + 4 * size_t(i), __builtin_bswap32(loadAs<uint32_t>(bytes + 4 * size_t(i))));
        return true;
    case 64:
        for (uint32_t i = 0; i < count; ++i)
            storeAs<uint64_t>(bytes + 8 * size_t(i), __builtin_bswap64(loadAs<uint64_t>(bytes + 8 * size_t(i))));
        return true;
    default:
        return false;
    }
}

bool swapByteOrderPerChannel(void* const* channels, int32_t channelCount, uint32_t frames, int32_t sampleSizeBits)
{
    if (sampleSizeBits != 8 && sampleSizeBits != 16 && sampleSizeBits != 24 && sampleSizeBits != 32
        && sampleSizeBits != 64)
        return false;
    for (int32_t c = 0; c < channelCount; ++c)
        swapByteOrder(channels[c], frames, sampleSizeBits);
    return true;
}

bool convertFrameFormat(const void* input, void* output, int32_t inputLayout, int32_t outputLayout,
                        int32_t sampleSizeBits, int32_t channelCount, int32_t frames)
{
    auto valid = [](int32_t layout) { return layout >= kFrameInterleaved && layout <= kFrameChannelBuffers; };
    if (!valid(inputLayout) || !valid(outputLayout))
        return false;
    if (channelCount <= 0 || frames <= 0)
        return true;
    const size_t b = static_cast<size_t>(sampleSizeBits / 8);
    const size_t n = static_cast<size_t>(frames);
    const size_t c = static_cast<size_t>(channelCount);
    // Address of sample f of channel i on either side.
    auto sourceAt = [&](size_t i, size_t f) -> const uint8_t* {
        if (inputLayout == kFrameChannelBuffers)
            return static_cast<const uint8_t* const*>(input)[i] + f * b;
        const uint8_t* base = static_cast<const uint8_t*>(input);
        return inputLayout == kFrameInterleaved ? base + (f * c + i) * b : base + (i * n + f) * b;
    };
    auto targetAt = [&](size_t i, size_t f) -> uint8_t* {
        if (outputLayout == kFrameChannelBuffers)
            return static_cast<uint8_t* const*>(output)[i] + f * b;
        uint8_t* base = static_cast<uint8_t*>(output);
        return outputLayout == kFrameInterleaved ? base + (f * c + i) * b : base + (i * n + f) * b;
    };
    const bool wholeChannels = inputLayout != kFrameInterleaved && outputLayout != kFrameInterleaved;
    for (size_t i = 0; i < c; ++i)
    {
        if (wholeChannels)
        {
            std::memcpy(targetAt(i, 0), sourceAt(i, 0), n * b);
            continue;
        }
        for (size_t f = 0; f < n; ++f)
            std::memcpy(targetAt(i, f), sourceAt(i, f), b);
    }
    return true;
}

} // namespace Morvellan::Kernels
