// The engine's processing-load meter as the engine core and the user interface see it.
#pragma once

#include "audioengine/base/AudioEngineProperties.h"

#include <cstdint>
#include <utility>

namespace Morvellan::AudioEngine {

struct MeterResult
{
	double averageLoad = 0.0;
	double peakLoad = 0.0;
	bool overload = false;
	int32_t anomalyCount = 0;
	double value = 0.0;
	bool operator==(const MeterResult&) const = default;
};

struct MeteringFormat
{
	int32_t sampleRate = 0;
	int32_t realtimeBlockSize = 0;
	bool operator==(const MeteringFormat&) const = default;
};

class IMeteringManager
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IMeteringManager";
	virtual ~IMeteringManager() = default;
	virtual void configure(MeteringSettings settings) = 0;
	virtual bool prepare(MeteringFormat format, int32_t prefetchBlockSize) = 0;
	virtual void reset() = 0;
	virtual bool isMetering() const = 0;
	virtual bool startMetering() = 0;
	virtual bool stopMetering() = 0;
	virtual void prefetchBegin() = 0;
	virtual void prefetchEnd(double value) = 0;
	virtual void realtimeBegin() = 0;
	virtual void realtimeEnd(double value) = 0;
	virtual MeterResult getPrefetchResult() const = 0;
	virtual MeterResult getRealtimeResult() const = 0;
	virtual bool reportDropout() = 0;
};

} // namespace Morvellan::AudioEngine
