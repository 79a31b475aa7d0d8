// The cycle meter: how long the engine's cycles of one kind take relative to their time budget. The
// processing threads stamp begin and end without ever blocking; the metering thread collects the finished
// cycles through a double buffer, keeps a sliding history and derives average and peak load and overload.
#pragma once

#include "audioengine/base/MeteringManagerInterface.h"
#include "audioengine/realtime/ValueArrayList.h"
#include "foundation/thread/FSpinLock.h"

#include <atomic>
#include <cstdint>

namespace Morvellan::AudioEngine {

// Nanoseconds since the metering manager was made; start 0 means no begin stamp was available.
struct Measurement
{
	int64_t start = 0;
	int64_t end = 0;
	double value = 0.0;
	bool operator==(const Measurement&) const = default;
};

struct MeterSetup
{
	int32_t sampleRate = 0;
	int32_t blockSize = 0;
	int64_t windowMs = 0;
	int64_t aggregationMs = 0;
	int32_t beginSlots = 4;
};

// What an end call did with its measurement.
enum StoreCode : int32_t
{
	kStored = 0,
	kOverwroteUnread = 1,
	kDroppedLockBusy = 2,
	kNoBegin = 3,
	kDroppedNoRoom = 4
};

// Writer/reader exchange. begin runs on one thread at a time and end on one thread at a time (each cycle's
// end follows its begin); the reader takes the finished buffer under the swap lock, which the writer only
// ever tries once.
class MeasurementStore
{
public:
	MeasurementStore();
	void setup(int32_t capacity, int32_t beginSlots);
	void reset();
	void begin(int64_t now);
	StoreCode end(int64_t now, double value, int64_t& start);
	// The read buffer's measurements into out (resized to the capacity); the buffer is marked consumed.
	void take(Structures::Realtime::ValueArrayList<Measurement>& out);
	int32_t getCapacity() const { return capacity; }
	// Field by field; for tests and the metering manager's comparison (not while writers run).
	bool operator==(const MeasurementStore& other) const;

private:
	struct Buffer
	{
		Structures::Realtime::ValueArrayList<Measurement> items;
		// Set by the reader under the swap lock, polled by the real-time writer without it.
		std::atomic<bool> consumed{false};
	};

	int32_t readIndex = 0;
	int32_t writeIndex = 1;
	int32_t writeCount = 0;
	Structures::Realtime::ValueArrayList<int64_t> beginStamps;
	int64_t lastEnd = 0;
	std::atomic<uint64_t> beginsWritten{0};
	std::atomic<uint64_t> beginsTaken{0};
	Thread::FSpinLock swapLock{"FSpinLock"};
	int32_t capacity = 1;
	Buffer buffers[2];
};

class Meter
{
public:
	Meter();
	// Capacities below one slot are raised to one.
	void setup(const MeterSetup& setup);
	void reset();
	// Writer side: never blocks, never allocates, never throws.
	void begin(int64_t now);
	void end(int64_t now, double value);
	// Reader side: collects and computes.
	void update();
	MeterResult getResult() const;
	// Adds to the history like update, start 0 included.
	void append(const Measurement& measurement);

	int32_t getCapacity() const { return store.getCapacity(); }
	int32_t getHistoryCapacity() const { return int32_t(history.size()); }
	double getPeriodNs() const { return periodNs; }
	int32_t getAnomalyCount() const { return anomalyCount.load(std::memory_order_relaxed); }
	// Results, periods, anomaly counts, histories and stores.
	bool operator==(const Meter& other) const;

private:
	void addToHistory(const Measurement& measurement);

	Structures::Realtime::ValueArrayList<Measurement> history;
	int32_t historyWrite = 0;
	bool hasNew = false;
	int64_t averageNs = 0;
	int64_t peakNs = 0;
	double reportedValue = 0.0;
	double newestValue = 0.0;
	MeasurementStore store;
	Structures::Realtime::ValueArrayList<Measurement> taken;
	MeterResult result;
	double periodNs = 0.0;
	double inversePeriod = 0.0;
	std::atomic<int32_t> anomalyCount{0};
	std::atomic<bool> overloadPending{false};
	mutable Thread::FSpinLock resultLock{"FSpinLock"};
};

} // namespace Morvellan::AudioEngine
