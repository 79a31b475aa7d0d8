// Hand-written AVX2 loops with 16 partial results (16 lanes of accumulators), the baselines of
// the sums and extremes; compiled for AVX2 only, so run them only where AVX2 runs.
#pragma once

namespace sigStatsBaseline
{
double sumF64(const double* s, int n);
float sumF32(const float* s, int n);          // 16 single-precision partial sums
float sumF32Widened(const float* s, int n);   // 16 double partial sums of the widened floats
float maxF32(const float* s, int n);
double maxF64(const double* s, int n);
void minMaxF32(const float* s, int n, float* lo, float* hi);
void minMaxF64(const double* s, int n, double* lo, double* hi);
double maxIndexF64(const double* s, int n, int* index);
double minIndexF64(const double* s, int n, int* index);
void minMaxIndexF64(const double* s, int n, double* lo, int* loIndex, double* hi, int* hiIndex);
} // namespace sigStatsBaseline
