#include "signal/dsp/LoudnessCollectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Morvellan::DSP {

namespace Thr = Base::Thread;

namespace {

template <typename T>
T sumOf(const T* src, int32_t n)
{
	if (n <= 0)
		return T(0);
	T s = T(0);
	if constexpr (std::is_same_v<T, float>)
		sigSumF32(src, n, &s, 1);
	else
		sigSumF64(src, n, &s);
	return s;
}

} // namespace

// ---- Collector -------------------------------------------------------------------------------

template <typename F>
CollectorT<F>::CollectorT(int32_t channels, int32_t entryCount) : AlgoBase<F, double>(entryCount, 44100.0),
																  numChannels(channels)
{
}

template <typename F>
CollectorT<F>::~CollectorT()
{
	release();
}

template <typename F>
int32_t CollectorT<F>::prepare()
{
	if (channelSums == nullptr)
		channelSums = new Sample[size_t(std::max(numChannels, 0))];
	std::fill(channelSums, channelSums + numChannels, Sample(0));
	if (weights == nullptr)
	{
		weights = new Sample[size_t(std::max(numChannels, 0))];
		std::fill(weights, weights + numChannels, Sample(1));
	}
	prepared = true;
	return 0;
}

template <typename F>
int32_t CollectorT<F>::release()
{
	delete[] channelSums;
	delete[] weights;
	channelSums = weights = nullptr;
	released = true;
	return 0;
}

template <typename F>
void CollectorT<F>::reset()
{
	if (channelSums != nullptr)
		std::fill(channelSums, channelSums + numChannels, Sample(0));
	result = 0;
}

template <typename F>
void CollectorT<F>::setWeights(const Sample* src, int32_t n)
{
	if (weights != nullptr && numChannels >= n && n > 0)
		std::copy(src, src + n, weights);
}

template <typename F>
bool CollectorT<F>::computeFrameMean(Sample** entries, int32_t n)
{
	if (n < this->blockSize || weights == nullptr)
		return true;
	Sample r = 0;
	for (int32_t c = 0; c < numChannels; ++c)
	{
		if (weights[c] != Sample(0))
		{
			const Sample s = sumOf(entries[c], n);
			channelSums[c] = s;
			r = s * weights[c] + r;
		}
		else
			channelSums[c] = 0;
	}
	result = r / Sample(this->blockSize);
	return false;
}

// ---- histogram -------------------------------------------------------------------------------

namespace {
constexpr double kHistogramLow = -160.0;
constexpr double kHistogramStep = 0.005;
} // namespace

EnergyHistogram::~EnergyHistogram()
{
	delete[] sums;
	delete[] counts;
}

bool EnergyHistogram::allocate()
{
	if (sums == nullptr)
		sums = new (std::nothrow) double[kBins];
	if (counts == nullptr)
		counts = new (std::nothrow) uint64_t[kBins];
	clear();
	return sums != nullptr && counts != nullptr;
}

void EnergyHistogram::clear()
{
	if (sums != nullptr)
		std::fill(sums, sums + kBins, 0.0);
	if (counts != nullptr)
		std::fill(counts, counts + kBins, uint64_t(0));
	total = 0;
	totalSum = 0.0;
}

int32_t EnergyHistogram::binOf(double energy)
{
	if (!(energy > 0.0))
		return 0;
	const double l = 10.0 * std::log10(energy) - 0.691;
	const double b = std::floor((l - kHistogramLow) / kHistogramStep);
	return int32_t(std::clamp(b, 0.0, double(kBins - 1)));
}

void EnergyHistogram::add(double energy)
{
	if (sums == nullptr || counts == nullptr)
		return;
	const int32_t b = binOf(energy);
	sums[b] += energy;
	++counts[b];
	++total;
	totalSum += energy;
}

double EnergyHistogram::gatedMean(double gate) const
{
	if (sums == nullptr || counts == nullptr)
		return 0.0;
	double s = 0.0;
	uint64_t n = 0;
	for (int32_t b = binOf(gate); b < kBins; ++b)
		if (counts[b] != 0 && sums[b] / double(counts[b]) > gate)
		{
			s += sums[b];
			n += counts[b];
		}
	return n != 0 ? s / double(n) : 0.0;
}

