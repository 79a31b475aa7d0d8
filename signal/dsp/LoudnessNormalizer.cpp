#include "signal/dsp/LoudnessNormalizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Morvellan::DSP {

namespace {

constexpr float kMaxGain = 1.0e30f;			// 10^(600/20)
constexpr float kMinGain = 1.7782794e-13f;	// 10^(-255/20)

template <typename T>
double toDb(T tp)
{
	if (tp > T(kMaxGain))
		return 600.0;
	if (tp < T(kMinGain))
		return -255.0;
	return 20.0 * std::log10(double(tp));
}

} // namespace

template <typename F>
LoudnessNormalizerT<F>::LoudnessNormalizerT(const LoudnessNormalizerSettings& settings)
{
	setup(settings);
}

template <typename F>
LoudnessNormalizerT<F>::~LoudnessNormalizerT()
{
	releaseMembers();
	for (Sample*& b : channelBuffers)
		freeSamples(b);
}

template <typename F>
void LoudnessNormalizerT<F>::releaseMembers()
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
	if (limiter != nullptr)
	{
		limiter->release();
		delete limiter;
		limiter = nullptr;
	}
	delete[] channelPointers;
	delete[] pieces;
	channelPointers = nullptr;
	pieces = nullptr;
	dialogueSegments.clear();
	sampleCounter = 0;
}

template <typename F>
bool LoudnessNormalizerT<F>::setup(const LoudnessNormalizerSettings& s)
{
	releaseMembers();
	for (Sample*& b : channelBuffers)
		freeSamples(b);
	channelBuffers.clear();
	const int32_t n = std::popcount(s.channelMask);
	// An empty mask or block would build meters for nothing and the linked routines would
	// touch channel 0: refuse it.
	if (n < 1 || s.maxBlockSize < 1)
	{
		channelCount = 0;
		maxBlockSize = 0;
		return false;
	}
	channelCount = n;
	maxBlockSize = s.maxBlockSize;

	truePeakMeter = new TruePeakT<F>(s.maxBlockSize, n, s.sampleRate, 4.0f);
	truePeakMeter->prepare();
	truePeakMeter->setChannels(n, n, 0);
	truePeakMeter->reset();

	loudnessMeter = new NetflixLoudnessT<F>(s.maxBlockSize, false, s.sampleRate);
	loudnessMeter->setDialogueMode(s.dialogueMode);
	loudnessMeter->setDialogueThreshold(double(s.dialogueThreshold));
	loudnessMeter->prepare();
	loudnessMeter->setSpeakerArrangement(n, n, 0, s.channelMask);
	loudnessMeter->reset();

	if (s.limiterEnabled)
	{
		limiter = new BrickwallLimiterT<F>(s.maxBlockSize, 350, 6, s.sampleRate);
		limiter->prepare();
		limiter->setChannels(n, n, 0);
		limiter->reset();
		limiter->setParameter(9, 0.0);
		limiter->setParameter(2, 5.0);
		limiter->setParameter(10, 0.0);
		limiter->setParameter(16, 1.0);
		limiter->setParameter(15, 1.0);
	}
	// De-interleaving buffers sized once for the largest piece.
	for (int32_t c = 0; c < n; ++c)
		channelBuffers.push_back(allocSamples<Sample>(s.maxBlockSize));
	channelPointers = new Sample*[size_t(n)];
	pieces = new Sample*[size_t(n)];
	return true;
}

template <typename F>
void LoudnessNormalizerT<F>::setMode(int32_t m)
{
	mode = m;
	if (loudnessMeter != nullptr)
		loudnessMeter->reset();
	if (truePeakMeter != nullptr)
		truePeakMeter->reset();
	if (limiter != nullptr)
		limiter->reset();
	latencyRemaining = limiter != nullptr && (m == 2 || m == 3) ? limiter->getLatency() : 0;
	sampleCounter = 0;
}

template <typename F>
int32_t LoudnessNormalizerT<F>::getLatency() const
{
	return limiter != nullptr && (mode == 2 || mode == 3) ? limiter->getLatency() : 0;
}

template <typename F>
int32_t LoudnessNormalizerT<F>::processInterleaved(Sample* frames, int32_t numFrames)
{
	if (mode == 0 || channelCount < 1 || frames == nullptr)
		return 0;
	const int32_t n = channelCount;
	int32_t r = 0;
	for (int32_t done = 0; done < numFrames;)
	{
		const int32_t len = std::min(maxBlockSize, numFrames - done);
		Sample* block = frames + int64_t(done) * n;
		if (n == 1)
			channelPointers[0] = block;
		else
			for (int32_t c = 0; c < n; ++c)
			{
				Sample* dst = channelBuffers[size_t(c)];
				for (int32_t i = 0; i < len; ++i)
					dst[i] = block[int64_t(i) * n + c];
				channelPointers[c] = dst;
			}
		const int32_t pieceResult = processPiece(channelPointers, len);
		if (done == 0)
			r = pieceResult;
		if ((mode == 2 || mode == 3) && n > 1)
			for (int32_t c = 0; c < n; ++c)
			{
				const Sample* src = channelBuffers[size_t(c)];
				for (int32_t i = 0; i < len; ++i)
					block[int64_t(i) * n + c] = src[i];
			}
		done += len;
	}
	return r;
}

