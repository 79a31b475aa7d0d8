// Factory of the audio engine's real-time, prefetch and catch-up threads: triggered threads and run loops.
#pragma once

#include "foundation/thread/AudioThreadPlatformPolicy.h"
#include "foundation/thread/IThreadLoop.h"

namespace Morvellan::Thread {

class AudioThreadFactory
{
public:
    struct Configuration
    {
        std::string_view name;
        AudioPriority priority = AudioPriority::RealTime;
        std::function<int64_t()> callback;
        IThread::ExceptionHandler err;
        ConstraintsFactory constraintsFactory;
    };

    // Each trigger runs the set-up's preRun, the callback and the set-up's postRun on a fresh copy of the context.
    static std::unique_ptr<IThread> create(Configuration configuration);
    // The set-up's preRun initialises the loop; its postRun runs only when the loop ends with exit value 0.
    static std::unique_ptr<IThreadLoop> createLoop(Configuration configuration);
};

} // namespace Morvellan::Thread
