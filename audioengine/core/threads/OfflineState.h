// The engine's offline state as the engine core keeps it in the engine's status bytes: byte 0 offline,
// bytes 8 to 15 the offline frame counter.
#pragma once

#include "audioengine/base/Engine.h"

#include <cstring>

namespace Morvellan::AudioEngine {

struct OfflineState
{
	bool offline = false;
	int64_t offlineFrames = 0;
};

inline OfflineState readOfflineState(const IEngine* engine)
{
	OfflineState state;
	if (!engine)
		return state;
	const EngineStatus& status = engine->getStatus();
	state.offline = status[0] != 0;
	std::memcpy(&state.offlineFrames, status.data() + 8, sizeof(state.offlineFrames));
	return state;
}

} // namespace Morvellan::AudioEngine
