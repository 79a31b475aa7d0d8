// Plain element-wise loops left to the compiler's auto-vectoriser (-O3), compiled once per
// build with that build's instruction set; the baselines of the element-wise benchmarks.
#pragma once

#define SIG_BASELINE_ELEMENTWISE \
	void absF32(const float* s, float* d, int n); \
	void absF64(const double* s, double* d, int n); \
	void addF32(const float* a, const float* b, float* d, int n); \
	void addF64(const double* a, const double* b, double* d, int n); \
	void mulF32(const float* a, const float* b, float* d, int n); \
	void mulF64(const double* a, const double* b, double* d, int n); \
	void mulConstF32(const float* s, float* d, int n, float f); \
	void mulConstF64(const double* s, double* d, int n, double f); \
	void sqrF32(const float* s, float* d, int n); \
	void sqrF64(const double* s, double* d, int n); \
	void maxEveryF32(const float* a, const float* b, float* d, int n); \
	void maxEveryF64(const double* a, const double* b, double* d, int n); \
	void convertF32ToF64(const float* s, double* d, int n); \
	void convertF64ToF32(const double* s, float* d, int n);

#ifdef SIG_BASELINE_NS
namespace SIG_BASELINE_NS
{
SIG_BASELINE_ELEMENTWISE
}
#else
namespace sigBaseline0
{
SIG_BASELINE_ELEMENTWISE
}
namespace sigBaseline1
{
SIG_BASELINE_ELEMENTWISE
}
namespace sigBaseline2
{
SIG_BASELINE_ELEMENTWISE
}
namespace sigBaseline3
{
SIG_BASELINE_ELEMENTWISE
}
#endif
