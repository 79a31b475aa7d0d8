// Overlap-save FIR baseline on FFTW: per block, the window of n-1 old and up to P new samples is
// transformed, multiplied by the taps' spectrum and transformed back; the last P values are the
// outputs. The spectrum product is compiled for AVX2 as well, picked at run time.
#include "signal/primitives/bench/sigFftwOverlapSave.h"

#include <algorithm>
#include <cstring>

namespace
{

int fftLengthFor(int n)
{
	int length = 4;
	while (length <= 2 * n)
		length *= 2;
	return length;
}

__attribute__((target_clones("avx2", "default"))) void multiplySpectra(fftwf_complex* x, const fftwf_complex* h,
																		 int count)
{
	for (int k = 0; k < count; ++k)
	{
		const float re = x[k][0] * h[k][0] - x[k][1] * h[k][1];
		const float im = x[k][0] * h[k][1] + x[k][1] * h[k][0];
		x[k][0] = re;
		x[k][1] = im;
	}
}

} // namespace

sigFftwOverlapSave::sigFftwOverlapSave(const float* taps, int tapsLen)
	: n(tapsLen), fftLen(fftLengthFor(tapsLen)), perBlock(fftLen - (tapsLen - 1)),
	  block(fftwf_alloc_real(size_t(fftLen))), spectrum(fftwf_alloc_complex(size_t(fftLen / 2 + 1))),
	  tapsSpectrum(fftwf_alloc_complex(size_t(fftLen / 2 + 1))),
	  forward(fftwf_plan_dft_r2c_1d(fftLen, block, spectrum, FFTW_MEASURE)),
	  inverse(fftwf_plan_dft_c2r_1d(fftLen, spectrum, block, FFTW_MEASURE)), history(size_t(tapsLen - 1), 0.0f)
{
	// Planning overwrote the arrays; the taps' spectrum is made after it.
	std::fill(block, block + fftLen, 0.0f);
	std::copy(taps, taps + n, block);
	fftwf_execute(forward);
	const float scale = 1.0f / float(fftLen);
	for (int k = 0; k <= fftLen / 2; ++k)
		tapsSpectrum[k][0] = spectrum[k][0] * scale, tapsSpectrum[k][1] = spectrum[k][1] * scale;
}

sigFftwOverlapSave::~sigFftwOverlapSave()
{
	fftwf_destroy_plan(forward);
	fftwf_destroy_plan(inverse);
	fftwf_free(block);
	fftwf_free(spectrum);
	fftwf_free(tapsSpectrum);
}

void sigFftwOverlapSave::filter(const float* src, float* dst, int len)
{
	const int old = n - 1;
	for (int k = 0; k < len; k += perBlock)
	{
		const int count = std::min(perBlock, len - k);
		// perBlock > n-1, so from the second block on the old samples lie in src.
		const float* before = k == 0 ? history.data() : src + k - old;
		std::memcpy(block, before, sizeof(float) * size_t(old));
		std::memcpy(block + old, src + k, sizeof(float) * size_t(count));
		std::fill(block + old + count, block + fftLen, 0.0f);
		fftwf_execute(forward);
		multiplySpectra(spectrum, tapsSpectrum, fftLen / 2 + 1);
		fftwf_execute(inverse);
		std::memcpy(dst + k, block + old, sizeof(float) * size_t(count));
	}
	// The new history: the newest n-1 samples of the old history followed by the block.
	if (len >= old)
		std::memcpy(history.data(), src + len - old, sizeof(float) * size_t(old));
	else if (old > 0)
	{
		std::memmove(history.data(), history.data() + len, sizeof(float) * size_t(old - len));
		std::memcpy(history.data() + old - len, src, sizeof(float) * size_t(len));
	}
}
