#include "audioengine/base/HostQuery.h"

namespace Morvellan::AudioEngine {

// This system has no such property: the program never runs translated.
bool lacksArm64Support()
{
	return true;
}

} // namespace Morvellan::AudioEngine
