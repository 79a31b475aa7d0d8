// Result type and status values shared by every routine of the signal-primitives library.
#pragma once

#include <cstdint>

typedef int32_t sigStatus;

// Zero is success, negative values are errors (nothing the caller can see was done),
// positive values are warnings (the work was done; the value only informs).
enum : sigStatus
{
	sigOk = 0,
	sigErrBadLength = -6,
	sigErrNullPointer = -8,
	sigErrZeroCoefficient = -10,
	sigErrBadStateId = -13,
	sigErrBadBiquadCount = -25,
	sigErrBadPhase = -30,
	sigErrBadFactor = -31,
	sigErrBadTypeCode = -59,
	sigErrBadFirAlgorithm = -228,
	sigErrCpuLacksFeature = -9999,

	sigWarnInfiniteArgument = 19,
	sigWarnNotIntel = 20,
	sigWarnCpuNotSupported = 36,
	sigWarnNoCacheInfo = 37,
	sigWarnFeaturesDropped = 49,
	sigWarnIncompleteFeatureSet = 51
};
