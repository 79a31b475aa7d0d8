// The split kernels of the process-graph operators and the panner, in the form of the conversion list
// (KERNEL(order, result, name, params, args); no include guard).

KERNEL(kSse2First, bool, splitVolRampFloat,
       (int32_t frames, int32_t rampFrames, const float* source, float* mainOutput, float* const* destinations,
        const float* gains, float mainGain, float mainIncrement, const float* increments, int32_t count),
       (frames, rampFrames, source, mainOutput, destinations, gains, mainGain, mainIncrement, increments, count))
KERNEL(kSse2First, bool, splitVolRampDouble,
       (int32_t frames, int32_t rampFrames, const double* source, double* mainOutput, double* const* destinations,
        const float* gains, double mainGain, double mainIncrement, const float* increments, int32_t count),
       (frames, rampFrames, source, mainOutput, destinations, gains, mainGain, mainIncrement, increments, count))
KERNEL(kStandard, bool, splitInPlaceFloat,
       (int32_t frames, int32_t rampFrames, float* source, float* const* destinations, const float* gains,
        const float* increments, int32_t count),
       (frames, rampFrames, source, destinations, gains, increments, count))
KERNEL(kStandard, bool, splitInPlaceDouble,
       (int32_t frames, int32_t rampFrames, double* source, double* const* destinations, const float* gains,
        const float* increments, int32_t count),
       (frames, rampFrames, source, destinations, gains, increments, count))
KERNEL(kAvx2ThenSse2, bool, splitVolCurveFloat,
       (int32_t frames, int32_t rampFrames, const float* source, const float* curve, float* mainOutput,
        float* const* destinations, float* gains, const float* increments, int32_t count),
       (frames, rampFrames, source, curve, mainOutput, destinations, gains, increments, count))
KERNEL(kAvx2ThenSse2, bool, splitVolCurveDouble,
       (int32_t frames, int32_t rampFrames, const double* source, const float* curve, double* mainOutput,
        double* const* destinations, float* gains, const float* increments, int32_t count),
       (frames, rampFrames, source, curve, mainOutput, destinations, gains, increments, count))
KERNEL(kAvx2ThenSse2, bool, splitVuFloat,
       (int32_t frames, int32_t rampFrames, const float* source, float* mainOutput, float* const* destinations,
        const float* gains, const float* increments, int32_t count, std::atomic<float>* vu),
       (frames, rampFrames, source, mainOutput, destinations, gains, increments, count, vu))
KERNEL(kAvx2ThenSse2, bool, splitVuDouble,
       (int32_t frames, int32_t rampFrames, const double* source, double* mainOutput, double* const* destinations,
        const float* gains, const float* increments, int32_t count, std::atomic<double>* vu),
       (frames, rampFrames, source, mainOutput, destinations, gains, increments, count, vu))
