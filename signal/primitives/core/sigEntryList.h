// The public routines in entry-table order, one line each:
//   SIG_ENTRY(result, name, (parameters), (arguments))
// The includer defines SIG_ENTRY; from this list come the public prototypes, the entry
// table rows, the dispatch stubs and the lazy entries. A routine gets its line when its
// four builds exist; the comment lines mark the slots of routines not built yet. Types that
// a line names beyond the standard ones are declared in core/sigTypes.h.
// No include guard: this file is meant to be expanded several times.

// 1 sigAbsF32
// 2 sigAbsF64
// 3 sigAddF32
// 4 sigAddF64
// 5 sigConvertF32ToF64
// 6 sigConvertF64ToF32

SIG_ENTRY(sigStatus, sigCopyI16, (const int16_t* src, int16_t* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigCopyF32, (const float* src, float* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigCopyI32, (const int32_t* src, int32_t* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigCopyF64, (const double* src, double* dst, int len), (src, dst, len))

// 11 sigFirGetBufferSizes
// 12 sigFirInitF32
// 13 sigFirInitF64
// 14 sigFirFilterF32
// 15 sigFirFilterF64

SIG_ENTRY(void, sigFree, (void* block), (block))

// 17 sigIirGetDelayLineF32
// 18 sigIirGetDelayLineF64
// 19 sigIirBiquadGetStateSizeF32
// 20 sigIirBiquadGetStateSizeF64
// 21 sigIirBiquadInitF32
// 22 sigIirBiquadInitF64
// 23 sigIirFilterF32
// 24 sigIirFilterF64

SIG_ENTRY(int16_t*, sigMallocI16, (int len), (len))
SIG_ENTRY(float*, sigMallocF32, (int len), (len))
SIG_ENTRY(sigC32*, sigMallocC32, (int len), (len))
SIG_ENTRY(int32_t*, sigMallocI32, (int len), (len))
SIG_ENTRY(double*, sigMallocF64, (int len), (len))
SIG_ENTRY(uint8_t*, sigMallocBytes, (int len), (len))

// 31 sigMaxEveryF32
// 32 sigMaxEveryF64

// 33 sigMaxIndexF64
// 34 sigMaxF32
// 35 sigMaxF64
// 36 sigMinIndexF64
// 37 sigMinMaxIndexF64
// 38 sigMinMaxF32
// 39 sigMinMaxF64

// 40 sigMulConstF32
// 41 sigMulConstF64
// 42 sigMulF32
// 43 sigMulF64
// 44 sigSampleDownF32
// 45 sigSampleUpF32

SIG_ENTRY(sigStatus, sigSetF32, (float* dst, int len, float value), (dst, len, value))
SIG_ENTRY(sigStatus, sigSetF64, (double* dst, int len, double value), (dst, len, value))

// 48 sigSqrF32
// 49 sigSqrF64

// 50 sigSumF32
// 51 sigSumF64

SIG_ENTRY(sigStatus, sigZeroI16, (int16_t* dst, int len), (dst, len))
SIG_ENTRY(sigStatus, sigZeroF32, (float* dst, int len), (dst, len))
SIG_ENTRY(sigStatus, sigZeroI32, (int32_t* dst, int len), (dst, len))
SIG_ENTRY(sigStatus, sigZeroF64, (double* dst, int len), (dst, len))
