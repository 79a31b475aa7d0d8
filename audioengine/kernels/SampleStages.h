// Stages of the sample conversion pipeline that work on whole blocks in one sample type: the gain stage,
// byte-order swapping and the change between the three frame layouts.
#pragma once

#include <cstdint>

namespace Morvellan::Kernels {

// Frame layouts: 0 interleaved, 1 channel blocks in one buffer, 2 one buffer per channel.
enum FrameLayout : int32_t
{
    kFrameInterleaved = 0,
    kFrameChannelBlocks = 1,
    kFrameChannelBuffers = 2
};

// Multiplies count samples of the given size (bits) and sample format (0 unsigned, 1 signed, 2 float) by
// gain into output (a distinct buffer). False, writing nothing, for a type it does not handle.
bool applyGain(const void* input, void* output, int32_t sampleSizeBits, int32_t sampleFormat, int32_t count,
               float gain);

// Reverses the bytes of each sample in place. 8-bit samples are left as they are; sizes other than
// 8, 16, 24, 32 and 64 bits answer false.
bool swapByteOrder(void* buffer, uint32_t count, int32_t sampleSizeBits);
bool swapByteOrderPerChannel(void* const* channels, int32_t channelCount, uint32_t frames, int32_t sampleSizeBits);

// Copies a block between frame layouts; for layout 2 the pointer is an array of channel buffers. Input and
// output do not overlap. False for a layout value other than 0, 1 and 2.
bool convertFrameFormat(const void* input, void* output, int32_t inputLayout, int32_t outputLayout,
                        int32_t sampleSizeBits, int32_t channelCount, int32_t frames);

} // namespace Morvellan::Kernels
