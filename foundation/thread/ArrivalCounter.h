// Tells each arrival of a fixed group whether it is the first and whether it is the last of its round.
#pragma once

#include <atomic>
#include <cstdint>

namespace Morvellan::Thread {

class ArrivalCounter
{
public:
    struct Arrival
    {
        bool first;
        bool last;
    };

    explicit ArrivalCounter(int32_t participants)
        : participants(participants)
    {
    }

    // Real-time. The last arrival starts the next round.
    Arrival arrive()
    {
        if (participants == 1)
            return {true, true};
        const int32_t before = arrived.fetch_add(1, std::memory_order_acq_rel);
        const bool last = before + 1 == participants;
        if (last)
            arrived.store(0, std::memory_order_release);
        return {before == 0, last};
    }

private:
    int32_t participants;
    std::atomic<int32_t> arrived{0};
};

} // namespace Morvellan::Thread
