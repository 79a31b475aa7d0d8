#include "audioengine/base/Meter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Morvellan::AudioEngine {

MeasurementStore::MeasurementStore()
{
	setup(1, 4);
}

void MeasurementStore::setup(int32_t newCapacity, int32_t beginSlots)
{
	capacity = std::max(newCapacity, 1);
	for (Buffer& buffer : buffers)
	{
		buffer.items.reserve(capacity);
		buffer.items.resize(capacity, Measurement{});
		buffer.consumed = false;
	}
	beginStamps.reserve(std::max(beginSlots, 1));
	beginStamps.resize(std::max(beginSlots, 1), 0);
	readIndex = 0;
	writeIndex = 1;
	writeCount = 0;
	lastEnd = 0;
	beginsWritten.store(0, std::memory_order_relaxed);
	beginsTaken.store(0, std::memory_order_relaxed);
}

void MeasurementStore::reset()
{
	std::lock_guard<Thread::FSpinLock> guard(swapLock);
	for (Buffer& buffer : buffers)
	{
		std::fill(buffer.items.data(), buffer.items.data() + buffer.items.size(), Measurement{});
		buffer.consumed = false;
	}
	std::fill(beginStamps.data(), beginStamps.data() + beginStamps.size(), 0);
	readIndex = 0;
	writeIndex = 1;
	writeCount = 0;
	lastEnd = 0;
	beginsWritten.store(0, std::memory_order_relaxed);
	beginsTaken.store(0, std::memory_order_relaxed);
}

void MeasurementStore::begin(int64_t now)
{
	const uint64_t written = beginsWritten.load(std::memory_order_relaxed);
	std::atomic_ref<int64_t>(beginStamps.data()[written % uint64_t(beginStamps.size())])
	    .store(now, std::memory_order_relaxed);
	beginsWritten.store(written + 1, std::memory_order_release);
}

StoreCode MeasurementStore::end(int64_t now, double value, int64_t& start)
{
	start = 0;
	const uint64_t taken = beginsTaken.load(std::memory_order_relaxed);
	if (beginsWritten.load(std::memory_order_acquire) > taken)
	{
		start = std::atomic_ref<int64_t>(beginStamps.data()[taken % uint64_t(beginStamps.size())])
		            .load(std::memory_order_relaxed);
		beginsTaken.store(taken + 1, std::memory_order_relaxed);
	}
	lastEnd = now;
	StoreCode code = kStored;
	if (writeCount >= capacity || buffers[readIndex].consumed.load(std::memory_order_acquire))
	{
		if (!swapLock.trylock())
			return kDroppedLockBusy;
		const bool wasConsumed = buffers[readIndex].consumed;
		buffers[readIndex].consumed = false;
		std::swap(readIndex, writeIndex);
		writeCount = 0;
		swapLock.unlock();
		code = wasConsumed ? kStored : kOverwroteUnread;
	}
	Structures::Realtime::ValueArrayList<Measurement>& items = buffers[writeIndex].items;
	if (writeCount >= items.size())
		return kDroppedNoRoom;
	items.data()[writeCount++] = Measurement{start, lastEnd, value};
	return start == 0 ? kNoBegin : code;
}

void MeasurementStore::take(Structures::Realtime::ValueArrayList<Measurement>& out)
{
	std::lock_guard<Thread::FSpinLock> guard(swapLock);
	Buffer& buffer = buffers[readIndex];
	out.resize(0, Measurement{});
	out.resize(buffer.items.size(), Measurement{});
	std::copy(buffer.items.data(), buffer.items.data() + buffer.items.size(), out.data());
	std::fill(buffer.items.data(), buffer.items.data() + buffer.items.size(), Measurement{});
	buffer.consumed.store(true, std::memory_order_release);
}

namespace {

template <class T>
bool sameItems(const Structures::Realtime::ValueArrayList<T>& a, const Structures::Realtime::ValueArrayList<T>& b)
{
	return a.size() == b.size() && std::equal(a.data(), a.data() + a.size(), b.data());
}

} // namespace

