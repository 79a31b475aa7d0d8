// Array list that owns nothing: for integers and for lists that only borrow pointers.
#pragma once

#include "audioengine/realtime/VstArrayListBase.h"

namespace Morvellan::Structures::Realtime {

template <typename T>
class VstArrayListSimple : public VstArrayListBase<T>
{
public:
    using VstArrayListBase<T>::VstArrayListBase;

    bool insert(uint64_t, const T&) override { return false; }
    bool remove(const T&) override { return false; }
    void deleteAll() override {}
};

} // namespace Morvellan::Structures::Realtime
