#include "signal/dsp/TruePeak.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::DSP {

template <typename F>
TruePeakT<F>::TruePeakT(int32_t blockSize, int32_t channels, double rate, float factor)
	: AlgoBase<F, double>(blockSize, rate), channelCount(channels), oversamplingFactor(factor)
{
}

template <typename F>
TruePeakT<F>::~TruePeakT()
{
	freeChannels();
}

template <typename F>
void TruePeakT<F>::freeChannels()
{
	if (upsamplers != nullptr)
		for (int32_t c = 0; c < builtChannels; ++c)
		{
			upsamplers[c]->release();
			delete upsamplers[c];
		}
	delete[] upsamplers;
	delete[] upsampledBuffers;
	delete[] channelPeaks;
	upsamplers = nullptr;
	upsampledBuffers = nullptr;
	channelPeaks = nullptr;
	builtChannels = 0;
}

template <typename F>
int32_t TruePeakT<F>::setChannels(int32_t numInputs, int32_t numOutputs, int32_t)
{
	if (numInputs != numOutputs || numInputs < 1)
		return 1;
	if (numInputs == builtChannels && upsamplers != nullptr && upsampledBuffers != nullptr)
		return 0;
	freeChannels();
	channelCount = numInputs;
	upsamplers = new UpsamplerSincT<F>*[size_t(numInputs)];
	for (int32_t c = 0; c < numInputs; ++c)
	{
		upsamplers[c] = new UpsamplerSincT<F>(this->blockSize, this->sampleRate, oversamplingFactor);
		upsamplers[c]->prepare();
		upsamplers[c]->reset();
	}
	upsampledBuffers = new Sample*[size_t(numInputs)]();
	channelPeaks = new Sample[size_t(numInputs)];
	std::fill(channelPeaks, channelPeaks + numInputs, kResetValue);
	builtChannels = numInputs;
	return 0;
}

template <typename F>
int32_t TruePeakT<F>::prepare()
{
	setChannels(channelCount, channelCount, channelCount);
	prepared = true;
	return 0;
}

template <typename F>
int32_t TruePeakT<F>::release()
{
	freeChannels();
	released = true;
	prepared = false;
	return 0;
}

template <typename F>
void TruePeakT<F>::reset()
{
	truePeak = kResetValue;
	if (channelPeaks != nullptr)
		std::fill(channelPeaks, channelPeaks + builtChannels, kResetValue);
}

template <typename F>
int32_t TruePeakT<F>::upsamplePiece(Sample** channels, int32_t offset, int32_t n)
{
	for (int32_t c = 0; c < builtChannels; ++c)
		upsampledBuffers[c] = upsamplers[c]->upsample(channels[c] + offset, n);
	return int32_t(oversamplingFactor * float(n));
}

template <typename F>
void TruePeakT<F>::updatePeak(int32_t c, Sample blockPeak)
{
	if (blockPeak > channelPeaks[c])
		channelPeaks[c] = blockPeak;
	if (channelPeaks[c] > truePeak)
		truePeak = channelPeaks[c];
}

template <typename F>
void TruePeakT<F>::measure(Sample** channels, int32_t numSamples)
{
	if (upsamplers == nullptr)
		return;
	for (int32_t done = 0; done < numSamples;)
	{
		const int32_t n = std::min(this->blockSize, numSamples - done);
		if (n <= 0)
			break;
		const int32_t total = upsamplePiece(channels, done, n);
		for (int32_t c = 0; c < builtChannels; ++c)
		{
			const Sample* b = upsampledBuffers[c];
			if (b == nullptr || total < 1)
				continue;
			Sample lo = b[0], hi = b[0];
			if constexpr (F::isFloat)
				sigMinMaxF32(b, total, &lo, &hi);
			else
				sigMinMaxF64(b, total, &lo, &hi);
			updatePeak(c, std::max(Sample(std::fabs(lo)), hi));
		}
		done += n;
	}
}

// ---- collecting ------------------------------------------------------------------------------

