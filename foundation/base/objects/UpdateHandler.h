// The program's hub of change notification: the dependents of every object, delivery at once and deferred.
#pragma once

#include "foundation/base/threads/FLock.h"
#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/IUpdateHandler.h"
#include "foundation/base/objects/IUpdateManager.h"

#include <memory>

namespace Morvellan {

// Objects keep no lists of their followers: every FObject forwards its dependents and changes here.
// Keys, dependents and queued entries are plain pointers: whoever owns an object with dependents or queued
// changes removes them (removeDependent with the object and no dependent) before its last release.
class UpdateHandler : public FObject, public IUpdateHandler, public IUpdateManager
{
public:
	UpdateHandler();
	~UpdateHandler() override;

	UpdateHandler(const UpdateHandler&) = delete;
	UpdateHandler& operator=(const UpdateHandler&) = delete;

	// The process-wide handler, made on first use when create is true and released at exit.
	static UpdateHandler* instance(bool create = true);

	MORV_TYPE_TEST(UpdateHandler, FObject)

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	// The object's own dependents still go through FObject.
	using FObject::addDependent;
	using FObject::removeDependent;

	virtual tresult addDependent(FUnknown* object, IDependent* dependent) override;
	virtual tresult removeDependent(FUnknown* object, IDependent* dependent) override;
	virtual tresult notifyDependentsNow(FUnknown* object, int32 message) override;
	virtual tresult queueDeferredUpdate(FUnknown* object, int32 message) override;
	virtual tresult dropQueuedUpdates(FUnknown* object) override;
	// A null object delivers the whole queue.
	virtual tresult deliverQueuedUpdates(FUnknown* object) override;

	// Dependents registered for the object; for null, all dependents of all objects.
	uint32 getDependentCount(FUnknown* object);

private:
	struct Data;

	void deliverAll();
	void deliverOne(FUnknown* key);
	bool isBeingNotified(FUnknown* key) const;
	// Tells the copied dependents, drops the call's record and tells the object itself.
	void finishNotification(FUnknown* key, int32 message, IDependent** copy, int32 count);

	Base::Thread::FLock lock{"FLock"};
	std::unique_ptr<Data> data;
};

} // namespace Morvellan
