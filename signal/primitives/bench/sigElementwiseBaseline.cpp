// The auto-vectorised loops of the element-wise baselines (one copy per instruction set).
#include "signal/primitives/bench/sigElementwiseBaseline.h"

#include <cmath>

namespace SIG_BASELINE_NS
{

void absF32(const float* s, float* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = std::fabs(s[i]);
}

void absF64(const double* s, double* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = std::fabs(s[i]);
}

void addF32(const float* a, const float* b, float* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = a[i] + b[i];
}

void addF64(const double* a, const double* b, double* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = a[i] + b[i];
}

void mulF32(const float* a, const float* b, float* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = a[i] * b[i];
}

void mulF64(const double* a, const double* b, double* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = a[i] * b[i];
}

void mulConstF32(const float* s, float* d, int n, float f)
{
	for (int i = 0; i < n; ++i)
		d[i] = s[i] * f;
}

void mulConstF64(const double* s, double* d, int n, double f)
{
	for (int i = 0; i < n; ++i)
		d[i] = s[i] * f;
}

void sqrF32(const float* s, float* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = s[i] * s[i];
}

void sqrF64(const double* s, double* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = s[i] * s[i];
}

void maxEveryF32(const float* a, const float* b, float* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = a[i] > b[i] ? a[i] : b[i];
}

void maxEveryF64(const double* a, const double* b, double* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = a[i] > b[i] ? a[i] : b[i];
}

void convertF32ToF64(const float* s, double* d, int n)
{
	for (int i = 0; i < n; ++i)
		d[i] = s[i];
}

void convertF64ToF32(const double* s, float* d, int n)
{
	constexpr double kLargest = 3.4028234663852886e38;
	for (int i = 0; i < n; ++i)
	{
		// Clamped as the library does: a NaN passes both steps.
		const double y = kLargest < s[i] ? kLargest : s[i];
		d[i] = static_cast<float>(-kLargest > y ? -kLargest : y);
	}
}

} // namespace SIG_BASELINE_NS
