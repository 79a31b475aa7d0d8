// A worker thread of the engine as the thread lists hold it; the worker threads come with their lifecycles.
#pragma once

namespace Morvellan::AudioEngine {

class IAudioThread
{
public:
	virtual ~IAudioThread() = default;
};

} // namespace Morvellan::AudioEngine
