// The engine's processing-load meter as the engine core and the user interface see it.
#pragma once

#include "audioengine/base/AudioEngineProperties.h"
#include "audioengine/base/ChangeListener.h"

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

class IPerformanceMonitor;
class DropoutInformation;

// Published on the metering thread every update interval.
struct MeteringManagerChangeEvent
{
	MeterResult realtime;
	// Its overload flag says whether a dropout was reported since the last publication.
	MeterResult prefetch;
	// Present only on the updates that built one.
	DropoutInformation* dropout = nullptr;
};

using IMeteringListener = Core::ITChangeListener<MeteringManagerChangeEvent, true>;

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
	// Listeners are called on the metering thread.
	virtual bool addListener(IMeteringListener* listener) = 0;
	virtual bool removeListener(IMeteringListener* listener) = 0;
	virtual IPerformanceMonitor& getPerformanceMonitor() = 0;
	virtual std::pair<MeteringFormat, int32_t> getFormat() const = 0;
	virtual int64_t getWindowDuration() const = 0;
};

} // namespace Morvellan::AudioEngine