bool EnergyHistogram::percentiles(double threshold, double lowFraction, double highFraction, double* low,
								  double* high) const
{
	if (sums == nullptr || counts == nullptr)
		return false;
	uint64_t n = 0;
	const int32_t start = binOf(threshold);
	for (int32_t b = start; b < kBins; ++b)
		if (counts[b] != 0 && sums[b] / double(counts[b]) > threshold)
			n += counts[b];
	if (n == 0)
		return false;
	const uint64_t lo = uint64_t(double(n - 1) * lowFraction + 0.5);
	const uint64_t hi = uint64_t(double(n - 1) * highFraction + 0.5);
	if (lo > hi || hi >= n)
		return false;
	uint64_t seen = 0;
	bool haveLow = false;
	for (int32_t b = start; b < kBins; ++b)
	{
		if (counts[b] == 0 || !(sums[b] / double(counts[b]) > threshold))
			continue;
		const double mean = sums[b] / double(counts[b]);
		seen += counts[b];
		if (!haveLow && lo < seen)
		{
			*low = mean;
			haveLow = true;
		}
		if (hi < seen)
		{
			*high = mean;
			return true;
		}
	}
	return false;
}

// ---- sorted list ---------------------------------------------------------------------------

SortedSumsList::SortedSumsList(int32_t cap)
{
	resize(cap);
}

SortedSumsList::~SortedSumsList()
{
	delete[] nodes;
}

void SortedSumsList::clear()
{
	count = 0;
	head.next = nullptr;
	head.value = 0.0f;
}

void SortedSumsList::resize(int32_t cap)
{
	delete[] nodes;
	nodes = nullptr;
	clear();
	capacity = std::max(cap, 0);
	if (capacity > 0)
		nodes = new Node[size_t(capacity)]();
}

void SortedSumsList::insert(float value)
{
	if (nodes == nullptr)
		return;
	if (count >= capacity)
		clear();
	Node* node = &nodes[count++];
	node->value = value;
	Node* at = &head;
	while (at->next != nullptr && value > at->next->value)
		at = at->next;
	node->next = at->next;
	at->next = node;
	head.value += value;
}

void SortedSumsList::getPercentiles(float threshold, float lowFraction, float highFraction, float* low,
									float* high) const
{
	int32_t n = count;
	const Node* first = head.next;
	while (first != nullptr && !(first->value > threshold))
	{
		first = first->next;
		--n;
	}
	const int32_t lo = int32_t(float(n - 1) * lowFraction + 0.5f);
	const int32_t hi = int32_t(float(n - 1) * highFraction + 0.5f);
	if (first == nullptr || !(lo <= hi && hi < n))
		return;
	const Node* p = first;
	for (int32_t i = 0; i < hi; ++i)
	{
		if (i == lo)
			*low = p->value;
		p = p->next;
	}
	if (lo == hi)
		*low = p->value;
	*high = p->value;
}

// ---- worker --------------------------------------------------------------------------------

template <typename F>
CollectorProcessThreadT<F>::CollectorProcessThreadT(const char* name, CollectorOverlapT<F>* owner_,
													 Thr::Semaphore ready)
	: Thr::FThread(name, 0), owner(owner_), dataReady(ready)
{
}

template <typename F>
CollectorProcessThreadT<F>::~CollectorProcessThreadT()
{
	stop();
}

template <typename F>
int32_t CollectorProcessThreadT<F>::run()
{
	// The worker evaluates with the same denormal mode as the caller's thread.
	sigSetThreadDenormalsFlushToZero(1);
	while (owner != nullptr)
	{
		Thr::waitSemaphore(dataReady, -1);
		if (owner->processPendingIfAny())
			continue;
		if (stopRequested.load())
			break;
	}
	return 0;
}

template <typename F>
void CollectorProcessThreadT<F>::stop()
{
	if (getState() != kStarted && stopRequested.load())
		return;
	stopRequested.store(true);
	Thr::signalSemaphore(dataReady, 1);
	waitDead(-1);
}

// ---- overlap collector ---------------------------------------------------------------------

