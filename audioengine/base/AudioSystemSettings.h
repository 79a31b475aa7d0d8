// The user's audio system settings, kept between runs in the defaults group "AudioSystemSettings".
#pragma once

#include <cstdint>

namespace Morvellan {
class FDefaultPool;
}

namespace Morvellan::AudioEngine {

struct MultiprocessingSettings
{
	bool multiProcessing = true;
	bool prefetching = true;
	// 0 low, 1 mid, 2 high.
	int32_t prefetchLevel = 1;
	int32_t schedulingStrategy = 1;
	bool operator==(const MultiprocessingSettings&) const = default;
};

struct AudioSystemSettings
{
	bool powerScheme = false;
	MultiprocessingSettings multiprocessing;
	// 4: 32-bit float processing, 8: 64-bit.
	int32_t sampleBytes = 4;
	int32_t storedSampleBytes = 4;
	// 1 none, 2 precise.
	int32_t volumeAutomationInterpolation = 2;
	int32_t volumeAutomationPrecision = 8;
	bool operator==(const AudioSystemSettings&) const = default;
};

// From the process's defaults pool unless another is given; the defaults when no group can be had.
AudioSystemSettings loadAudioSystemSettings(FDefaultPool* pool = nullptr);
// All eight keys; false when there is no group or a store failed.
bool saveAudioSystemSettings(const AudioSystemSettings& settings, FDefaultPool* pool = nullptr);

} // namespace Morvellan::AudioEngine
