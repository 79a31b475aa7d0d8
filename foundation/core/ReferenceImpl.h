// Reference-count base of the core framework's objects: a 32-bit count (atomic where the object is
// shared between threads) that deletes the object at its last release.
#pragma once

#include "foundation/core/IReference.h"

#include <atomic>

namespace Morvellan::Core {

//   class Thing : public IThing, public ReferenceImpl<IVirtualReference, std::atomic<int32>>
//   class Local : public ReferenceImpl<ILocal, int32>   // ILocal derives from IReference
template <class Interface = IVirtualReference, class Counter = std::atomic<int32>>
class ReferenceImpl : public Interface
{
public:
	ReferenceImpl() = default;
	// A counted object is one identity; copying it would copy its count as well.
	ReferenceImpl(const ReferenceImpl&) = delete;
	ReferenceImpl& operator=(const ReferenceImpl&) = delete;

	int32 addRef() override { return ++count; }

	int32 release() override
	{
		int32 remaining = --count;
		if (remaining == 0)
		{
			lastRelease();
			// Parked far below zero, so references taken and dropped while the object is being
			// destroyed never reach zero again and cannot delete it twice.
			count = -1000;
			delete this;
		}
		return remaining;
	}

protected:
	// Called at the last release while the object is still whole.
	virtual void lastRelease() {}

	Counter count{1};
};

} // namespace Morvellan::Core
