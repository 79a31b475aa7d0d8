// The sample conversion kernels as callers use them: each name chooses its build from this unit's copy
// of the processor feature word at every call and passes the call on unchanged.
#pragma once

#include "audioengine/kernels/KernelBuilds.h"

namespace Morvellan::Kernels {

#define KERNEL(order, result, name, params, args) result name params;
#include "audioengine/kernels/ConversionKernelList.h"
#undef KERNEL

enum class ConversionKernel : int32_t
{
#define KERNEL(order, result, name, params, args) name,
#include "audioengine/kernels/ConversionKernelList.h"
#undef KERNEL
};

// This unit's copy of the feature word, filled from getSimdFeatureWord by the unit's static initialiser.
// Writable so that tests can replay other processors; nothing else writes it.
uint64_t& conversionUnitSimdFeatureWord();
// The build that the named kernel's dispatch would run now.
KernelBuild conversionKernelBuild(ConversionKernel kernel);

} // namespace Morvellan::Kernels
