// Overloads that pick this build's copy or zero routine from the element type, so the typed
// kernels can hand exact-factor cases to them without repeating each call per type.
#pragma once

#include "signal/primitives/core/sigStatus.h"
#include "signal/primitives/vector/sigMemory.h"

#ifndef SIG_BUILD
#error "sigTypedMemory.h belongs to the per-build sources (SIG_BUILD 0..3)"
#endif

namespace SIG_NS
{

inline sigStatus sigCopy(const float* src, float* dst, int len) { return sigCopyF32(src, dst, len); }
inline sigStatus sigCopy(const double* src, double* dst, int len) { return sigCopyF64(src, dst, len); }
inline sigStatus sigZero(float* dst, int len) { return sigZeroF32(dst, len); }
inline sigStatus sigZero(double* dst, int len) { return sigZeroF64(dst, len); }

} // namespace SIG_NS
