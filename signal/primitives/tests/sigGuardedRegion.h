// A test buffer between two inaccessible pages, pre-filled with a canary byte, so that a
// routine that reads or writes outside its range faults or leaves a visible trace.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

class sigGuardedRegion
{
public:
	static constexpr uint8_t canary = 0xA5;

	explicit sigGuardedRegion(size_t bytes)
	{
		page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
		size = (bytes + page - 1) / page * page;
		void* m = mmap(nullptr, size + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (m == MAP_FAILED)
			throw std::runtime_error("mmap failed");
		base = static_cast<uint8_t*>(m);
		mprotect(base, page, PROT_NONE);
		mprotect(base + page + size, page, PROT_NONE);
		fill();
	}
	~sigGuardedRegion() { munmap(base, size + 2 * page); }
	sigGuardedRegion(const sigGuardedRegion&) = delete;
	sigGuardedRegion& operator=(const sigGuardedRegion&) = delete;

	uint8_t* begin() const { return base + page; }
	uint8_t* end() const { return base + page + size; }
	size_t bytes() const { return size; }

	void fill() { std::memset(begin(), canary, size); }

	// True when every byte outside [from, from + n) still holds the canary.
	bool untouchedOutside(const uint8_t* from, size_t n) const
	{
		return holdsCanary(begin(), from) && holdsCanary(from + n, end());
	}

	static bool holdsCanary(const uint8_t* from, const uint8_t* to)
	{
		static const std::vector<uint8_t> reference(65536, canary);
		while (from < to)
		{
			const size_t n = std::min(static_cast<size_t>(to - from), reference.size());
			if (std::memcmp(from, reference.data(), n) != 0)
				return false;
			from += n;
		}
		return true;
	}

private:
	uint8_t* base = nullptr;
	size_t page = 0;
	size_t size = 0;
};
