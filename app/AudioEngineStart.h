// The start step "Audio Engine": the engine configuration from the properties file and the user's settings,
// the environment from the sequencer's factories, and the engine context started with them.
#pragma once

namespace Morvellan {

class FDefaultPool;

namespace AudioEngine {
class IAudioEnginePropertiesFactory;
}

// The settings come from the given pool (the process's when null), the properties from the factory (the
// properties file when null).
bool startAudioEngine(const AudioEngine::IAudioEnginePropertiesFactory* properties = nullptr,
                      FDefaultPool* settingsPool = nullptr);

} // namespace Morvellan
