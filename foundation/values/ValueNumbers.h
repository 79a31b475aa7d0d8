// Number conversions shared by the value classes: truncation and rounding into 32-bit integers and
// integer steps that cannot overflow.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Morvellan::Binding {

// Toward zero; values beyond the 32-bit range saturate and NaN gives 0, where a plain conversion
// would be undefined.
inline int32 truncateToInt32(double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= 2147483647.0)
		return std::numeric_limits<int32>::max();
	if (value <= -2147483648.0)
		return std::numeric_limits<int32>::min();
	return static_cast<int32>(value);
}

// To the nearest integer, halves away from zero, saturating as truncateToInt32.
inline int32 roundToInt32(double value)
{
	return truncateToInt32(std::round(value));
}

// a + b kept inside the 32-bit range.
inline int32 addSaturated(int32 a, int64 b)
{
	int64 sum = static_cast<int64>(a) + b;
	if (sum > std::numeric_limits<int32>::max())
		return std::numeric_limits<int32>::max();
	if (sum < std::numeric_limits<int32>::min())
		return std::numeric_limits<int32>::min();
	return static_cast<int32>(sum);
}

} // namespace Morvellan::Binding
