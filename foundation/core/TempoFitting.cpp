// Tempo range and tempo fitting.
#include "foundation/core/TempoFitting.h"

#include <cmath>

namespace Morvellan {

float minimumTempo()
{
	return 1.0f;
}

float maximumTempo()
{
	return 360.0f;
}

bool isValidTempo(float tempo)
{
	return tempo >= minimumTempo() && tempo <= maximumTempo();
}

bool fitTempoToBars(int64_t lengthInSamples, int32_t numerator, int32_t denominator, uint32_t& bars, double& tempo,
                    double sampleRate)
{
	if (!(sampleRate > 0) || lengthInSamples <= 0 || numerator <= 0 || denominator <= 0)
		return false;
	const bool known = tempo > 0;
	// The beat count must fit its integer: non-finite or huge inputs would overflow it.
	const double reference = known ? tempo : 120.0;
	const double exactBeats = reference * static_cast<double>(lengthInSamples) / (60.0 * sampleRate);
	if (!std::isfinite(sampleRate) || !std::isfinite(exactBeats) || exactBeats + 0.5 >= 2147483648.0)
		return false;
	if (!known)
		tempo = 120.0;
	const int64_t beats = static_cast<int64_t>(exactBeats + 0.5);
	const int64_t found = beats * denominator / 4 / numerator;
	bars = static_cast<uint32_t>(found);

	int64_t first = found;
	int64_t second = found + 1;
	if (!known && found <= 31)
	{
		first = 1;
		while (first * 2 <= found)
			first *= 2;
		second = first * 2;
	}
	auto tempoFor = [&](int64_t n) {
		const int64_t quarters = static_cast<int64_t>(numerator) * 4 * n / denominator;
		return static_cast<double>(quarters) * 60.0 * sampleRate / static_cast<double>(lengthInSamples);
	};
	const double t1 = tempoFor(first);
	const double t2 = tempoFor(second);
	const bool firstUsable = isValidTempo(static_cast<float>(t1));
	const bool secondUsable = isValidTempo(static_cast<float>(t2));
	if (!firstUsable && !secondUsable)
		return false;

	bool takeFirst = firstUsable;
	if (firstUsable && secondUsable)
	{
		const double up = t2 - reference;
		const double down = reference - t1;
		if (up > down)
			takeFirst = !(std::fabs(t1) < 1.0);
		else if (std::fabs(up - down) >= 1.0)
			takeFirst = false;
		else
			takeFirst = !(std::fabs(t1) < 1.0);
	}
	bars = static_cast<uint32_t>(takeFirst ? first : second);
	tempo = takeFirst ? t1 : t2;
	return true;
}

} // namespace Morvellan
