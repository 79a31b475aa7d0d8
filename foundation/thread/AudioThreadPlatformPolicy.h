// Platform set-up of a real-time audio thread: the engine's constraints, the time-constraint policy and the workgroup.
#pragma once

#include "foundation/thread/IThread.h"
#include "foundation/thread/SystemFeatures.h"

#include <cstdint>
#include <functional>

namespace Morvellan::Thread {

enum class AudioPriority : int32_t
{
    RealTime = 0,        // level 6, computation = period
    RealTimeHalfLoad = 1, // level 6, computation = half the period
    Prefetch = 2          // level 5, no time constraint, no workgroup
};

struct Constraints
{
    int64_t schedulingInterval = 0; // nanoseconds of one processing cycle
    System::AudioWorkgroup workgroup = nullptr;
    double hostTimeFactor = 1.0; // host ticks per nanosecond
};

using ConstraintsFactory = std::function<Constraints()>;

// Scheduling level of an audio priority; unknown values give level 0.
Priority mapAudioPriority(AudioPriority priority);

class AudioThreadPlatformPolicy
{
public:
    // The context value of the set-up, kept by the thread between preRun and postRun.
    struct Context
    {
        Constraints constraints;
        System::WorkgroupJoinToken joinToken;
    };

    // Longest period asked of the system: 50 ms.
    static constexpr int64_t kMaximumIntervalNanoseconds = 50000000;
    // Largest difference between the requested and the granted policy values, in host ticks.
    static constexpr int64_t kPolicyTolerance = 100;

    // preRun (on the audio thread) calls the constraints factory, sets the time-constraint policy and joins the
    // workgroup; postRun leaves it. Both throw std::runtime_error when the system fails them.
    static IThread::PlatformInitializer createAudioProcessSetup(AudioPriority priority, ConstraintsFactory factory);
};

} // namespace Morvellan::Thread
