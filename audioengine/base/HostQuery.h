// What the engine asks the host system about itself.
#pragma once

namespace Morvellan::AudioEngine {

// True when the system has no "hw.optional.arm64" property, that is the program runs natively on an Intel
// processor; any other failure to read the property throws std::runtime_error "error reading system property".
bool lacksArm64Support();

} // namespace Morvellan::AudioEngine