template <typename F>
CollectorOverlapT<F>::CollectorOverlapT(int32_t blockSize, int32_t channels, int32_t frameLength, int32_t overlap_,
										double rate, bool threaded_)
	: OverlapT<F>(channels, blockSize, frameLength, overlap_, float(rate)), threaded(threaded_)
{
}

template <typename F>
CollectorOverlapT<F>::~CollectorOverlapT()
{
	stopWorker();
	delete channelSum;
	freeSamples(energyHistory);
}

template <typename F>
int32_t CollectorOverlapT<F>::prepare()
{
	OlsT<F>::prepare();
	hopsPerFrame = this->hop > 0 ? int32_t(float(this->hop + this->overlap) / float(this->hop)) : 0;
	createResource(0);
	if constexpr (F::isFloat)
		hopScale = this->hop > 0 ? 1.0f / float(this->hop) : 0.0f;
	else
		hopScale = this->hop > 0 ? 1.0 / double(this->hop) : 0.0;
	prepared = true;
	return 0;
}

template <typename F>
int32_t CollectorOverlapT<F>::release()
{
	stopWorker();
	if (channelSum != nullptr)
	{
		channelSum->release();
		delete channelSum;
		channelSum = nullptr;
	}
	OlsT<F>::release();
	released = true;
	prepared = false;
	return 0;
}

template <typename F>
void CollectorOverlapT<F>::reset()
{
	OverlapT<F>::reset();
	if (this->frame != nullptr)
		for (int32_t c = 0; c < this->numChannels; ++c)
			zeroSamples(this->frame[c], hopsPerFrame);
	frameLoudness.store(Sample(-80.0f));
	gatedLoudness.store(Sample(-80.0f));
	if (channelSum != nullptr)
		channelSum->reset();
	// With a worker the history belongs to the worker thread; its reset item clears the count.
	if (worker == nullptr)
		zeroSamples(energyHistory, historyCapacity);
	ringPosition = 0;
}

template <typename F>
void CollectorOverlapT<F>::freeAllBuffers()
{
	if (channelSum != nullptr)
	{
		channelSum->release();
		delete channelSum;
		channelSum = nullptr;
	}
	OlsT<F>::freeAllBuffers();
}

template <typename F>
void CollectorOverlapT<F>::allocateAllBuffers()
{
	createResource(0);
	OlsT<F>::allocateAllBuffers();
	OverlapT<F>::reset();
}

template <typename F>
void CollectorOverlapT<F>::createResource(int32_t which)
{
	if (which == 0)
	{
		if (channelSum != nullptr)
		{
			channelSum->release();
			delete channelSum;
		}
		channelSum = new CollectorT<F>(this->numChannels, hopsPerFrame);
		channelSum->prepare();
	}
	else if (which == 1)
	{
		freeSamples(energyHistory);
		energyHistory = allocSamples<Sample>(historyCapacity);
		zeroSamples(energyHistory, historyCapacity);
	}
}

template <typename F>
void CollectorOverlapT<F>::frameBlock(Sample** inBlock)
{
	if (this->suspended)
		return;
	for (int32_t c = 0; c < this->numChannels; ++c)
		this->frame[c][ringPosition] = sumOf(inBlock[c], this->hop) * hopScale;
	ringPosition = ringPosition + 1 < hopsPerFrame ? ringPosition + 1 : 0;
	processFrame(this->frame, hopsPerFrame);
}

template <typename F>
void CollectorOverlapT<F>::frameBlockWarmUp(Sample** inBlock)
{
	if (this->suspended)
		return;
	for (int32_t c = 0; c < this->numChannels; ++c)
		this->frame[c][ringPosition] = sumOf(inBlock[c], this->hop) * hopScale;
	ringPosition = ringPosition + 1 < hopsPerFrame ? ringPosition + 1 : 0;
	++this->warmUpFill;
	processFrame(this->frame, this->warmUpFill);
	if (this->warmUpFill >= hopsPerFrame)
		this->selectSteadyStage();
}

template <typename F>
void CollectorOverlapT<F>::processFrame(Sample** ring, int32_t count)
{
	if (channelSum == nullptr)
		return;
	channelSum->computeFrameMean(ring, count);
	const Sample e = channelSum->getResult();
	if (!acceptsFrame(e))
		return;
	if (worker != nullptr)
		enqueue(SlotFrame, e, dialogueFlags);
	else
		evaluateFrame(e, dialogueFlags);
}

