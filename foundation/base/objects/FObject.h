// Reference-counted base object: type tests by class name, dependents and change notification.
#pragma once

#include "foundation/base/objects/FUnknown.h"
#include "foundation/base/objects/IDependent.h"

#include <atomic>

namespace Morvellan {

class IUpdateHandler;

// The process-local id that lets the program recognise its own FObjects behind an FUnknown.
// It holds no bytes itself: the id is made by a function-local static on first use, so no unit can
// read it as zeros whatever the order of static initialisation.
class ProcessLocalIID
{
public:
	const FUID& get() const;
	operator const FUID&() const { return get(); }
	operator const TUID&() const { return get().toTUID(); }
};

class FObject : public IDependent
{
public:
	static constexpr ProcessLocalIID iid{};

	FObject() : refCount(1) {}
	// A copy is a new object: it starts with its creator's single reference.
	FObject(const FObject&) : IDependent(), refCount(1) {}
	FObject& operator=(const FObject&) { return *this; }

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override;
	uint32 release() override;
	void update(FUnknown* changed, int32 message) override;

	virtual ~FObject();

	virtual const char8* className() const;
	virtual bool isA(const char8* name) const;
	virtual bool isTypeOf(const char8* name, bool askBaseClasses) const;

	// Dependents live in the global update handler; without one these do nothing.
	virtual void addDependent(IDependent* dependent);
	virtual void removeDependent(IDependent* dependent);
	virtual void changed(int32 message);
	virtual void postDeferredChange(int32 message);
	virtual void onChangeDelivered(int32 message);

	virtual bool isSameInstance(FUnknown* other) const;

	// The FObject behind an unknown, or null. No reference is kept: the caller keeps the object alive.
	static FObject* objectFromUnknown(FUnknown* unknown);

	// The process-wide update handler, null until one installs itself.
	static IUpdateHandler* getUpdateHandler();
	// Installs handler when none is installed; answers whether it was installed.
	static bool installUpdateHandler(IUpdateHandler* handler);
	// Clears the global pointer when it still points to handler.
	static void uninstallUpdateHandler(IUpdateHandler* handler);

	// Process-wide singletons, released at exit in registration order (FObjectSingletons.cpp).
	static void lockSingletons();
	static void unlockSingletons();
	static bool isSingletonShutdown();
	static void addSingleton(FObject** variable);
	static void releaseSingletons();

protected:
	// Reads -1000 while the object is being destroyed, so that an addRef/release pair made from the
	// destructor cannot reach zero and destroy it a second time.
	std::atomic<int32> refCount;
};

// False when either is null; otherwise byte equality up to and including the terminator.
bool isEqualString(const char8* a, const char8* b);

} // namespace Morvellan

// Type tests by class name for a class derived from FObject: its own name, then (when base classes
// are asked for) its base's chain up to "FObject".
#define MORV_TYPE_TEST(ClassName, BaseClass)                                                            \
	const ::Morvellan::char8* className() const override { return #ClassName; }                         \
	bool isA(const ::Morvellan::char8* name) const override { return isTypeOf(name, false); }           \
	bool isTypeOf(const ::Morvellan::char8* name, bool askBaseClasses) const override                   \
	{                                                                                                   \
		if (!name)                                                                                      \
			return false;                                                                               \
		if (::Morvellan::isEqualString(name, #ClassName))                                               \
			return true;                                                                                \
		return askBaseClasses && BaseClass::isTypeOf(name, true);                                       \
	}
