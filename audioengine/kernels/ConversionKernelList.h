// The sample conversion kernels: one line per kernel with its dispatch order, result, name, parameters
// and the argument list that the dispatch passes on. Included several times (no include guard).
//
// KERNEL(order, result, name, params, args)
//
// A user that needs the kernels by group (same signature) defines ORV_KERNEL_GROUPS and the nine group
// macros itself.

#ifndef ORV_KERNEL_GROUPS
#define ORV_READ(order, name, Dst) \
    KERNEL(order, bool, name, (const void* source, Dst* destination, int32_t count, float gain), \
           (source, destination, count, gain))
#define ORV_READ_SHIFT(order, name, Dst) \
    KERNEL(order, bool, name, (const void* source, Dst* destination, int32_t count, int32_t shift, float gain), \
           (source, destination, count, shift, gain))
#define ORV_SPLIT(order, name, Dst) \
    KERNEL(order, bool, name, \
           (const void* source, Dst* left, Dst* right, int32_t frames, float leftGain, float rightGain), \
           (source, left, right, frames, leftGain, rightGain))
#define ORV_WRITE(order, name, Src) \
    KERNEL(order, float, name, (const Src* source, void* destination, int32_t count, float gain), \
           (source, destination, count, gain))
#define ORV_WRITE_CLEAR(order, name, Src) \
    KERNEL(order, float, name, (Src* source, void* destination, int32_t count, bool clearSource, float gain), \
           (source, destination, count, clearSource, gain))
#define ORV_WRITE_SHIFT(order, name, Src) \
    KERNEL(order, float, name, \
           (Src* source, void* destination, int32_t count, bool clearSource, int32_t shift, float gain), \
           (source, destination, count, clearSource, shift, gain))
#define ORV_INTERLEAVE(order, name, Src) \
    KERNEL(order, bool, name, \
           (const Src* left, const Src* right, void* destination, int32_t frames, float leftGain, float rightGain), \
           (left, right, destination, frames, leftGain, rightGain))
#define ORV_MIX_MONO(order, name, Src) \
    KERNEL(order, float, name, \
           (const Src* left, const Src* right, void* destination, int32_t frames, float leftGain, float rightGain), \
           (left, right, destination, frames, leftGain, rightGain))
#define ORV_MIX_DUAL(order, name, Src) \
    KERNEL(order, float, name, \
           (const Src* left, const Src* right, void* first, void* second, int32_t frames, float leftGain, \
            float rightGain), \
           (left, right, first, second, frames, leftGain, rightGain))
#endif

// Reading, same layout.
ORV_READ(kStandard, convertInt8ToFloat, float)
ORV_READ(kStandard, convertInt8ToDouble, double)
ORV_READ(kStandard, convertUInt8ToFloat, float)
ORV_READ(kStandard, convertUInt8ToDouble, double)
ORV_READ(kSsse3First, convertInt16ToFloat, float)
ORV_READ(kSsse3First, convertInt16ToDouble, double)
ORV_READ(kSsse3First, convertInt16SwappedToFloat, float)
ORV_READ(kSsse3First, convertInt16SwappedToDouble, double)
ORV_READ(kAvx2ThenSsse3, convertInt24ToFloat, float)
ORV_READ(kAvx2ThenSsse3, convertInt24ToDouble, double)
ORV_READ(kStandard, convertInt24SwappedToFloat, float)
ORV_READ(kStandard, convertInt24SwappedToDouble, double)
ORV_READ_SHIFT(kStandard, convertInt32ToFloat, float)
ORV_READ_SHIFT(kStandard, convertInt32ToDouble, double)
ORV_READ_SHIFT(kStandard, convertInt32SwappedToFloat, float)
ORV_READ_SHIFT(kStandard, convertInt32SwappedToDouble, double)
ORV_READ(kStandard, convertFloatToFloat, float)
ORV_READ(kStandard, convertFloatToDouble, double)
ORV_READ(kStandard, convertFloatSwappedToFloat, float)
ORV_READ(kStandard, convertFloatSwappedToDouble, double)

