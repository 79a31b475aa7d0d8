// Running maximum over the last holdTime pushes, kept as a short list of falling candidates.
// With a list shorter than the falling values of one window a new small value is dropped, so
// the answer can fall earlier than an exact sliding maximum: that is the contract.
#pragma once

#include <algorithm>
#include <cstdint>

#include "signal/dsp/Algo.h"

namespace Morvellan::DSP {

template <typename Family, typename T>
class FindMaxListT : public AlgoBase<Family, double>
{
public:
	struct Entry
	{
		T value;
		int32_t remaining;
	};

	FindMaxListT(int32_t holdTime_, int32_t capacity_)
		: AlgoBase<Family, double>(512, 44100.0), capacity(capacity_), holdTime(holdTime_)
	{
	}
	~FindMaxListT() override { freeEntries(); }

	int32_t setChannels(int32_t, int32_t, int32_t) override { return 0; }
	int32_t prepare() override
	{
		allocateEntries();
		prepared = true;
		return 0;
	}
	int32_t release() override
	{
		freeEntries();
		released = true;
		return 0;
	}
	void reset() override
	{
		if (entries != nullptr)
			std::fill(entries, entries + capacity, Entry{T(0), 0});
		lastIndex = 0;
	}

	// Real-time: a few comparisons per push, now and then a shift of the list.
	T push(T x)
	{
		const int32_t n = std::min(lastIndex + 2, capacity);
		for (int32_t i = 0; i < n; ++i)
		{
			if (x >= entries[i].value)
			{
				entries[i] = Entry{x, holdTime};
				for (int32_t k = i + 1; k < n; ++k)
					entries[k] = Entry{T(0), 0};
				lastIndex = i;
				entries[i].remaining = holdTime - 1;
				break;
			}
			--entries[i].remaining;
		}
		if (entries[0].remaining < 0)
		{
			for (int32_t k = 0; k + 1 < capacity; ++k)
				entries[k] = entries[k + 1];
			entries[capacity - 1] = Entry{T(0), 0};
		}
		return entries[0].value;
	}

	void setHoldTime(int32_t t) { holdTime = t; }
	void allocateEntries()
	{
		freeEntries();
		if (capacity >= 1)
			entries = new Entry[size_t(capacity)]();
	}
	void freeEntries()
	{
		delete[] entries;
		entries = nullptr;
	}

private:
	bool prepared = false;
	bool released = false;
	int32_t capacity;
	int32_t holdTime;
	int32_t lastIndex = 0;
	Entry* entries = nullptr;
};

namespace Algo32 {
template <typename T>
using FindMaxList = FindMaxListT<Family32, T>;
}
namespace Algo64 {
template <typename T>
using FindMaxList = FindMaxListT<Family64, T>;
}

} // namespace Morvellan::DSP