template <typename F>
void CollectorOverlapT<F>::enqueue(int32_t kind, Sample energy, uint32_t flags)
{
	// Back-pressure: the caller waits while the worker is a full queue behind.
	Thr::waitSemaphore(spaceFree, -1);
	const uint32_t w = writeIndex.load(std::memory_order_relaxed);
	slots[w % kQueueSlots] = Slot{kind, flags, energy};
	writeIndex.store(w + 1, std::memory_order_release);
	Thr::signalSemaphore(dataReady, 1);
}

template <typename F>
bool CollectorOverlapT<F>::processPendingIfAny()
{
	const uint32_t r = readIndex.load(std::memory_order_relaxed);
	if (r == writeIndex.load(std::memory_order_acquire))
		return false;
	const Slot slot = slots[r % kQueueSlots];
	busy.store(1);
	if (slot.kind == SlotFrame)
		evaluateFrame(slot.energy, slot.flags);
	else if (slot.kind == SlotReset)
		resetGating();
	busy.store(0);
	readIndex.store(r + 1, std::memory_order_release);
	Thr::signalSemaphore(spaceFree, 1);
	if (slot.kind == SlotMarker)
		Thr::signalSemaphore(drained, 1);
	return true;
}

template <typename F>
void CollectorOverlapT<F>::processPending()
{
	processPendingIfAny();
}

template <typename F>
void CollectorOverlapT<F>::requestReset()
{
	if (worker != nullptr)
		enqueue(SlotReset, Sample(0), 0);
	else
		resetGating();
}

template <typename F>
void CollectorOverlapT<F>::drain()
{
	if (worker == nullptr)
		return;
	enqueue(SlotMarker, Sample(0), 0);
	Thr::waitSemaphore(drained, -1);
}

template <typename F>
void CollectorOverlapT<F>::startWorker(const char* name)
{
	if (!threaded || worker != nullptr)
		return;
	Thr::createSemaphore(dataReady, 0, "waitForData");
	Thr::createSemaphore(spaceFree, kQueueSlots, "queueSpace");
	Thr::createSemaphore(drained, 0, "drained");
	if (dataReady == nullptr || spaceFree == nullptr || drained == nullptr)
	{
		// Without semaphores the frames are evaluated on the caller's thread.
		stopWorker();
		return;
	}
	writeIndex.store(0);
	readIndex.store(0);
	worker = new CollectorProcessThreadT<F>(name, this, dataReady);
	if (worker->start() != 0)
	{
		delete worker;
		worker = nullptr;
		stopWorker();
	}
}

template <typename F>
void CollectorOverlapT<F>::stopWorker()
{
	if (worker != nullptr)
	{
		worker->stop();
		delete worker;
		worker = nullptr;
	}
	for (Thr::Semaphore* s : {&dataReady, &spaceFree, &drained})
	{
		if (*s != nullptr)
			Thr::destroySemaphore(*s);
		*s = nullptr;
	}
}

// ---- integrated ------------------------------------------------------------------------------

template <typename F>
CollectorIntegratedT<F>::CollectorIntegratedT(int32_t blockSize, int32_t channels, int32_t frameLength,
											  int32_t overlap_, bool threaded_, double rate, bool gated)
	: CollectorOverlapT<F>(blockSize, channels, frameLength, overlap_, rate, threaded_), dialogueGated(gated)
{
}

template <typename F>
CollectorIntegratedT<F>::~CollectorIntegratedT()
{
	this->stopWorker();
}

template <typename F>
int32_t CollectorIntegratedT<F>::prepare()
{
	CollectorOverlapT<F>::prepare();
	this->createResource(1);
	histogram.allocate();
	this->startWorker("CIThread");
	return 0;
}

template <typename F>
int32_t CollectorIntegratedT<F>::release()
{
	CollectorOverlapT<F>::release();
	freeSamples(this->energyHistory);
	return 0;
}

template <typename F>
void CollectorIntegratedT<F>::reset()
{
	CollectorOverlapT<F>::reset();
	this->requestReset();
}

