// The transport position mapping a process context keeps for its mode.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace Morvellan::AudioEngine {

class TimeConversionCache
{
public:
	// Written by the context's cycle, read by the operators of the same cycle.
	void update(bool isSynced, int64_t newPosition, int64_t newCurrentPosition, double rate)
	{
		synced = isSynced;
		position = newPosition;
		currentPosition = newCurrentPosition;
		sampleRate = rate;
		samplePeriod = rate > 0.0 ? 1.0 / rate : 0.0;
	}
	// Polls every 10 ms for at most timeoutMs until a first mapping was made.
	bool waitUntilValid(int32_t timeoutMs) const
	{
		for (int32_t waited = 0; position < 0; waited += 10)
		{
			if (waited >= timeoutMs)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return true;
	}
	double getPositionSeconds() const { return sampleRate > 0.0 ? static_cast<double>(position) / sampleRate : 0.0; }
	int64_t getPosition() const { return position; }
	int64_t getCurrentPosition() const { return currentPosition; }
	bool isSynced() const { return synced; }

private:
	int64_t position = -1;
	int64_t currentPosition = -1;
	bool synced = false;
	double sampleRate = 44100.0;
	double samplePeriod = 1.0 / 44100.0;
};

} // namespace Morvellan::AudioEngine
