// The AVX2 baselines of the sums and extremes: 16 partial results, merged at the end, then a
// scalar tail. Lengths are multiples of 16 in the benchmarks, but any length works.
#include "signal/primitives/bench/sigStatsBaseline.h"

#include <immintrin.h>

namespace sigStatsBaseline
{
namespace
{

double horizontalSum(__m256d v)
{
	const __m128d s = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
	return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}

template <bool Max>
double reduce(__m256d v)
{
	alignas(32) double lane[4];
	_mm256_store_pd(lane, v);
	double r = lane[0];
	for (int k = 1; k < 4; ++k)
		r = Max ? (lane[k] > r ? lane[k] : r) : (lane[k] < r ? lane[k] : r);
	return r;
}

template <bool Max>
float reduce(__m256 v)
{
	alignas(32) float lane[8];
	_mm256_store_ps(lane, v);
	float r = lane[0];
	for (int k = 1; k < 8; ++k)
		r = Max ? (lane[k] > r ? lane[k] : r) : (lane[k] < r ? lane[k] : r);
	return r;
}

// 16 partial extremes with the group number of each; strict comparisons keep the earliest.
template <bool Max>
double extremeIndex(const double* s, int n, int* index)
{
	__m256d v[4], g[4];
	for (int k = 0; k < 4; ++k)
		v[k] = _mm256_set1_pd(s[0]), g[k] = _mm256_setzero_pd();
	int i = 0;
	__m256d group = _mm256_setzero_pd();
	const __m256d one = _mm256_set1_pd(1.0);
	for (; i + 16 <= n; i += 16, group = _mm256_add_pd(group, one))
		for (int k = 0; k < 4; ++k)
		{
			const __m256d x = _mm256_loadu_pd(s + i + 4 * k);
			const __m256d better = Max ? _mm256_cmp_pd(x, v[k], _CMP_GT_OQ) : _mm256_cmp_pd(x, v[k], _CMP_LT_OQ);
			v[k] = _mm256_blendv_pd(v[k], x, better);
			g[k] = _mm256_blendv_pd(g[k], group, better);
		}
	alignas(32) double value[16], at[16];
	for (int k = 0; k < 4; ++k)
		_mm256_store_pd(value + 4 * k, v[k]), _mm256_store_pd(at + 4 * k, g[k]);
	double best = s[0];
	int bestIndex = 0;
	for (int lane = 0; lane < 16; ++lane)
	{
		const int position = int(at[lane]) * 16 + lane;
		const bool take = Max ? value[lane] > best : value[lane] < best;
		if (take || (value[lane] == best && position < bestIndex))
			best = value[lane], bestIndex = position;
	}
	for (; i < n; ++i)
		if (Max ? s[i] > best : s[i] < best)
			best = s[i], bestIndex = i;
	*index = bestIndex;
	return best;
}

} // namespace

double sumF64(const double* s, int n)
{
	__m256d a[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 4; ++k)
			a[k] = _mm256_add_pd(a[k], _mm256_loadu_pd(s + i + 4 * k));
	double sum = horizontalSum(_mm256_add_pd(_mm256_add_pd(a[0], a[1]), _mm256_add_pd(a[2], a[3])));
	for (; i < n; ++i)
		sum += s[i];
	return sum;
}

float sumF32(const float* s, int n)
{
	__m256 a[2] = {_mm256_setzero_ps(), _mm256_setzero_ps()};
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 2; ++k)
			a[k] = _mm256_add_ps(a[k], _mm256_loadu_ps(s + i + 8 * k));
	const __m256 t = _mm256_add_ps(a[0], a[1]);
	const __m256d wide = _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(t)), _mm256_cvtps_pd(_mm256_extractf128_ps(t, 1)));
	double sum = horizontalSum(wide);
	for (; i < n; ++i)
		sum += s[i];
	return float(sum);
}

float sumF32Widened(const float* s, int n)
{
	__m256d a[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 4; ++k)
			a[k] = _mm256_add_pd(a[k], _mm256_cvtps_pd(_mm_loadu_ps(s + i + 4 * k)));
	double sum = horizontalSum(_mm256_add_pd(_mm256_add_pd(a[0], a[1]), _mm256_add_pd(a[2], a[3])));
	for (; i < n; ++i)
		sum += s[i];
	return float(sum);
}

float maxF32(const float* s, int n)
{
	__m256 a[2] = {_mm256_set1_ps(s[0]), _mm256_set1_ps(s[0])};
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 2; ++k)
			a[k] = _mm256_max_ps(a[k], _mm256_loadu_ps(s + i + 8 * k));
	float r = reduce<true>(_mm256_max_ps(a[0], a[1]));
	for (; i < n; ++i)
		r = s[i] > r ? s[i] : r;
	return r;
}

double maxF64(const double* s, int n)
{
	__m256d a[4];
	for (auto& v : a)
		v = _mm256_set1_pd(s[0]);
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 4; ++k)
			a[k] = _mm256_max_pd(a[k], _mm256_loadu_pd(s + i + 4 * k));
	double r = reduce<true>(_mm256_max_pd(_mm256_max_pd(a[0], a[1]), _mm256_max_pd(a[2], a[3])));
	for (; i < n; ++i)
		r = s[i] > r ? s[i] : r;
	return r;
}

void minMaxF32(const float* s, int n, float* lo, float* hi)
{
	__m256 l[2] = {_mm256_set1_ps(s[0]), _mm256_set1_ps(s[0])}, h[2] = {l[0], l[1]};
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 2; ++k)
		{
			const __m256 x = _mm256_loadu_ps(s + i + 8 * k);
			l[k] = _mm256_min_ps(l[k], x);
			h[k] = _mm256_max_ps(h[k], x);
		}
	float a = reduce<false>(_mm256_min_ps(l[0], l[1])), b = reduce<true>(_mm256_max_ps(h[0], h[1]));
	for (; i < n; ++i)
		a = s[i] < a ? s[i] : a, b = s[i] > b ? s[i] : b;
	*lo = a, *hi = b;
}

void minMaxF64(const double* s, int n, double* lo, double* hi)
{
	__m256d l[4], h[4];
	for (int k = 0; k < 4; ++k)
		l[k] = h[k] = _mm256_set1_pd(s[0]);
	int i = 0;
	for (; i + 16 <= n; i += 16)
		for (int k = 0; k < 4; ++k)
		{
			const __m256d x = _mm256_loadu_pd(s + i + 4 * k);
			l[k] = _mm256_min_pd(l[k], x);
			h[k] = _mm256_max_pd(h[k], x);
		}
	double a = reduce<false>(_mm256_min_pd(_mm256_min_pd(l[0], l[1]), _mm256_min_pd(l[2], l[3])));
	double b = reduce<true>(_mm256_max_pd(_mm256_max_pd(h[0], h[1]), _mm256_max_pd(h[2], h[3])));
	for (; i < n; ++i)
		a = s[i] < a ? s[i] : a, b = s[i] > b ? s[i] : b;
	*lo = a, *hi = b;
}

double maxIndexF64(const double* s, int n, int* index)
{
	return extremeIndex<true>(s, n, index);
}

double minIndexF64(const double* s, int n, int* index)
{
	return extremeIndex<false>(s, n, index);
}

void minMaxIndexF64(const double* s, int n, double* lo, int* loIndex, double* hi, int* hiIndex)
{
	*lo = extremeIndex<false>(s, n, loIndex);
	*hi = extremeIndex<true>(s, n, hiIndex);
}

} // namespace sigStatsBaseline
