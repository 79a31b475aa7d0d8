#include "audioengine/core/threads/ProcessContext.h"

#include "audioengine/base/EngineContext.h"
#include "audioengine/core/threads/OfflineState.h"
#include "foundation/thread/Logging.h"

namespace Morvellan::AudioEngine {

namespace {

const Logging::LogCategory kEngineCategory{"Morvellan::AudioEngine"};

Time::IProcessTimer* timerOf(int32_t kind)
{
	if (!hasProcessTimers())
		return nullptr;
	Time::IProcessTimers& timers = getProcessTimers();
	switch (kind)
	{
	case ProcessContext::kRealtime: return dynamic_cast<Time::IProcessTimer*>(timers.realtimeTimer());
	case ProcessContext::kPrefetch: return dynamic_cast<Time::IProcessTimer*>(timers.prefetchTimer());
	default: return dynamic_cast<Time::IProcessTimer*>(timers.catchUpTimer());
	}
}

#define ENGINE_LOG(...)                                                                                                \
	Logging::logf<Logging::LogLevel::Info>(Logging::getLogger(kEngineCategory), __FILE__, __func__, __LINE__,         \
	                                       __VA_ARGS__)

} // namespace

ProcessContext::ProcessContext(int32_t contextKind, IEngine* contextEngine)
    : processTimer(timerOf(contextKind)), kind(contextKind), engineOverride(contextEngine)
{
}

IEngine* ProcessContext::engine() const
{
	return engineOverride ? engineOverride : getEngine();
}

int32_t ProcessContext::applyBufferConfiguration(const BufferConfiguration& configuration)
{
	const int32_t mask = getFrameChangeMask(configuration);
	framesPerCycle = getConfiguredFrames(configuration);
	framesReciprocal = framesPerCycle > 0 ? 1.0 / framesPerCycle : 0.0;
	return mask;
}

void ProcessContext::updateTimeConversion()
{
	IEngine* current = engine();
	const double sampleRate = current ? current->getSampleRate().first : 44100.0;
	const OfflineState offline = readOfflineState(current);
	if (offline.offline)
	{
		timeConversion.update(true, offline.offlineFrames, offline.offlineFrames, sampleRate);
		return;
	}
	if (!processTimer)
		return;
	timeConversion.update(processTimer->isSynced(), processTimer->getPosition(false), processTimer->getPosition(true),
	                      sampleRate);
}

RealtimeContext::RealtimeContext(IEngine* engine) : ProcessContext(kRealtime, engine) {}

Time::IProcessTimer* RealtimeContext::getProcessTimer() const
{
	return timerOf(kRealtime);
}

PrefetchContext::PrefetchContext(IEngine* engine) : ProcessContext(kPrefetch, engine) {}

Time::IProcessTimer* PrefetchContext::getProcessTimer() const
{
	return timerOf(kPrefetch);
}

int32_t PrefetchContext::applyBufferConfiguration(const BufferConfiguration& configuration)
{
	int32_t mask = ProcessContext::applyBufferConfiguration(configuration);
	const bool cyclesChanged = prefetchCycles != configuration.prefetchCycles;
	prefetchCycles = configuration.prefetchCycles;
	prefetchBufferSize = prefetchCycles * configuration.prefetchFrames;
	pacingSignalsPerCycle = configuration.pacingSignalsPerPrefetchCycle;
	IEngine* current = engine();
	const double sampleRate = current ? current->getSampleRate().first : 0.0;
	underrunMaxSamples = static_cast<int32_t>(static_cast<double>(underrunMaxSeconds) * sampleRate);
	if (cyclesChanged)
		mask |= 1;
	return mask;
}

CatchUpContext::CatchUpContext(IEngine* engine) : ProcessContext(kCatchUp, engine) {}

Time::IProcessTimer* CatchUpContext::getProcessTimer() const
{
	return timerOf(kCatchUp);
}

AudioThreadsContext::AudioThreadsContext(IEngine* engine) : realtime(engine), prefetch(engine), catchUp(engine), engineOverride(engine)
{
}

int32_t AudioThreadsContext::updateBufferConfiguration(const BufferConfiguration& configuration)
{
	int32_t mask = realtime.applyBufferConfiguration(configuration);
	mask |= prefetch.applyBufferConfiguration(configuration);
	mask |= catchUp.applyBufferConfiguration(configuration);
	if (configuration.prefetchFrames > 0 && configuration.realtimeFrames > 0)
		prefetchToRealtimeRatio = static_cast<int32_t>(static_cast<uint32_t>(configuration.prefetchFrames) /
		                                               static_cast<uint32_t>(configuration.realtimeFrames));
	else
		prefetchToRealtimeRatio = 1;

	IEngine* current = engineOverride ? engineOverride : getEngine();
	const double sampleRate = current ? current->getSampleRate().first : 0.0;
	ENGINE_LOG("#### BUFFER CONFIGURATION UPDATE ####");
	ENGINE_LOG("realtime numFrames: %i", configuration.realtimeFrames);
	ENGINE_LOG("prefetch numFrames: %i", configuration.prefetchFrames);
	ENGINE_LOG("prefetch buffer size: %i", prefetch.getPrefetchBufferSize());
	ENGINE_LOG("prefetch to realtime ration: %i", prefetchToRealtimeRatio);
	ENGINE_LOG("prefetch cycles: %i", configuration.prefetchCycles);
	ENGINE_LOG("sample rate: %i", static_cast<int32_t>(sampleRate));
	return mask;
}

bool AudioThreadsContext::areThreadsStopped() const
{
	auto stopped = [](const ProcessContext& context) {
		return context.lifecyclePhase == 6 || context.lifecyclePhase == 8;
	};
	return stopped(realtime) && stopped(prefetch) && stopped(catchUp);
}

void AudioThreadsContext::updatePrefetchOffset()
{
	const int32_t size = prefetch.getPrefetchBufferSize();
	if (size == 0)
	{
		prefetchOffset = 0;
		return;
	}
	const uint32_t last = static_cast<uint32_t>(prefetch.lastProcessedTimestamp);
	const uint32_t now = static_cast<uint32_t>(realtime.timestamp);
	prefetchOffset = static_cast<int32_t>(last - (static_cast<uint32_t>(size) + now));
}

} // namespace Morvellan::AudioEngine
