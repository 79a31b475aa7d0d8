// The peak meter's table path against its exact curves, over levels spread evenly in decibels across the
// meter, as a meter sees them.
#include "audioengine/meters/PeakMeterTranslator.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Morvellan;
using Clock = std::chrono::steady_clock;

int main()
{
	PeakMeterTranslator* translator = new PeakMeterTranslator;
	std::vector<double> levels;
	for (int i = 0; i < 4096; ++i)
		levels.push_back(std::pow(10.0, (-100.0 + 106.0 * i / 4096.0) / 20.0));
	constexpr int kRounds = 400;
	volatile double sink = 0.0;
	auto measure = [&](auto convert) {
		const auto start = Clock::now();
		for (int round = 0; round < kRounds; ++round)
			for (double level : levels)
				sink = sink + convert(level);
		return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(kRounds * levels.size());
	};
	const double table = measure([translator](double level) { return translator->levelToPosition(0, 0, level); });
	const double exact = measure([translator](double level) { return translator->levelToPositionExact(0, 0, level); });
	std::printf("levelToPosition: table %.1f ns, exact %.1f ns, %.1fx faster (goal >= 8, bar 3)\n", table, exact,
	            exact / table);
	translator->release();
	return 0;
}
