// The split kernels of the process-graph operators and the panner as callers use them: each name
// chooses its build from this unit's copy of the feature word at every call.
//
// Caller guarantees, checked only in debug builds: 0 <= ramp frames <= frames; count >= 0.
#pragma once

#include "audioengine/kernels/KernelBuilds.h"

namespace Morvellan::Kernels {

#define KERNEL(order, result, name, params, args) result name params;
#include "audioengine/kernels/SplitKernelList.h"
#undef KERNEL

enum class SplitKernel : int32_t
{
#define KERNEL(order, result, name, params, args) name,
#include "audioengine/kernels/SplitKernelList.h"
#undef KERNEL
};

uint64_t& splitUnitSimdFeatureWord();
KernelBuild splitKernelBuild(SplitKernel kernel);

} // namespace Morvellan::Kernels
