// The operations every process timer offers to the process contexts, the graph and the export steps.
#pragma once

#include <cstdint>

namespace Morvellan::Time {

class IProcessTimer
{
public:
	virtual ~IProcessTimer() = default;
	virtual int64_t getReferencePosition() const = 0;
	// current: the cycle's own position even while not synced.
	virtual int64_t getPosition(bool current) const = 0;
	virtual bool isSynced() const = 0;
	virtual bool isStable() const = 0;
	// Host time in ns (-1 when none), device position or cycle timestamp, frames, and a value for the sync source.
	virtual void processCycle(int64_t hostTime, int64_t devicePosition, int32_t frames, double value) = 0;
};

} // namespace Morvellan::Time
