// Fixed entry points of the vector sine and cosine; only the baseline build's copy defines them.
#include "signal/primitives/fft/sigTrig.h"

#if SIG_BUILD == 0

sigStatus sigSinF32(const float* src, float* dst, int len) { return SIG_NS::sigSinF32(src, dst, len); }
sigStatus sigCosF32(const float* src, float* dst, int len) { return SIG_NS::sigCosF32(src, dst, len); }
sigStatus sigSinF64(const double* src, double* dst, int len) { return SIG_NS::sigSinF64(src, dst, len); }
sigStatus sigCosF64(const double* src, double* dst, int len) { return SIG_NS::sigCosF64(src, dst, len); }

#endif
