// Reference-counted base object: counting, interface queries, type tests and the update-handler hooks.
#include "foundation/base/objects/FObject.h"

#include "foundation/base/objects/IUpdateHandler.h"

#include <cstring>

namespace Morvellan {

namespace {

constinit std::atomic<IUpdateHandler*> globalUpdateHandler{nullptr};

constexpr int32 destroyingCount = -1000;

// Derived classes lay their fields out after the vtable pointer and the count.
static_assert(sizeof(FObject) == sizeof(void*) + sizeof(std::atomic<int32>) + 4);
static_assert(sizeof(std::atomic<int32>) == sizeof(int32));

} // namespace

const FUID& ProcessLocalIID::get() const
{
	static const FUID id = [] {
		FUID fresh;
		fresh.generate(); // stays all zero only when the system cannot make a UUID at all
		return fresh;
	}();
	return id;
}

// Make the id during start-up, as the rest of static initialisation expects; use before then is safe too.
[[maybe_unused]] static const FUID& startupIID = FObject::iid.get();

FObject::~FObject() {}

tresult FObject::queryInterface(const TUID id, void** obj)
{
	// Answered as the template family does rather than writing through a null pointer.
	if (!obj)
		return resultInvalidArgument;
	if (iidEqual(id, FUnknown::iid.toTUID()) || iidEqual(id, IDependent::iid.toTUID()) ||
	    iidEqual(id, iid.get().toTUID()))
	{
		addRef();
		*obj = this;
		return resultOk;
	}
	*obj = nullptr;
	return resultNoInterface;
}

uint32 FObject::addRef()
{
	return static_cast<uint32>(refCount.fetch_add(1) + 1);
}

uint32 FObject::release()
{
	// The count as this decrement left it: read again, it may belong to an object another thread has deleted.
	int32 remaining = refCount.fetch_sub(1) - 1;
	if (remaining != 0)
		return static_cast<uint32>(remaining);
	refCount.store(destroyingCount);
	delete this;
	return 0;
}

void FObject::update(FUnknown*, int32) {}

const char8* FObject::className() const
{
	return "FObject";
}

bool FObject::isA(const char8* name) const
{
	return isTypeOf(name, false);
}

bool FObject::isTypeOf(const char8* name, bool) const
{
	return isEqualString(name, "FObject");
}

void FObject::addDependent(IDependent* dependent)
{
	if (IUpdateHandler* handler = getUpdateHandler())
		handler->addDependent(this, dependent);
}

void FObject::removeDependent(IDependent* dependent)
{
	if (IUpdateHandler* handler = getUpdateHandler())
		handler->removeDependent(this, dependent);
}

void FObject::changed(int32 message)
{
	if (IUpdateHandler* handler = getUpdateHandler())
		handler->notifyDependentsNow(this, message);
	else
		onChangeDelivered(message);
}

void FObject::postDeferredChange(int32 message)
{
	if (IUpdateHandler* handler = getUpdateHandler())
		handler->queueDeferredUpdate(this, message);
	else
		onChangeDelivered(message);
}

void FObject::onChangeDelivered(int32) {}

bool FObject::isSameInstance(FUnknown* other) const
{
	if (!other)
		return false;
	// Another interface sub-object of this same object counts too.
	return other == static_cast<const FUnknown*>(this) || objectFromUnknown(other) == this;
}

FObject* FObject::objectFromUnknown(FUnknown* unknown)
{
	if (!unknown)
		return nullptr;
	void* obj = nullptr;
	if (unknown->queryInterface(iid.get().toTUID(), &obj) != resultOk || !obj)
		return nullptr;
	auto* object = static_cast<FObject*>(obj);
	// A zero count here means the temporary reference was the last one: the object is gone.
	if (object->release() == 0)
		return nullptr;
	return object;
}

IUpdateHandler* FObject::getUpdateHandler()
{
	return globalUpdateHandler.load(std::memory_order_acquire);
}

bool FObject::installUpdateHandler(IUpdateHandler* handler)
{
	IUpdateHandler* expected = nullptr;
	return globalUpdateHandler.compare_exchange_strong(expected, handler, std::memory_order_acq_rel);
}

void FObject::uninstallUpdateHandler(IUpdateHandler* handler)
{
	IUpdateHandler* expected = handler;
	globalUpdateHandler.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

bool isEqualString(const char8* a, const char8* b)
{
	if (!a || !b)
		return false;
	return std::strcmp(a, b) == 0;
}

} // namespace Morvellan
