// Audio threads: the scheduling level comes from the audio priority, the time constraint from the set-up.
#include "foundation/thread/AudioThreadFactory.h"

namespace Morvellan::Thread {

std::unique_ptr<IThread> AudioThreadFactory::create(Configuration configuration)
{
    const Priority level = mapAudioPriority(configuration.priority);
    IThread::PlatformInitializer setup = AudioThreadPlatformPolicy::createAudioProcessSetup(
        configuration.priority, std::move(configuration.constraintsFactory));

    IThread::Config config;
    config.name = configuration.name;
    config.callback = [setup = std::move(setup), callback = std::move(configuration.callback)]() -> int64_t {
        // Runs never share a join token: each works on its own copy of the context.
        std::any context = setup.context;
        setup.preRun(context);
        const int64_t result = callback();
        setup.postRun(context);
        return result;
    };
    config.err = std::move(configuration.err);
    return createThread(level, std::move(config));
}

std::unique_ptr<IThreadLoop> AudioThreadFactory::createLoop(Configuration configuration)
{
    const Priority level = mapAudioPriority(configuration.priority);
    IThread::PlatformInitializer setup = AudioThreadPlatformPolicy::createAudioProcessSetup(
        configuration.priority, std::move(configuration.constraintsFactory));

    IThreadLoop::LoopConfig config;
    config.name = configuration.name;
    config.callback = std::move(configuration.callback);
    config.err = std::move(configuration.err);
    config.initialize = setup.preRun;
    config.finalize = [postRun = setup.postRun](std::any& context, int64_t exitValue) {
        if (exitValue == 0)
            postRun(context);
    };
    config.context = std::move(setup.context);
    return createThreadLoop(level, std::move(config));
}

} // namespace Morvellan::Thread