template <typename F>
TruePeakCollectT<F>::TruePeakCollectT(int32_t blockSize, int32_t channels, double rate, float factor)
	: TruePeakT<F>(blockSize, channels, rate, factor), mergeGap(int32_t(rate * 0.1))
{
}

template <typename F>
TruePeakCollectT<F>::~TruePeakCollectT()
{
	delete[] events;
}

template <typename F>
int32_t TruePeakCollectT<F>::prepare()
{
	TruePeakT<F>::prepare();
	delete[] events;
	events = new TruePeakEvent[kEvents]();
	latency = this->upsamplers != nullptr ? this->upsamplers[0]->getDelay(1) : 0;
	collectPrepared = true;
	return 0;
}

template <typename F>
int32_t TruePeakCollectT<F>::release()
{
	TruePeakT<F>::release();
	delete[] events;
	events = nullptr;
	collectReleased = true;
	return 0;
}

template <typename F>
void TruePeakCollectT<F>::reset()
{
	TruePeakT<F>::reset();
	clearEvents();
	// An open stretch ends with the reset; the next one starts a new event.
	inEvent = false;
}

template <typename F>
void TruePeakCollectT<F>::clearEvents()
{
	if (events != nullptr)
		std::fill(events, events + kEvents, TruePeakEvent{0.0f, 0, 0});
	currentEvent = 0;
}

template <typename F>
void TruePeakCollectT<F>::measureAndCollect(Sample** channels, int32_t numSamples, int64_t position)
{
	if (this->upsamplers == nullptr || events == nullptr)
		return;
	const int32_t channelsCount = this->builtChannels;
	for (int32_t done = 0; done < numSamples;)
	{
		const int32_t n = std::min(this->blockSize, numSamples - done);
		if (n <= 0)
			break;
		const int32_t total = this->upsamplePiece(channels, done, n);
		for (int32_t c = 0; c < channelsCount; ++c)
		{
			Sample* b = this->upsampledBuffers[c];
			if (b == nullptr || total < 1)
				continue;
			Sample m = b[0];
			if constexpr (F::isFloat)
			{
				sigAbsF32(b, b, total);
				sigMaxF32(b, total, &m);
			}
			else
			{
				sigAbsF64(b, b, total);
				sigMaxF64(b, total, &m);
			}
			this->updatePeak(c, m);
		}
		// Event times are whole samples counted in 64 bits: a float position would lose
		// samples after 2^24 (about six minutes at 48 kHz).
		const int64_t blockStart = position + done;
		const int32_t factor = int32_t(this->oversamplingFactor);
		for (int32_t i = 0; i < total; ++i)
		{
			Sample m = 0;
			for (int32_t c = 0; c < channelsCount; ++c)
				m = std::max(m, this->upsampledBuffers[c][i]);
			if (m > Sample(threshold))
			{
				if (inEvent)
					events[currentEvent].peak = std::max(events[currentEvent].peak, float(m));
				else
				{
					const int64_t s = blockStart + i / factor - latency;
					const TruePeakEvent* prev = currentEvent > 0 ? &events[currentEvent - 1] : nullptr;
					if (prev != nullptr && s - (prev->start + prev->length) < mergeGap)
					{
						--currentEvent;
						TruePeakEvent& e = events[currentEvent];
						e.peak = std::max(e.peak, float(m));
						e.length = s - e.start;
					}
					else
					{
						events[currentEvent].peak = float(m);
						events[currentEvent].start = s;
					}
					inEvent = true;
				}
			}
			else if (inEvent)
			{
				const int64_t end = blockStart + i / factor - latency;
				const int64_t len = end - events[currentEvent].start;
				events[currentEvent].length = len < 2 ? 1 : len;
				if (currentEvent < kEvents - 1)
					++currentEvent;
				inEvent = false;
			}
		}
		done += n;
	}
}

template class TruePeakT<Family32>;
template class TruePeakT<Family64>;
template class TruePeakCollectT<Family32>;
template class TruePeakCollectT<Family64>;

} // namespace Morvellan::DSP
