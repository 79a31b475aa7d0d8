// FIR filter object of both families.
#include "signal/dsp/Fir.h"

#include <cstring>

namespace Morvellan::DSP {

template <typename F>
FirT<F>::FirT(int32_t blockSize_, int64_t numTaps_, const Sample* taps, float sampleRate_)
	: AlgoBase<F, double>(blockSize_, double(sampleRate_)), numTaps(numTaps_)
{
	fir.maxBlock = blockSize_;
	fir.algorithm = 1;
	if (numTaps_ >= 1 && numTaps_ <= kMaxTaps)
	{
		fir.tapsCount = int32_t(numTaps_);
		if (taps != nullptr)
			std::memcpy(fir.taps, taps, size_t(numTaps_) * sizeof(Sample));
	}
	fir.initialize();
	reset();
}

template <typename F>
void FirT<F>::setActive(bool on)
{
	this->active = on;
	reset();
}

template <typename F>
int32_t FirT<F>::getLatency()
{
	return int32_t(double(numTaps) * 0.5 + 1.0);
}

template <typename F>
bool FirT<F>::setTaps(const Sample* taps, int64_t count)
{
	if (count == -1)
		count = numTaps;
	if (count < 1 || count > kMaxTaps)
		return false;
	return fir.setTaps(taps, int32_t(count));
}

template class FirT<Family32>;
template class FirT<Family64>;

} // namespace Morvellan::DSP
