// Frame collectors of the loudness meter. Each hop of squared K-weighted samples becomes one
// mean square per channel in a ring; after each hop the derived collector evaluates the frame
// (the last hopsPerFrame hops) as a weighted channel sum:
//  - CollectorIntegrated: 400 ms frames every 100 ms, momentary and gated integrated loudness;
//  - CollectorLoudnessRange: 3 s frames every 1 s, short-term loudness and loudness range.
// Gating histories are exact arrays up to their capacity (4 h of frames, 40 h of short-term
// values) and continue in a fine energy histogram beyond, so long programmes are measured whole.
// A collector built threaded evaluates on a worker thread fed through an ordered queue.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

#include "foundation/base/threads/FThread.h"
#include "foundation/base/threads/Semaphore.h"
#include "signal/dsp/Ols.h"

namespace Morvellan::DSP {

// LUFS of a mean square, in single precision (both families).
inline float loudnessOf(float meanSquare)
{
	return 10.0f * std::log10(meanSquare) + -0.691f;
}

// Weighted channel sum of ring entries divided by a fixed entry count (the base block size).
template <typename Family>
class CollectorT : public AlgoBase<Family, double>
{
public:
	using Sample = typename Family::Sample;
	CollectorT(int32_t numChannels, int32_t entryCount);
	~CollectorT() override;
	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void setWeights(const Sample* src, int32_t n);
	// true when n was below the entry count (nothing computed).
	bool computeFrameMean(Sample** entries, int32_t n);
	Sample getResult() const { return result; }
	Sample getChannelSum(int32_t c) const { return channelSums[c]; }
	Sample getWeight(int32_t c) const { return weights[c]; }
	int32_t getChannelCount() const { return numChannels; }

private:
	int32_t numChannels;
	Sample result = 0;
	Sample* channelSums = nullptr;
	Sample* weights = nullptr;
	bool prepared = false;
	bool released = false;
};

// Energy histogram in steps of 0.005 LU from -160 to +40 LUFS: sums and counts per step, for
// gating and ranking beyond the exact arrays.
class EnergyHistogram
{
public:
	static constexpr int32_t kBins = 40000;
	EnergyHistogram() = default;
	~EnergyHistogram();
	EnergyHistogram(const EnergyHistogram&) = delete;
	EnergyHistogram& operator=(const EnergyHistogram&) = delete;

	bool allocate();
	void clear();
	void add(double energy);
	uint64_t count() const { return total; }
	double sum() const { return totalSum; }
	// Mean energy of the entries above gate (a step counts when its mean is above the gate);
	// 0 when none.
	double gatedMean(double gate) const;
	// Energies at the ranks lo and hi among the entries above the threshold; false when there
	// are too few.
	bool percentiles(double threshold, double lowFraction, double highFraction, double* low, double* high) const;

private:
	static int32_t binOf(double energy);
	double* sums = nullptr;
	uint64_t* counts = nullptr;
	uint64_t total = 0;
	double totalSum = 0.0;
};

// Ascending list of energies with a running sum in the head.
class SortedSumsList
{
public:
	struct Node
	{
		Node* next;
		float value;
	};
	explicit SortedSumsList(int32_t capacity);
	virtual ~SortedSumsList();
	void clear();
	void resize(int32_t capacity);
	void insert(float value);
	void getPercentiles(float threshold, float lowFraction, float highFraction, float* low, float* high) const;
	int32_t getCount() const { return count; }
	int32_t getCapacity() const { return capacity; }
	float getSum() const { return head.value; }
	const Node* first() const { return head.next; }

private:
	int32_t capacity = 0;
	Node* nodes = nullptr;
	int32_t count = 0;
	Node head{nullptr, 0.0f};
};

template <typename Family>
class CollectorOverlapT;

// Worker thread of a threaded collector: wakes once per queued item and hands it to the owner.
template <typename Family>
class CollectorProcessThreadT : public Base::Thread::FThread
{
public:
	CollectorProcessThreadT(const char* name, CollectorOverlapT<Family>* owner, Base::Thread::Semaphore dataReady);
	~CollectorProcessThreadT() override;
	int32_t run() override;
	// Ends the loop once every queued item is served and joins the thread.
	void stop();

private:
	CollectorOverlapT<Family>* owner;
	Base::Thread::Semaphore dataReady;
	std::atomic<bool> stopRequested{false};
};

template <typename Family>
class CollectorOverlapT : public OverlapT<Family>
{
public:
	using Sample = typename Family::Sample;
	static constexpr int32_t kHistoryCapacity = 144000;
	static constexpr int32_t kQueueSlots = 16;

