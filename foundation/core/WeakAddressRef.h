// Weak references by object address: deferred work checks that the object it concerns still lives. One
// process-wide table maps addresses to shared records; an object's destructor invalidates its address.
// Main thread only: the table has no lock and the counts are plain.
#pragma once

#include "foundation/core/ReferenceImpl.h"

#include <cstdint>
#include <utility>

namespace Morvellan::Core {

namespace WPtrPolicy {
struct Tag
{
};
} // namespace WPtrPolicy

class WeakAddressRef : public ReferenceImpl<IReference, int32>, public WPtrPolicy::Tag
{
public:
	// The shared record of the address, retained for the caller.
	static WeakAddressRef* get(const void* address);
	static bool isAlive(const void* address);
	// The object at the address is going away: its record (if any) forgets the address.
	static bool invalidate(const void* address);

	int32 retain() { return addRef(); }
	// Null once the object was invalidated.
	const void* address() const { return target; }
	int32 referenceCount() const { return count; }

protected:
	~WeakAddressRef() override;

private:
	explicit WeakAddressRef(const void* address) : target(address) {}
	const void* target;
};

template <class T>
class Addressable
{
protected:
	~Addressable() { T::invalidate(this); }
};

// Base of objects that may be referred to weakly.
class WeakGuard : public Addressable<WeakAddressRef>
{
public:
	const void* weakAddress() const { return static_cast<const Addressable<WeakAddressRef>*>(this); }
};

} // namespace Morvellan::Core

namespace Morvellan::UI {

// Wraps the callable so that it runs only while the object lives. The record is taken now and released
// with the wrapper.
template <class F>
auto doWeak(const void* object, F&& function)
{
	struct Holder
	{
		Core::WeakAddressRef* record;
		explicit Holder(Core::WeakAddressRef* record) : record(record) {}
		Holder(Holder&& other) noexcept : record(std::exchange(other.record, nullptr)) {}
		Holder(const Holder& other) : record(other.record)
		{
			if (record)
				record->retain();
		}
		Holder& operator=(const Holder&) = delete;
		~Holder()
		{
			if (record)
				record->release();
		}
	};
	return [holder = Holder(Core::WeakAddressRef::get(object)), function = std::forward<F>(function)](auto&&... args) mutable {
		const void* address = holder.record ? holder.record->address() : nullptr;
		if (address && Core::WeakAddressRef::isAlive(address))
			function(std::forward<decltype(args)>(args)...);
	};
}

} // namespace Morvellan::UI
