// The curve-rendering kernels, in the form of the conversion list (no include guard).

KERNEL(kAvx2ThenSsse3, bool, interpolateBreakpoints,
       (const int32_t* positions, const double* values, int32_t count, float* output),
       (positions, values, count, output))
KERNEL(kStandard, bool, interpolateFloatBreakpoints,
       (const int32_t* positions, const float* values, int32_t count, float* output),
       (positions, values, count, output))
KERNEL(kStandard, bool, fillRampFloat, (int32_t count, float* output, float start, float end),
       (count, output, start, end))
KERNEL(kStandard, bool, fillRampDouble, (int32_t count, float* output, double start, double end),
       (count, output, start, end))