template <typename F>
int32_t LoudnessNormalizerT<F>::processChannels(Sample** channels, int32_t, int32_t numFrames)
{
	if (channelCount < 1 || channels == nullptr)
		return 0;
	int32_t r = 0;
	for (int32_t done = 0; done < numFrames;)
	{
		const int32_t len = std::min(maxBlockSize, numFrames - done);
		for (int32_t c = 0; c < channelCount; ++c)
			pieces[c] = channels[c] + done;
		const int32_t pieceResult = processPiece(pieces, len);
		if (done == 0)
			r = pieceResult;
		done += len;
	}
	return r;
}

template <typename F>
int32_t LoudnessNormalizerT<F>::processPiece(Sample** channels, int32_t numFrames)
{
	int32_t r = 0;
	if (mode == 2 || mode == 3)
		r = applyGain(channels, numFrames);
	truePeakMeter->measure(channels, numFrames);
	loudnessMeter->measure(channels, numFrames);
	sampleCounter += uint64_t(numFrames);
	if (mode == 1 && loudnessMeter->getDialogueLatency() != 0 && loudnessMeter->isSpeechDetected() != lastSpeechState)
	{
		lastSpeechState = loudnessMeter->isSpeechDetected();
		int64_t p = int64_t(sampleCounter) - loudnessMeter->getDialogueLatency();
		if (p <= 0)
			p = 0;
		if (lastSpeechState)
			dialogueSegments.push_back({p, -1});
		else if (!dialogueSegments.empty())
			dialogueSegments.back().end = p;
	}
	return r;
}

template <typename F>
int32_t LoudnessNormalizerT<F>::applyGain(Sample** channels, int32_t numFrames)
{
	const Sample g = Sample(gain);
	if (mode == 3 && !dialogueSegments.empty())
	{
		const uint64_t blockStart = sampleCounter;
		const uint64_t blockEnd = sampleCounter + uint64_t(numFrames);
		for (const DialogueSegment& seg : dialogueSegments)
		{
			const uint64_t s = uint64_t(seg.start), e = uint64_t(seg.end);
			if (s >= blockEnd)
				break;
			if (e <= blockStart)
				continue;
			const int32_t from = int32_t(std::max(s, blockStart) - blockStart);
			const int32_t to = int32_t(std::min(e, blockEnd) - blockStart);
			for (int32_t c = 0; c < channelCount; ++c)
				for (int32_t i = from; i < to; ++i)
					channels[c][i] *= g;
		}
	}
	else
		for (int32_t c = 0; c < channelCount; ++c)
			for (int32_t i = 0; i < numFrames; ++i)
				channels[c][i] *= g;
	if (limiter != nullptr)
		limiter->process(channels, channels, numFrames);
	const int32_t r = latencyRemaining;
	if (latencyRemaining > 0)
		latencyRemaining = std::max(latencyRemaining - numFrames, 0);
	return r;
}

template <typename F>
typename LoudnessNormalizerT<F>::Level LoudnessNormalizerT<F>::levelToGain(float d)
{
	if (d > 600.0f)
		return Level(kMaxGain);
	if (d < -255.0f)
		return Level(kMinGain);
	return Level(std::pow(10.0, 0.05 * double(d)));
}

template <typename F>
bool LoudnessNormalizerT<F>::setTargetLevel(bool useIntegrated, float target, float ceilingDb)
{
	targetLevel = Level(target);
	gain = Level(1);
	bool needed = false;
	if (loudnessMeter != nullptr)
	{
		LoudnessValuesT<F> v{};
		if (loudnessMeter->getDialogueLatency() != 0 && loudnessMeter->isDialogueDominant())
			loudnessMeter->getResults(&v);
		else
			loudnessMeter->getPlainResults(&v);
		const float measured = float(useIntegrated ? v.integrated : v.maxShortTerm);
		if (measured > -80.0f)
		{
			const float d = target - measured;
			gain = levelToGain(d);
			needed = std::fabs(d) > 0.1f;
		}
	}
	ceiling = Level(ceilingDb);
	if (limiter != nullptr)
	{
		limiter->setParameter(0, double(ceilingDb));
		if (truePeakMeter != nullptr && !needed)
			needed = toDb(truePeakMeter->getTruePeak()) - double(ceilingDb) > 0.1;
	}
	return needed;
}

template <typename F>
void LoudnessNormalizerT<F>::getResults(LoudnessNormalizerResults* out) const
{
	out->maxTruePeak = truePeakMeter != nullptr ? float(toDb(truePeakMeter->getTruePeak())) : 0.0f;
	if (loudnessMeter == nullptr)
	{
		*out = LoudnessNormalizerResults{};
		return;
	}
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
}

template class LoudnessNormalizerT<Family32>;
template class LoudnessNormalizerT<Family64>;

} // namespace Morvellan::DSP
