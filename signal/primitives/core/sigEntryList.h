// The public routines in entry-table order, one line each:
//   SIG_ENTRY(result, name, (parameters), (arguments))
// The includer defines SIG_ENTRY; from this list come the public prototypes, the entry
// table rows, the dispatch stubs and the lazy entries. A routine gets its line when its
// four builds exist; the comment lines mark the slots of routines not built yet. Types that
// a line names beyond the standard ones are declared in core/sigTypes.h.
// No include guard: this file is meant to be expanded several times.

SIG_ENTRY(sigStatus, sigAbsF32, (const float* src, float* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigAbsF64, (const double* src, double* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigAddF32, (const float* src1, const float* src2, float* dst, int len), (src1, src2, dst, len))
SIG_ENTRY(sigStatus, sigAddF64, (const double* src1, const double* src2, double* dst, int len), (src1, src2, dst, len))
SIG_ENTRY(sigStatus, sigConvertF32ToF64, (const float* src, double* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigConvertF64ToF32, (const double* src, float* dst, int len), (src, dst, len))

SIG_ENTRY(sigStatus, sigCopyI16, (const int16_t* src, int16_t* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigCopyF32, (const float* src, float* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigCopyI32, (const int32_t* src, int32_t* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigCopyF64, (const double* src, double* dst, int len), (src, dst, len))

SIG_ENTRY(sigStatus, sigFirGetBufferSizes, (int tapsLen, int dataType, int* specSize, int* bufSize), (tapsLen, dataType, specSize, bufSize))
SIG_ENTRY(sigStatus, sigFirInitF32, (const float* taps, int tapsLen, int algorithm, uint8_t* specMemory), (taps, tapsLen, algorithm, specMemory))
SIG_ENTRY(sigStatus, sigFirInitF64, (const double* taps, int tapsLen, int algorithm, uint8_t* specMemory), (taps, tapsLen, algorithm, specMemory))
SIG_ENTRY(sigStatus, sigFirFilterF32, (const float* src, float* dst, int len, const uint8_t* specMemory, const float* dlySrc, float* dlyDst, uint8_t* buf), (src, dst, len, specMemory, dlySrc, dlyDst, buf))
SIG_ENTRY(sigStatus, sigFirFilterF64, (const double* src, double* dst, int len, const uint8_t* specMemory, const double* dlySrc, double* dlyDst, uint8_t* buf), (src, dst, len, specMemory, dlySrc, dlyDst, buf))

SIG_ENTRY(void, sigFree, (void* block), (block))

SIG_ENTRY(sigStatus, sigIirGetDelayLineF32, (const sigIirState* state, float* dst), (state, dst))
SIG_ENTRY(sigStatus, sigIirGetDelayLineF64, (const sigIirState* state, double* dst), (state, dst))
SIG_ENTRY(sigStatus, sigIirBiquadGetStateSizeF32, (int numBiquads, int* pSize), (numBiquads, pSize))
SIG_ENTRY(sigStatus, sigIirBiquadGetStateSizeF64, (int numBiquads, int* pSize), (numBiquads, pSize))
SIG_ENTRY(sigStatus, sigIirBiquadInitF32, (sigIirState** ppState, const float* taps, int numBiquads, const float* delayLine, uint8_t* stateMemory), (ppState, taps, numBiquads, delayLine, stateMemory))
SIG_ENTRY(sigStatus, sigIirBiquadInitF64, (sigIirState** ppState, const double* taps, int numBiquads, const double* delayLine, uint8_t* stateMemory), (ppState, taps, numBiquads, delayLine, stateMemory))
SIG_ENTRY(sigStatus, sigIirFilterF32, (const float* src, float* dst, int len, sigIirState* state), (src, dst, len, state))
SIG_ENTRY(sigStatus, sigIirFilterF64, (const double* src, double* dst, int len, sigIirState* state), (src, dst, len, state))

SIG_ENTRY(int16_t*, sigMallocI16, (int len), (len))
SIG_ENTRY(float*, sigMallocF32, (int len), (len))
SIG_ENTRY(sigC32*, sigMallocC32, (int len), (len))
SIG_ENTRY(int32_t*, sigMallocI32, (int len), (len))
SIG_ENTRY(double*, sigMallocF64, (int len), (len))
SIG_ENTRY(uint8_t*, sigMallocBytes, (int len), (len))

SIG_ENTRY(sigStatus, sigMaxEveryF32, (const float* src1, const float* src2, float* dst, int len), (src1, src2, dst, len))
SIG_ENTRY(sigStatus, sigMaxEveryF64, (const double* src1, const double* src2, double* dst, int len), (src1, src2, dst, len))

SIG_ENTRY(sigStatus, sigMaxIndexF64, (const double* src, int len, double* pMax, int* pIndex), (src, len, pMax, pIndex))
SIG_ENTRY(sigStatus, sigMaxF32, (const float* src, int len, float* pMax), (src, len, pMax))
SIG_ENTRY(sigStatus, sigMaxF64, (const double* src, int len, double* pMax), (src, len, pMax))
SIG_ENTRY(sigStatus, sigMinIndexF64, (const double* src, int len, double* pMin, int* pIndex), (src, len, pMin, pIndex))
SIG_ENTRY(sigStatus, sigMinMaxIndexF64, (const double* src, int len, double* pMin, int* pMinIndex, double* pMax, int* pMaxIndex), (src, len, pMin, pMinIndex, pMax, pMaxIndex))
SIG_ENTRY(sigStatus, sigMinMaxF32, (const float* src, int len, float* pMin, float* pMax), (src, len, pMin, pMax))
SIG_ENTRY(sigStatus, sigMinMaxF64, (const double* src, int len, double* pMin, double* pMax), (src, len, pMin, pMax))

SIG_ENTRY(sigStatus, sigMulConstF32, (const float* src, float* dst, int len, float factor), (src, dst, len, factor))
SIG_ENTRY(sigStatus, sigMulConstF64, (const double* src, double* dst, int len, double factor), (src, dst, len, factor))
SIG_ENTRY(sigStatus, sigMulF32, (const float* src1, const float* src2, float* dst, int len), (src1, src2, dst, len))
SIG_ENTRY(sigStatus, sigMulF64, (const double* src1, const double* src2, double* dst, int len), (src1, src2, dst, len))
SIG_ENTRY(sigStatus, sigSampleDownF32, (const float* src, int srcLen, float* dst, int* pDstLen, int factor, int* pPhase), (src, srcLen, dst, pDstLen, factor, pPhase))
SIG_ENTRY(sigStatus, sigSampleUpF32, (const float* src, int srcLen, float* dst, int* pDstLen, int factor, int* pPhase), (src, srcLen, dst, pDstLen, factor, pPhase))

SIG_ENTRY(sigStatus, sigSetF32, (float* dst, int len, float value), (dst, len, value))
SIG_ENTRY(sigStatus, sigSetF64, (double* dst, int len, double value), (dst, len, value))

SIG_ENTRY(sigStatus, sigSqrF32, (const float* src, float* dst, int len), (src, dst, len))
SIG_ENTRY(sigStatus, sigSqrF64, (const double* src, double* dst, int len), (src, dst, len))

SIG_ENTRY(sigStatus, sigSumF32, (const float* src, int len, float* pSum, int hint), (src, len, pSum, hint))
SIG_ENTRY(sigStatus, sigSumF64, (const double* src, int len, double* pSum), (src, len, pSum))

SIG_ENTRY(sigStatus, sigZeroI16, (int16_t* dst, int len), (dst, len))
SIG_ENTRY(sigStatus, sigZeroF32, (float* dst, int len), (dst, len))
SIG_ENTRY(sigStatus, sigZeroI32, (int32_t* dst, int len), (dst, len))
SIG_ENTRY(sigStatus, sigZeroF64, (double* dst, int len), (dst, len))
