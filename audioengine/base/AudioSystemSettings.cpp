#include "audioengine/base/AudioSystemSettings.h"

#include "foundation/defaults/FDefaults.h"
#include "foundation/defaults/FGlobalDefaultPool.h"

namespace Morvellan::AudioEngine {

namespace {

constexpr const char8* kGroup = "AudioSystemSettings";
constexpr const char8* kPowerScheme = "MorvellanPowerScheme";
constexpr const char8* kMultiProcessing = "MultiProcessing";
constexpr const char8* kPrefetching = "Prefetching";
constexpr const char8* kPrefetchLevel = "PrefetchLevel";
constexpr const char8* kSchedulingStrategy = "SchedulingStrategy";
constexpr const char8* kProcessingPrecision = "ProcessingPrecision";
constexpr const char8* kInterpolation = "VolumeAutomationInterpolationStrategy";
constexpr const char8* kPrecision = "VolumeAutomationPrecision";

FDefaults* group(FDefaultPool* pool)
{
	if (!pool)
		pool = FGlobalDefaultPool::instance();
	return pool ? pool->getDefaults(kGroup, 0, true) : nullptr;
}

bool read(const FDefaults& defaults, const char8* key, int32& value)
{
	return defaults.getInt(key, &value);
}

} // namespace

AudioSystemSettings loadAudioSystemSettings(FDefaultPool* pool)
{
	AudioSystemSettings settings;
	FDefaults* defaults = group(pool);
	if (!defaults)
		return settings;
	int32 value = 0;
	settings.powerScheme = read(*defaults, kPowerScheme, value) && value != 0;
	settings.multiprocessing.multiProcessing = !read(*defaults, kMultiProcessing, value) || value != 0;
	settings.multiprocessing.prefetching = !read(*defaults, kPrefetching, value) || value != 0;
	settings.multiprocessing.prefetchLevel =
	    read(*defaults, kPrefetchLevel, value) && (value == 0 || value == 2) ? value : 1;
	settings.multiprocessing.schedulingStrategy = read(*defaults, kSchedulingStrategy, value) ? value : 1;
	settings.sampleBytes = read(*defaults, kProcessingPrecision, value) && value == 64 ? 8 : 4;
	settings.storedSampleBytes = settings.sampleBytes;
	settings.volumeAutomationInterpolation = read(*defaults, kInterpolation, value) && value == 0 ? 1 : 2;
	settings.volumeAutomationPrecision = read(*defaults, kPrecision, value) ? value : 8;
	return settings;
}

bool saveAudioSystemSettings(const AudioSystemSettings& settings, FDefaultPool* pool)
{
	FDefaults* defaults = group(pool);
	if (!defaults)
		return false;
	bool stored = true;
	stored &= defaults->setInt(kPowerScheme, settings.powerScheme ? 1 : 0);
	stored &= defaults->setInt(kMultiProcessing, settings.multiprocessing.multiProcessing ? 1 : 0);
	stored &= defaults->setInt(kPrefetching, settings.multiprocessing.prefetching ? 1 : 0);
	stored &= defaults->setInt(kPrefetchLevel, settings.multiprocessing.prefetchLevel);
	stored &= defaults->setInt(kSchedulingStrategy, settings.multiprocessing.schedulingStrategy);
	stored &= defaults->setInt(kProcessingPrecision, settings.storedSampleBytes == 4 ? 32 : 64);
	stored &= defaults->setInt(kInterpolation, settings.volumeAutomationInterpolation == 1 ? 0 : 1);
	stored &= defaults->setInt(kPrecision, settings.volumeAutomationPrecision);
	return stored;
}

} // namespace Morvellan::AudioEngine
