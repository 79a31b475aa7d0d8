// Description record of a process list entry: a unit, or a barrier at which the threads of a stage meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Morvellan::AudioEngine {

struct VstProcessUnitInfo
{
    VstProcessUnitInfo(int32_t id, std::u16string name, bool isBarrier, bool isEnd, int32_t threadCount);

    // A copy with id −1 and the given name; flags, thread count, blocking waiters and processor index are kept.
    VstProcessUnitInfo* cloneWithName(const std::u16string& newName) const;

    // Equal by processor index, thread count, blocking waiters and name hash.
    bool operator==(const VstProcessUnitInfo& other) const;

    static std::size_t hashName(const std::u16string& name) { return std::hash<std::u16string>{}(name); }

    // Barrier descriptions of the same name share one barrier process.
    struct NameHashFunc
    {
        std::size_t operator()(const VstProcessUnitInfo* info) const { return info->nameHash; }
    };
    struct NameEqualFunc
    {
        bool operator()(const VstProcessUnitInfo* a, const VstProcessUnitInfo* b) const
        {
            return a->nameHash == b->nameHash;
        }
    };

    int32_t id;
    std::u16string name;
    bool isBarrier;
    bool isEnd;
    int32_t threadCount; // barriers: threads that meet there; units: −1
    std::size_t nameHash;
    int32_t blockingWaiters = 0;
    int32_t processorIndex = -1;
};

// Key of the hashed process lists: the unit id, zero-extended (every barrier has the key 0xFFFFFFFF).
struct ProcessUnitInfoHash
{
    long operator()(const VstProcessUnitInfo* info) const
    {
        return static_cast<long>(static_cast<uint32_t>(info->id));
    }
};

} // namespace Morvellan::AudioEngine
