// Grow strategy of the transport's sample-ramping lists: 128 more places at every growth.
#pragma once

#include "audioengine/realtime/IGrowStrategy.h"

namespace Morvellan::Transport {

class Add128 : public Structures::Realtime::IGrowStrategy
{
public:
    uint64_t grow(uint64_t capacity) override { return capacity + 128; }
    Structures::Realtime::IGrowStrategy* clone() override { return nullptr; }
};

} // namespace Morvellan::Transport