bool MeasurementStore::operator==(const MeasurementStore& other) const
{
	return readIndex == other.readIndex && writeIndex == other.writeIndex && writeCount == other.writeCount &&
	       sameItems(beginStamps, other.beginStamps) && lastEnd == other.lastEnd &&
	       beginsWritten.load() == other.beginsWritten.load() && beginsTaken.load() == other.beginsTaken.load() &&
	       capacity == other.capacity && buffers[0].consumed.load() == other.buffers[0].consumed.load() &&
	       buffers[1].consumed.load() == other.buffers[1].consumed.load() && sameItems(buffers[0].items, other.buffers[0].items) &&
	       sameItems(buffers[1].items, other.buffers[1].items);
}

Meter::Meter() = default;

bool Meter::operator==(const Meter& other) const
{
	return getResult() == other.getResult() && periodNs == other.periodNs && inversePeriod == other.inversePeriod &&
	       getAnomalyCount() == other.getAnomalyCount() && sameItems(history, other.history) &&
	       historyWrite == other.historyWrite && store == other.store;
}

void Meter::setup(const MeterSetup& setup)
{
	const int32_t rate = std::max(setup.sampleRate, 1);
	const int32_t block = std::max(setup.blockSize, 1);
	const double cyclesPerSecond = double(rate / block);
	const int32_t capacity = int32_t(std::ceil(double(setup.windowMs) / 1000.0 * cyclesPerSecond));
	store.setup(std::max(capacity, 1), setup.beginSlots);
	taken.reserve(store.getCapacity());

	const double historyValue = std::ceil(double(setup.aggregationMs) / 1000.0 * rate / block);
	const int64_t historyCapacity = historyValue > 0.0 ? int64_t(historyValue) : 0;
	history.reserve(historyCapacity);
	history.resize(historyCapacity, Measurement{});

	periodNs = double(block) / double(rate) * 1000.0 * 1000.0 * 1000.0;
	inversePeriod = 1.0 / periodNs;
	std::lock_guard<Thread::FSpinLock> guard(resultLock);
	result = {};
	anomalyCount.store(0, std::memory_order_relaxed);
}

void Meter::reset()
{
	store.reset();
	std::fill(history.data(), history.data() + history.size(), Measurement{});
	historyWrite = 0;
	newestValue = 0.0;
	averageNs = 0;
	peakNs = 0;
	std::lock_guard<Thread::FSpinLock> guard(resultLock);
	result = {};
	anomalyCount.store(0, std::memory_order_relaxed);
}

void Meter::begin(int64_t now)
{
	store.begin(now);
}

void Meter::end(int64_t now, double value)
{
	int64_t start = 0;
	const StoreCode code = store.end(now, value, start);
	if (code != kNoBegin && start != 0 && double(now - start) >= periodNs)
		overloadPending.store(true, std::memory_order_release);
	if (code != kStored)
		anomalyCount.fetch_add(1, std::memory_order_relaxed);
}

void Meter::addToHistory(const Measurement& measurement)
{
	newestValue = measurement.value;
	history.data()[historyWrite] = measurement;
	if (++historyWrite >= history.size())
		historyWrite = 0;
	hasNew = true;
}

void Meter::append(const Measurement& measurement)
{
	if (history.size() > 0)
		addToHistory(measurement);
}

void Meter::update()
{
	store.take(taken);
	hasNew = false;
	if (history.size() > 0)
		for (int64_t i = 0; i < taken.size(); ++i)
			if (taken.data()[i].start != 0)
				addToHistory(taken.data()[i]);
	if (hasNew && history.size() > 0)
	{
		uint64_t sum = 0;
		int64_t longest = 0;
		for (int64_t i = 0; i < history.size(); ++i)
		{
			const int64_t duration = history.data()[i].end - history.data()[i].start;
			sum += uint64_t(duration);
			longest = std::max(longest, duration);
		}
		averageNs = int64_t(sum / uint64_t(history.size()));
		peakNs = longest;
		reportedValue = newestValue;
	}
	const bool overload = overloadPending.exchange(false, std::memory_order_acq_rel);
	std::lock_guard<Thread::FSpinLock> guard(resultLock);
	result = {double(averageNs) * inversePeriod, double(peakNs) * inversePeriod, overload,
	          anomalyCount.load(std::memory_order_relaxed), reportedValue};
}

MeterResult Meter::getResult() const
{
	std::lock_guard<Thread::FSpinLock> guard(resultLock);
	return result;
}

} // namespace Morvellan::AudioEngine
