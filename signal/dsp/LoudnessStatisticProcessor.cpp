#include "signal/dsp/LoudnessStatisticProcessor.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Morvellan::DSP {

namespace {

double powerDb(double x)
{
	return std::fabs(x) > 1e-32 ? 10.0 * std::log10(x) + 3.0 : x;
}

double peakDb(double tp)
{
	if (tp > double(1.0e30f))
		return 600.0;
	if (tp < double(1.7782794e-13f))
		return -255.0;
	return 20.0 * std::log10(tp);
}

} // namespace

template <typename F>
LoudnessStatisticProcessorT<F>::~LoudnessStatisticProcessorT()
{
	releaseMeters();
}

template <typename F>
void LoudnessStatisticProcessorT<F>::releaseMeters()
{
	if (truePeakMeter != nullptr)
	{
		truePeakMeter->release();
		delete truePeakMeter;
		truePeakMeter = nullptr;
	}
	if (loudnessMeter != nullptr)
	{
		loudnessMeter->release();
		delete loudnessMeter;
		loudnessMeter = nullptr;
	}
	if (rmsMeter != nullptr)
	{
		rmsMeter->release();
		delete rmsMeter;
		rmsMeter = nullptr;
	}
	delete[] pieces;
	pieces = nullptr;
}

template <typename F>
bool LoudnessStatisticProcessorT<F>::setup(uint64_t arrangement, int32_t blockSize_, double rate, float rmsTimeMs)
{
	releaseMeters();
	channelCount = std::popcount(arrangement);
	blockSize = blockSize_;
	// Meters for no channels would measure nothing and index channel 0: build none.
	if (channelCount < 1 || blockSize < 1)
	{
		channelCount = 0;
		return false;
	}
	const int32_t n = channelCount;
	truePeakMeter = new TruePeakT<F>(blockSize, n, rate, 4.0f);
	truePeakMeter->prepare();
	truePeakMeter->setChannels(n, n, 0);
	truePeakMeter->reset();
	loudnessMeter = new NetflixLoudnessT<F>(blockSize, false, rate);
	loudnessMeter->setDialogueMode(true);
	loudnessMeter->prepare();
	loudnessMeter->setSpeakerArrangement(n, n, 0, arrangement);
	loudnessMeter->reset();
	rmsMeter = new RmsT<F>(blockSize, true, rate, rmsTimeMs);
	rmsMeter->prepare();
	rmsMeter->setChannels(n, n, 0);
	rmsMeter->reset();
	pieces = new Sample*[size_t(n)];
	return true;
}

template <typename F>
int32_t LoudnessStatisticProcessorT<F>::process(Sample** channels, int32_t numSamples)
{
	if (channelCount < 1 || channels == nullptr)
		return numSamples;
	for (int32_t done = 0; done < numSamples;)
	{
		const int32_t n = std::min(blockSize, numSamples - done);
		for (int32_t c = 0; c < channelCount; ++c)
			pieces[c] = channels[c] + done;
		if (truePeakMeter != nullptr)
			truePeakMeter->measure(pieces, n);
		if (loudnessMeter != nullptr)
			loudnessMeter->measure(pieces, n);
		if (rmsMeter != nullptr)
			rmsMeter->processIntegrating(pieces, n);
		done += n;
	}
	return numSamples;
}

template <typename F>
bool LoudnessStatisticProcessorT<F>::getRmsStatistics(int32_t channel, double* channelMax, double* overallMax,
													   double* channelMean)
{
	if (rmsMeter == nullptr || channel < 0 || channel >= channelCount)
		return false;
	*channelMax = powerDb(double(rmsMeter->getChannelMax(channel)));
	*overallMax = powerDb(double(rmsMeter->getOverallMax()));
	*channelMean = powerDb(double(rmsMeter->getMeanSquare(channel)));
	return true;
}

template <typename F>
bool LoudnessStatisticProcessorT<F>::getTruePeakStatistics(int32_t channel, double* channelPeak, double* overallPeak)
{
	if (truePeakMeter != nullptr && channel >= 0 && channel < channelCount)
	{
		*channelPeak = double(truePeakMeter->getChannelTruePeak(channel));
		*overallPeak = double(truePeakMeter->getTruePeak());
		return true;
	}
	*channelPeak = 0.0;
	*overallPeak = 0.0;
	return truePeakMeter != nullptr;
}

template <typename F>
bool LoudnessStatisticProcessorT<F>::getLoudnessResults(LoudnessNormalizerResults* out)
{
	if (loudnessMeter == nullptr)
	{
		*out = LoudnessNormalizerResults{};
		return false;
	}
	out->maxTruePeak = truePeakMeter != nullptr ? float(peakDb(double(truePeakMeter->getTruePeak()))) : 0.0f;
	LoudnessValuesT<F> plain{}, selected{};
	loudnessMeter->getPlainResults(&plain);
	loudnessMeter->getResults(&selected);
	out->integrated = float(plain.integrated);
	out->loudnessRange = float(plain.loudnessRange);
	out->maxShortTerm = float(plain.maxShortTerm);
	out->maxMomentary = float(plain.maxMomentary);
	out->selectedIntegrated = float(selected.integrated);
	out->selectedLoudnessRange = float(selected.loudnessRange);
	out->selectedMaxShortTerm = float(selected.maxShortTerm);
	out->selectedMaxMomentary = float(selected.maxMomentary);
	out->dialogueRatio = float(loudnessMeter->getDialogueRatio());
	return true;
}

template class LoudnessStatisticProcessorT<Family32>;
template class LoudnessStatisticProcessorT<Family64>;

} // namespace Morvellan::DSP