template <typename F>
void CollectorIntegratedT<F>::resetGating()
{
	this->storedCount = 0;
	storedSum = 0;
	overflowed = false;
	histogram.clear();
	belowRelativeGate.store(false);
	this->frameLoudness.store(Sample(-80.0f));
	this->gatedLoudness.store(Sample(-80.0f));
}

template <typename F>
void CollectorIntegratedT<F>::store(Sample x)
{
	storedSum += x;
	if (overflowed)
	{
		histogram.add(double(x));
		return;
	}
	this->energyHistory[this->storedCount] = x;
	++this->storedCount;
	if (this->storedCount >= this->historyCapacity)
	{
		// The exact history is full: from here on every frame is gated from the histogram.
		for (int32_t i = 0; i < this->storedCount; ++i)
			histogram.add(double(this->energyHistory[i]));
		overflowed = true;
	}
}

template <typename F>
void CollectorIntegratedT<F>::evaluateFrame(Sample x, uint32_t flags)
{
	const float frameL = loudnessOf(float(x));
	this->frameLoudness.store(Sample(frameL));
	const bool speech = (flags >> 24) != 0;
	if (this->energyHistory == nullptr)
		return;
	if (dialogueGated ? speech : frameL > -70.0f)
		store(x);
	const int64_t total = overflowed ? int64_t(histogram.count()) : int64_t(this->storedCount);
	if (total == 0)
		return;

	if (overflowed)
	{
		const double mean = histogram.sum() / double(histogram.count());
		if (dialogueGated)
		{
			if (speech)
				this->gatedLoudness.store(Sample(loudnessOf(float(mean))));
			belowRelativeGate.store(!speech);
			return;
		}
		const double gate = mean * 0.1;
		this->gatedLoudness.store(Sample(loudnessOf(float(histogram.gatedMean(gate)))));
		belowRelativeGate.store(loudnessOf(float(gate)) > frameL);
		return;
	}

	const int32_t n = this->storedCount;
	const Sample* h = this->energyHistory;
	if (dialogueGated)
	{
		if (speech)
		{
			Sample sum = 0;
			for (int32_t i = 0; i < n; ++i)
				sum += h[i];
			this->gatedLoudness.store(Sample(loudnessOf(float(sum / Sample(n)))));
		}
		belowRelativeGate.store(!speech);
		return;
	}
	Sample gate;
	if constexpr (F::isFloat)
		gate = float(double(storedSum / float(n)) * 0.1);
	else
		gate = storedSum / double(n) * 0.1;
	Sample sum = 0;
	int32_t count = 0;
	for (int32_t i = 0; i < n; ++i)
		if (h[i] > gate)
		{
			sum += h[i];
			++count;
		}
	if (count > 0)
		this->gatedLoudness.store(Sample(loudnessOf(float(sum / Sample(count)))));
	belowRelativeGate.store(loudnessOf(float(gate)) > frameL);
}

// ---- loudness range --------------------------------------------------------------------------

template <typename F>
CollectorLoudnessRangeT<F>::CollectorLoudnessRangeT(int32_t blockSize, int32_t channels, int32_t frameLength,
													int32_t overlap_, bool threaded_, double rate, bool gated)
	: CollectorOverlapT<F>(blockSize, channels, frameLength, overlap_, rate, threaded_), dialogueGated(gated)
{
}

template <typename F>
CollectorLoudnessRangeT<F>::~CollectorLoudnessRangeT()
{
	this->stopWorker();
	delete sortedEnergies;
}

template <typename F>
int32_t CollectorLoudnessRangeT<F>::prepare()
{
	CollectorOverlapT<F>::prepare();
	delete sortedEnergies;
	sortedEnergies = new SortedSumsList(this->historyCapacity);
	histogram.allocate();
	overflowed = false;
	this->startWorker("LRThread");
	return 0;
}

template <typename F>
int32_t CollectorLoudnessRangeT<F>::release()
{
	CollectorOverlapT<F>::release();
	delete sortedEnergies;
	sortedEnergies = nullptr;
	return 0;
}

template <typename F>
void CollectorLoudnessRangeT<F>::reset()
{
	CollectorOverlapT<F>::reset();
	loudnessRange.store(0.0f);
	lowEnergy.store(0.0f);
	highEnergy.store(0.0f);
	publishedShortTerm.store(-80.0f);
	this->requestReset();
}

