// C entry points to every build of every kernel, for the numpy models of the kernel rules (test only).
#include "audioengine/kernels/KernelBuilds.h"

#define KERNEL(order, result, name, params, args) ORV_SHIM_ENTRY(result, name, params, args)

#define ORV_SHIM_ENTRY(result, name, params, args) \
    extern "C" __attribute__((visibility("default"))) result ORV_SHIM_NAME(name) params \
    { \
        return ::Morvellan::Kernels::ORV_SHIM_NS::name args; \
    }

#define ORV_SHIM_CONCAT2(a, b) a##b
#define ORV_SHIM_CONCAT(a, b) ORV_SHIM_CONCAT2(a, b)
#define ORV_SHIM_NAME(name) ORV_SHIM_CONCAT(ORV_SHIM_PREFIX, name)

#define ORV_SHIM_NS buildBaseline
#define ORV_SHIM_PREFIX baseline_
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
#undef ORV_SHIM_NS
#undef ORV_SHIM_PREFIX

#define ORV_SHIM_NS buildSse2
#define ORV_SHIM_PREFIX sse2_
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
#undef ORV_SHIM_NS
#undef ORV_SHIM_PREFIX

#define ORV_SHIM_NS buildSsse3
#define ORV_SHIM_PREFIX ssse3_
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
#undef ORV_SHIM_NS
#undef ORV_SHIM_PREFIX

#define ORV_SHIM_NS buildSse42
#define ORV_SHIM_PREFIX sse42_
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
#undef ORV_SHIM_NS
#undef ORV_SHIM_PREFIX

#define ORV_SHIM_NS buildAvx2
#define ORV_SHIM_PREFIX avx2_
#include "audioengine/kernels/ConversionKernelList.h"
#include "audioengine/kernels/SplitKernelList.h"
#include "audioengine/kernels/InterpolationKernelList.h"
#undef ORV_SHIM_NS
#undef ORV_SHIM_PREFIX
