// The processors of the three kinds and, per kind, three complete context sets: the active one the processors use
// and two standby ones. A new schedule is built into standby A while nothing runs and switched in with a few pointer
// writes.
#pragma once

#include "audioengine/core/scheduling/VstMpBarrierProcess.h"
#include "audioengine/core/scheduling/VstProcessor.h"
#include "audioengine/core/scheduling/VstProcessorContext.h"
#include "foundation/thread/FixedSizeArray.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Morvellan::AudioEngine {

class VstProcessorPool
{
public:
    static constexpr int32_t kindCount = 3;
    using SpinningSettings = std::array<BarrierSpinParameters, kindCount>; // per kind

    VstProcessorPool();
    ~VstProcessorPool();
    VstProcessorPool(const VstProcessorPool&) = delete;
    VstProcessorPool& operator=(const VstProcessorPool&) = delete;

    // Spinning settings per kind come from the engine properties of the three thread families.
    bool configure(int32_t maxProcessors, const SpinningSettings& spinning);
    bool release();

    // Registers the processor in its kind's array and gives it a context in each of the kind's three sets.
    VstProcessor* createProcessor(int32_t index, ProcessorKind kind);
    // Deletes the processor; a registered one first loses its contexts and slot.
    void releaseProcessor(VstProcessor* processor);

    // Mode 0 swaps active and standby A, mode 1 active and standby B; then every processor of the kind is pointed at
    // its context in the active set.
    void switchContextSet(ProcessorKind kind, int32_t mode);
    void switchAllContextSets(int32_t mode);
    void setSpinningSettings(const SpinningSettings& spinning);
    void clearStandbyA();
    void clearActive();
    // Each processor's peers become all other registered processors of the array, in index order.
    static void updateProcessorPeers(Structures::Realtime::FixedSizeArray<VstProcessor*>& processors);

    bool isConfigured() const { return configured; }
    int32_t getMaxProcessors() const { return maxProcessors; }
    Structures::Realtime::FixedSizeArray<VstProcessor*>& processorsOf(ProcessorKind kind) { return processors[kind]; }
    VstProcessorContextSet* activeSet(ProcessorKind kind) const { return active[kind].get(); }
    VstProcessorContextSet* standbyASet(ProcessorKind kind) const { return standbyA[kind].get(); }
    VstProcessorContextSet* standbyBSet(ProcessorKind kind) const { return standbyB[kind].get(); }

private:
    bool configured = false;
    int32_t maxProcessors = 0;
    Structures::Realtime::FixedSizeArray<VstProcessor*> processors[kindCount];
    std::unique_ptr<VstProcessorContextSet> active[kindCount];
    std::unique_ptr<VstProcessorContextSet> standbyA[kindCount];
    std::unique_ptr<VstProcessorContextSet> standbyB[kindCount];
};

} // namespace Morvellan::AudioEngine
