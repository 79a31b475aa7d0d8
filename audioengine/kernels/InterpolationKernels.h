// The curve-rendering kernels as callers use them, chosen from this unit's copy of the feature word.
//
// Caller guarantees, checked only in debug builds: count >= 1 breakpoints; fill counts >= 2.
#pragma once

#include "audioengine/kernels/KernelBuilds.h"

namespace Morvellan::Kernels {

#define KERNEL(order, result, name, params, args) result name params;
#include "audioengine/kernels/InterpolationKernelList.h"
#undef KERNEL

enum class InterpolationKernel : int32_t
{
#define KERNEL(order, result, name, params, args) name,
#include "audioengine/kernels/InterpolationKernelList.h"
#undef KERNEL
};

uint64_t& interpolationUnitSimdFeatureWord();
KernelBuild interpolationKernelBuild(InterpolationKernel kernel);

} // namespace Morvellan::Kernels