template <typename F>
void CollectorLoudnessRangeT<F>::resetGating()
{
	if (sortedEnergies != nullptr)
		sortedEnergies->clear();
	histogram.clear();
	overflowed = false;
	this->frameLoudness.store(Sample(-80.0f));
	loudnessRange.store(0.0f);
	lowEnergy.store(0.0f);
	highEnergy.store(0.0f);
	publishedShortTerm.store(-80.0f);
}

template <typename F>
void CollectorLoudnessRangeT<F>::attachHistoryBuffers(float* shortTerm, float* low, float* high, int32_t length)
{
	if (length > 0)
	{
		shortTermCount = rangeCount = 0;
		shortTermHistory = shortTerm;
		lowHistory = low;
		highHistory = high;
		historyLength = length;
	}
	else
	{
		shortTermHistory = lowHistory = highHistory = nullptr;
		historyLength = 0;
	}
}

template <typename F>
int64_t CollectorLoudnessRangeT<F>::getStoredFrames() const
{
	if (overflowed)
		return int64_t(histogram.count());
	return sortedEnergies != nullptr ? sortedEnergies->getCount() : 0;
}

template <typename F>
void CollectorLoudnessRangeT<F>::evaluateFrame(Sample energy, uint32_t flags)
{
	const float a = float(energy);
	if (a < 0.0f || sortedEnergies == nullptr)
		return;
	const float st = a > 0.0f ? loudnessOf(a) : -120.0f;
	this->frameLoudness.store(Sample(st));
	if constexpr (F::isFloat)
		publishedShortTerm.store(offsets[offsetIndex ? 1 : 0] + st);
	else
		publishedShortTerm.store(float(double(offsets[offsetIndex ? 1 : 0]) + double(st)));
	offsetIndex = !offsetIndex;
	if (shortTermHistory != nullptr && shortTermCount < historyLength)
		shortTermHistory[shortTermCount++] = st;

	const bool speech = (flags >> 24) != 0;
	if (dialogueGated ? speech : st > -70.0f)
	{
		if (!overflowed && sortedEnergies->getCount() >= sortedEnergies->getCapacity())
		{
			// The exact list is full: continue in the histogram with everything stored so far.
			for (const SortedSumsList::Node* p = sortedEnergies->first(); p != nullptr; p = p->next)
				histogram.add(double(p->value));
			overflowed = true;
		}
		if (overflowed)
			histogram.add(double(a));
		else
			sortedEnergies->insert(a);
	}

	float low = 0.0f, high = 0.0f;
	if (overflowed)
	{
		if (histogram.count() == 0)
			return;
		const double threshold = dialogueGated ? -1.0 : histogram.sum() / double(histogram.count()) * 0.01;
		double lo = 0.0, hi = 0.0;
		histogram.percentiles(threshold, 0.1, 0.95, &lo, &hi);
		low = float(lo);
		high = float(hi);
	}
	else
	{
		const int32_t n = sortedEnergies->getCount();
		if (n == 0)
			return;
		const float threshold = dialogueGated ? -1.0f : (sortedEnergies->getSum() / float(n)) * 0.01f;
		sortedEnergies->getPercentiles(threshold, 0.1f, 0.95f, &low, &high);
	}
	lowEnergy.store(low);
	highEnergy.store(high);
	const float lowL = loudnessOf(low), highL = loudnessOf(high);
	loudnessRange.store(highL - lowL);
	if (lowHistory != nullptr && highHistory != nullptr && rangeCount < historyLength)
	{
		lowHistory[rangeCount] = lowL;
		highHistory[rangeCount] = highL;
		++rangeCount;
	}
}

template class CollectorT<Family32>;
template class CollectorT<Family64>;
template class CollectorProcessThreadT<Family32>;
template class CollectorProcessThreadT<Family64>;
template class CollectorOverlapT<Family32>;
template class CollectorOverlapT<Family64>;
template class CollectorIntegratedT<Family32>;
template class CollectorIntegratedT<Family64>;
template class CollectorLoudnessRangeT<Family32>;
template class CollectorLoudnessRangeT<Family64>;

} // namespace Morvellan::DSP
