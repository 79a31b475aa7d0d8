// The writing archive's table from written items (objects and class records) to their offsets: open
// addressing over one block, since an archive of many small objects looks up and enters one item
// per object and a node per entry would cost an allocation each.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvellan {

class PointerOffsetMap
{
public:
	// The offset entered for item, or null.
	const int64* find(const void* item) const
	{
		if (slots.empty() || !item)
			return nullptr;
		for (size_t i = slotOf(item);; i = (i + 1) & (slots.size() - 1))
		{
			const Slot& slot = slots[i];
			if (slot.item == item)
				return &slot.offset;
			if (!slot.item)
				return nullptr;
		}
	}

	// Enters or replaces the item's offset. A null item is never entered.
	void set(const void* item, int64 offset)
	{
		if (!item)
			return;
		// At most three quarters full: probes stay short and a million items fit in 2^21 slots.
		if ((used + 1) * 4 > slots.size() * 3)
			grow();
		for (size_t i = slotOf(item);; i = (i + 1) & (slots.size() - 1))
		{
			Slot& slot = slots[i];
			if (slot.item == item)
			{
				slot.offset = offset;
				return;
			}
			if (!slot.item)
			{
				slot = {item, offset};
				++used;
				return;
			}
		}
	}

	size_t size() const { return used; }

private:
	struct Slot
	{
		const void* item = nullptr;
		int64 offset = 0;
	};

	size_t slotOf(const void* item) const
	{
		// The items of one 4 KiB page share one run of 256 slots, in address order, and pages are
		// spread over the table: objects made one after the other and written in that order walk
		// the table instead of missing the cache at every entry.
		const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item));
		const uint64_t page = ((address >> 12) * 0x9E3779B97F4A7C15ull) >> 32;
		return static_cast<size_t>((page << 8) | ((address >> 4) & 255)) & (slots.size() - 1);
	}

	void grow()
	{
		std::vector<Slot> old;
		old.swap(slots);
		slots.resize(old.empty() ? 64 : old.size() * 2);
		used = 0;
		for (const Slot& slot : old)
			if (slot.item)
				set(slot.item, slot.offset);
	}

	std::vector<Slot> slots;
	size_t used = 0;
};

} // namespace Morvellan
