// Template implementation of FUnknown for newer components: a counted base and interface lists.
//
//   class Thing : public FUnknownImpl::ImplementsImpl<FUnknownImpl::Detail::QueryInterfaceEnd<
//                     FUnknownImpl::Detail::RefCounted>, FUnknownImpl::Directly<IA, IB>,
//                     FUnknownImpl::Indirectly<IABase>>
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <atomic>
#include <type_traits>

namespace Morvellan::FUnknownImpl {

// The interfaces a class derives from, and base interfaces of those that it answers as well.
template <class... Interfaces>
struct Directly
{
};
template <class... Interfaces>
struct Indirectly
{
};

namespace Detail {

// First base of every object of the family: its count lies right after the vtable pointer.
class RefCounted
{
public:
	RefCounted() = default;
	// A copy is a new object with its creator's single reference.
	RefCounted(const RefCounted&) {}
	RefCounted& operator=(const RefCounted&) { return *this; }
	virtual ~RefCounted() {}
	// Called just before the last release deletes the object, while it is still whole.
	virtual void beforeDestruction() {}

	uint32 addRefCount() { return static_cast<uint32>(count.fetch_add(1) + 1); }

	// The family's release: the hook runs first, then the count is parked at -1000 so that
	// references taken and dropped during destruction cannot destroy the object again.
	uint32 releaseCount()
	{
		// The value the decrement left: once it is made, another thread may delete the object.
		int32 remaining = count.fetch_sub(1) - 1;
		if (remaining != 0)
			return static_cast<uint32>(remaining);
		beforeDestruction();
		count.exchange(-1000);
		delete this;
		return 0;
	}

protected:
	std::atomic<int32> count{1};
};

// End of a query chain: nothing further is answered.
template <class Base>
class QueryInterfaceEnd : public Base
{
public:
	using Base::Base;

	tresult queryInterface(const TUID, void** obj)
	{
		*obj = nullptr;
		return resultNoInterface;
	}
};

template <class... Is>
struct First;
template <class I, class... Is>
struct First<I, Is...>
{
	using Type = I;
};

} // namespace Detail

template <class Base, class DirectList, class IndirectList>
class ImplementsImpl;

template <class Base, class... Direct, class... Indirect>
class ImplementsImpl<Base, Directly<Direct...>, Indirectly<Indirect...>> : public Base, public Direct...
{
	static_assert(sizeof...(Direct) > 0, "an implementation needs at least one direct interface");

public:
	using Base::Base;

	tresult queryInterface(const TUID id, void** obj) override
	{
		if (!obj)
			return resultInvalidArgument;
		void* found = nullptr;
		if (!(matchDirect<Direct>(id, found) || ...))
		{
			if (iidEqual(id, FUnknown::iid.toTUID()))
				found = static_cast<FUnknown*>(static_cast<typename Detail::First<Direct...>::Type*>(this));
			else
				(matchIndirect<Indirect>(id, found) || ...);
		}
		if (found)
		{
			addRef();
			*obj = found;
			return resultOk;
		}
		return Base::queryInterface(id, obj);
	}

	uint32 addRef() override { return this->addRefCount(); }
	uint32 release() override { return this->releaseCount(); }

private:
	template <class I>
	bool matchDirect(const TUID id, void*& found)
	{
		if (!iidEqual(id, I::iid.toTUID()))
			return false;
		found = static_cast<I*>(this);
		return true;
	}

	// An indirect interface is answered with the first direct interface that derives from it.
	template <class I>
	bool matchIndirect(const TUID id, void*& found)
	{
		if (!iidEqual(id, I::iid.toTUID()))
			return false;
		return (matchBaseOf<I, Direct>(found) || ...);
	}

	template <class I, class D>
	bool matchBaseOf(void*& found)
	{
		if constexpr (std::is_base_of_v<I, D>)
		{
			found = static_cast<I*>(static_cast<D*>(this));
			return true;
		}
		else
		{
			return false;
		}
	}
};

} // namespace Morvellan::FUnknownImpl