	CollectorOverlapT(int32_t blockSize, int32_t numChannels, int32_t frameLength, int32_t overlap, double sampleRate,
					  bool threaded);
	~CollectorOverlapT() override;

	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void freeAllBuffers() override;
	void allocateAllBuffers() override;
	void processFrame(Sample** ring, int32_t count) override;
	void frameBlock(Sample** inBlock) override;
	void frameBlockWarmUp(Sample** inBlock) override;
	// Worker side: serves the oldest queued item (a frame energy, a reset or a drain marker).
	virtual void processPending();
	// true when an item was served.
	bool processPendingIfAny();
	// Clears the gating state: at once without a worker, in queue order with one.
	void requestReset();
	void createResource(int32_t which);

	void setWeights(const Sample* w, int32_t n)
	{
		if (channelSum != nullptr)
			channelSum->setWeights(w, n);
	}
	void setDialogueFlags(uint32_t flags) { dialogueFlags = flags; }
	int32_t getHopsPerFrame() const { return hopsPerFrame; }
	Sample getFrameLoudness() const { return frameLoudness.load(std::memory_order_relaxed); }
	Sample getGatedLoudness() const { return gatedLoudness.load(std::memory_order_relaxed); }
	bool hasWorker() const { return worker != nullptr; }
	CollectorT<Family>* getChannelSum() const { return channelSum; }
	// Waits until the worker has served everything queued so far (no-op without a worker).
	void drain();

protected:
	// Whether a frame of this mean square is evaluated at all.
	virtual bool acceptsFrame(Sample energy) const = 0;
	// Evaluates one frame's mean square with its block's dialogue flags.
	virtual void evaluateFrame(Sample energy, uint32_t flags) = 0;
	// Clears the gating state.
	virtual void resetGating() = 0;
	void startWorker(const char* name);
	void stopWorker();
	enum SlotKind : int32_t
	{
		SlotFrame = 0,
		SlotReset = 1,
		SlotMarker = 2
	};
	void enqueue(int32_t kind, Sample energy, uint32_t flags);

	int32_t storedCount = 0;
	int32_t historyCapacity = kHistoryCapacity;
	int32_t hopsPerFrame = 0;
	int32_t ringPosition = 0;
	std::atomic<Sample> frameLoudness{Sample(-80.0f)};
	std::atomic<Sample> gatedLoudness{Sample(0)};
	Sample hopScale = 0;
	Sample* energyHistory = nullptr;
	CollectorT<Family>* channelSum = nullptr;
	uint32_t dialogueFlags = 0;
	bool threaded;
	bool prepared = false;
	bool released = false;
	std::atomic<int32_t> busy{0};

private:
	struct Slot
	{
		int32_t kind;
		uint32_t flags;
		Sample energy;
	};
	CollectorProcessThreadT<Family>* worker = nullptr;
	Base::Thread::Semaphore dataReady = nullptr;
	Base::Thread::Semaphore spaceFree = nullptr;
	Base::Thread::Semaphore drained = nullptr;
	Slot slots[kQueueSlots] = {};
	std::atomic<uint32_t> writeIndex{0};
	std::atomic<uint32_t> readIndex{0};
};

template <typename Family>
class CollectorIntegratedT : public CollectorOverlapT<Family>
{
public:
	using Sample = typename Family::Sample;
	CollectorIntegratedT(int32_t blockSize, int32_t numChannels, int32_t frameLength, int32_t overlap, bool threaded,
						 double sampleRate, bool dialogueGated);
	~CollectorIntegratedT() override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	bool isBelowRelativeGate() const { return belowRelativeGate.load(std::memory_order_relaxed); }
	int64_t getStoredFrames() const { return overflowed ? int64_t(histogram.count()) : int64_t(this->storedCount); }
	bool usesHistogram() const { return overflowed; }

protected:
	bool acceptsFrame(Sample energy) const override { return energy > Sample(0); }
	void evaluateFrame(Sample energy, uint32_t flags) override;
	void resetGating() override;
	void store(Sample x);

