// The readers of a VU splitter's peak record: one peak per input channel, raised by the split-with-VU
// kernel on the audio thread and taken (read and reset to 0) by readers on other threads. Taking is an
// atomic exchange, so a peak raised while a reader runs is either returned now or kept for the next read.
#pragma once

#include <atomic>
#include <cstdint>

namespace Morvellan::Kernels {

// Copies the peaks of channels 0 to count - 1 into peaks and resets each to 0.
template <class T>
void takeVuPeaks(std::atomic<T>* record, int32_t count, T* peaks)
{
    for (int32_t c = 0; c < count; ++c)
        peaks[c] = record[c].exchange(T(0), std::memory_order_relaxed);
}

// The peak of one channel, reset to 0.
template <class T>
T takeVuPeak(std::atomic<T>* record, int32_t channel)
{
    return record[channel].exchange(T(0), std::memory_order_relaxed);
}

// The largest peak of channels 0 to count - 1 (0 when count is 0 or less), each reset to 0.
template <class T>
T takeVuMaximum(std::atomic<T>* record, int32_t count)
{
    T largest = T(0);
    for (int32_t c = 0; c < count; ++c)
    {
        const T peak = record[c].exchange(T(0), std::memory_order_relaxed);
        largest = peak > largest ? peak : largest;
    }
    return largest;
}

} // namespace Morvellan::Kernels
