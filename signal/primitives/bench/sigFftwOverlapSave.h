// Overlap-save FIR filtering through FFTW's real transforms, the baseline of the FFT-form FIR
// benchmarks: the same transform length and block scheme as the library's FFT form.
#pragma once

#include <fftw3.h>

#include <vector>

class sigFftwOverlapSave
{
public:
	// Plans with FFTW_MEASURE; h[0] meets the newest sample. The history starts as zeros.
	sigFftwOverlapSave(const float* taps, int tapsLen);
	~sigFftwOverlapSave();
	sigFftwOverlapSave(const sigFftwOverlapSave&) = delete;
	sigFftwOverlapSave& operator=(const sigFftwOverlapSave&) = delete;

	// Filters len samples, continuing the signal of the previous call.
	void filter(const float* src, float* dst, int len);

private:
	int n;
	int fftLen;    // the smallest power of two above 2n, as the library chooses it
	int perBlock;  // new samples and valid outputs per transform pair
	float* block;  // fftLen samples
	fftwf_complex* spectrum;
	fftwf_complex* tapsSpectrum; // divided by fftLen, which FFTW's inverse leaves out
	fftwf_plan forward;
	fftwf_plan inverse;
	std::vector<float> history; // the n-1 newest samples, oldest first
};