// Reading, stereo split.
ORV_SPLIT(kStandard, splitStereoInt8ToFloat, float)
ORV_SPLIT(kStandard, splitStereoInt8ToDouble, double)
ORV_SPLIT(kStandard, splitStereoUInt8ToFloat, float)
ORV_SPLIT(kStandard, splitStereoUInt8ToDouble, double)
ORV_SPLIT(kSsse3First, splitStereoInt16ToFloat, float)
ORV_SPLIT(kSsse3First, splitStereoInt16ToDouble, double)
ORV_SPLIT(kSsse3First, splitStereoInt16SwappedToFloat, float)
ORV_SPLIT(kSsse3First, splitStereoInt16SwappedToDouble, double)
ORV_SPLIT(kStandard, splitStereoInt24ToFloat, float)
ORV_SPLIT(kStandard, splitStereoInt24ToDouble, double)
ORV_SPLIT(kStandard, splitStereoInt24SwappedToFloat, float)
ORV_SPLIT(kStandard, splitStereoInt24SwappedToDouble, double)
ORV_SPLIT(kStandard, splitStereoInt32ToFloat, float)
ORV_SPLIT(kStandard, splitStereoInt32ToDouble, double)
ORV_SPLIT(kStandard, splitStereoInt32SwappedToFloat, float)
ORV_SPLIT(kStandard, splitStereoInt32SwappedToDouble, double)
ORV_SPLIT(kStandard, splitStereoFloatToFloat, float)
ORV_SPLIT(kStandard, splitStereoFloatToDouble, double)
ORV_SPLIT(kStandard, splitStereoFloatSwappedToFloat, float)
ORV_SPLIT(kStandard, splitStereoFloatSwappedToDouble, double)

// Writing, same layout.
ORV_WRITE(kStandard, convertFloatToInt8, float)
ORV_WRITE(kStandard, convertDoubleToInt8, double)
ORV_WRITE(kStandard, convertFloatToUInt8, float)
ORV_WRITE(kStandard, convertDoubleToUInt8, double)
ORV_WRITE_CLEAR(kSsse3First, convertFloatToInt16, float)
ORV_WRITE_CLEAR(kSsse3First, convertDoubleToInt16, double)
ORV_WRITE_CLEAR(kSsse3First, convertFloatToInt16Swapped, float)
ORV_WRITE_CLEAR(kSsse3First, convertDoubleToInt16Swapped, double)
ORV_WRITE_CLEAR(kSsse3ThenSse2, convertFloatToInt24, float)
ORV_WRITE_CLEAR(kSsse3ThenSse2, convertDoubleToInt24, double)
ORV_WRITE_CLEAR(kSsse3ThenSse2, convertFloatToInt24Swapped, float)
ORV_WRITE_CLEAR(kSsse3ThenSse2, convertDoubleToInt24Swapped, double)
ORV_WRITE_SHIFT(kStandard, convertFloatToInt32, float)
ORV_WRITE_SHIFT(kStandard, convertDoubleToInt32, double)
ORV_WRITE_SHIFT(kStandard, convertFloatToInt32Swapped, float)
ORV_WRITE_SHIFT(kStandard, convertDoubleToInt32Swapped, double)
ORV_WRITE(kStandard, convertFloatToFloatSwapped, float)
ORV_WRITE(kStandard, convertDoubleToFloatSwapped, double)
ORV_WRITE(kStandard, convertFloatToFloatWithPeak, float)
ORV_WRITE(kStandard, convertDoubleToFloat, double)
ORV_WRITE_CLEAR(kStandard, convertFloatToFloatClipped, float)
ORV_WRITE_CLEAR(kStandard, convertDoubleToFloatClipped, double)
ORV_WRITE_CLEAR(kStandard, convertFloatToFloatSwappedClipped, float)
ORV_WRITE_CLEAR(kStandard, convertDoubleToFloatSwappedClipped, double)

// Writing, stereo interleave.
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToInt8, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToInt8, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToUInt8, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToUInt8, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToInt16, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToInt16, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToInt16Swapped, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToInt16Swapped, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToInt24, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToInt24, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToInt24Swapped, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToInt24Swapped, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToFloat, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToFloat, double)
ORV_INTERLEAVE(kStandard, interleaveStereoFloatToFloatSwapped, float)
ORV_INTERLEAVE(kStandard, interleaveStereoDoubleToFloatSwapped, double)

// Mono and dual-mono mixes.
ORV_MIX_MONO(kStandard, mixMonoFloatToFloat, float)
ORV_MIX_MONO(kStandard, mixMonoDoubleToFloat, double)
ORV_MIX_MONO(kStandard, mixMonoFloatToFloatSwapped, float)
ORV_MIX_MONO(kStandard, mixMonoDoubleToFloatSwapped, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToFloat, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToFloat, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToFloatSwapped, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToFloatSwapped, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt8, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt8, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToUInt8, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToUInt8, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt16, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt16, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt16Swapped, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt16Swapped, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt24, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt24, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt24Swapped, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt24Swapped, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt32, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt32, double)
ORV_MIX_DUAL(kStandard, mixDualMonoFloatToInt32Swapped, float)
ORV_MIX_DUAL(kStandard, mixDualMonoDoubleToInt32Swapped, double)

#ifndef ORV_KERNEL_GROUPS
#undef ORV_READ
#undef ORV_READ_SHIFT
#undef ORV_SPLIT
#undef ORV_WRITE
#undef ORV_WRITE_CLEAR
#undef ORV_WRITE_SHIFT
#undef ORV_INTERLEAVE
#undef ORV_MIX_MONO
#undef ORV_MIX_DUAL
#endif