	Sample storedSum = 0;
	std::atomic<bool> belowRelativeGate{false};
	bool dialogueGated;
	bool overflowed = false;
	EnergyHistogram histogram;
};

template <typename Family>
class CollectorLoudnessRangeT : public CollectorOverlapT<Family>
{
public:
	using Sample = typename Family::Sample;
	CollectorLoudnessRangeT(int32_t blockSize, int32_t numChannels, int32_t frameLength, int32_t overlap, bool threaded,
							double sampleRate, bool dialogueGated);
	~CollectorLoudnessRangeT() override;
	int32_t prepare() override;
	int32_t release() override;
	void reset() override;
	void attachHistoryBuffers(float* shortTerm, float* low, float* high, int32_t length);
	float getPublishedShortTerm() const { return publishedShortTerm.load(std::memory_order_relaxed); }
	float getLoudnessRange() const { return loudnessRange.load(std::memory_order_relaxed); }
	float getLowEnergy() const { return lowEnergy.load(std::memory_order_relaxed); }
	float getHighEnergy() const { return highEnergy.load(std::memory_order_relaxed); }
	int64_t getStoredFrames() const;

protected:
	bool acceptsFrame(Sample energy) const override { return !(float(energy) < 0.0f); }
	void evaluateFrame(Sample energy, uint32_t flags) override;
	void resetGating() override;

	int32_t shortTermCount = 0;
	int32_t rangeCount = 0;
	int32_t historyLength = 0;
	std::atomic<float> loudnessRange{0.0f};
	std::atomic<float> lowEnergy{0.0f};
	std::atomic<float> highEnergy{0.0f};
	std::atomic<float> publishedShortTerm{-80.0f};
	float offsets[2] = {0.001f, -0.001f};
	float* shortTermHistory = nullptr;
	float* highHistory = nullptr;
	float* lowHistory = nullptr;
	SortedSumsList* sortedEnergies = nullptr;
	bool dialogueGated;
	bool offsetIndex = false;
	bool overflowed = false;
	EnergyHistogram histogram;
};

extern template class CollectorT<Family32>;
extern template class CollectorT<Family64>;
extern template class CollectorOverlapT<Family32>;
extern template class CollectorOverlapT<Family64>;
extern template class CollectorIntegratedT<Family32>;
extern template class CollectorIntegratedT<Family64>;
extern template class CollectorLoudnessRangeT<Family32>;
extern template class CollectorLoudnessRangeT<Family64>;

namespace Algo32 {
using Collector = CollectorT<Family32>;
using CollectorOverlap = CollectorOverlapT<Family32>;
using CollectorIntegrated = CollectorIntegratedT<Family32>;
using CollectorLoudnessRange = CollectorLoudnessRangeT<Family32>;
using CollectorProcessThread = CollectorProcessThreadT<Family32>;
} // namespace Algo32
namespace Algo64 {
using Collector = CollectorT<Family64>;
using CollectorOverlap = CollectorOverlapT<Family64>;
using CollectorIntegrated = CollectorIntegratedT<Family64>;
using CollectorLoudnessRange = CollectorLoudnessRangeT<Family64>;
using CollectorProcessThread = CollectorProcessThreadT<Family64>;
} // namespace Algo64

} // namespace Morvellan::DSP
