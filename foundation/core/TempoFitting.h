// The program's tempo range, and the tempo at which a piece of audio spans a whole number of bars.
#pragma once

#include <cstdint>

namespace Morvellan {

float minimumTempo();
float maximumTempo();
// 1 ≤ tempo ≤ 360 in single precision.
bool isValidTempo(float tempo);

// tempo in-out: an unknown tempo (not above 0) is set to 120 and looked for near it by powers of two of
// bars; a known one by the bar count found and the next. False for bad arguments, non-finite or huge
// values, or when no candidate lies in the tempo range.
bool fitTempoToBars(int64_t lengthInSamples, int32_t numerator, int32_t denominator, uint32_t& bars, double& tempo,
                    double sampleRate);

} // namespace Morvellan
