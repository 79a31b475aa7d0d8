// Meter scales by number: 0 to 999 are the peak meter's, 1000 to 1999 the table-only peak meter's, 2000 and
// above the loudness meter's; negative numbers belong to none. A translator that cannot be had gives the
// neutral answer (0, null, or result 1).
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

// Decibels for peak scales, LU or LUFS for loudness scales.
double meterValueToPosition(int32 scale, double value);
// The value printed on the scale (not decibels on the programme-meter scales).
double meterPositionToValue(int32 scale, double position);
double meterValueToDb(int32 scale, double value);
int32 meterMarkCount(int32 scale);
const char16_t* meterMark(double& position, bool& highlighted, int32 scale, int32 index);
int32 meterZoneCount(int32 scale);
// Codes: peak scales keep the flag 0x400 and 1 or 2, anything else becomes 0; loudness codes become 0 or 1.
int32 meterZone(double& start, double& end, int32& code, int32 scale, int32 index);

// Gives the class factory, for the interface ids of the four translators, creators that answer the
// process-wide instance with a reference added.
void registerMeterTranslatorClasses();

} // namespace Morvellan
