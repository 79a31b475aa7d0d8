// The native file system's mount notices: the listener list, the notices posted to it, and the observer of the
// system's mount table that raises them.
#include "foundation/filesystem/FNFileSystem.h"

#include "foundation/filesystem/linux/MountObserver.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/path/FNPath.h"
#include "foundation/services/FMessage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

using Base::Thread::FGuard;

namespace {

void deleteObserver(MountObserver* observer)
{
	delete observer;
}

} // namespace

void FNFileSystem::addMountListener(FUnknown* listener)
{
	if (!listener)
		return;
	FGuard guard(mountLock);
	mountListeners.push_back(listener);
	if (mountObserver)
		return;
	// The messenger is made before the exit handler is registered, so at exit the observer stops before the
	// messenger it posts through is destroyed.
	FMessenger::instance();
	static const bool exitHandlerRegistered = std::atexit(&stopMountObserverAtExit) == 0;
	(void)exitHandlerRegistered;
	mountObserver = {new MountObserver([this](const char8* name, const std::string& mountPoint) {
		                 FNPath* root = FNPath::newFolderPath(mountPoint);
		                 notifyMount(name, root);
		                 if (root)
			                 root->release();
	                 }),
	                 &deleteObserver};
}

void FNFileSystem::stopMountObserverAtExit()
{
	instance().stopMountObserver();
}

void FNFileSystem::removeMountListener(FUnknown* listener)
{
	FGuard guard(mountLock);
	auto found = std::find(mountListeners.begin(), mountListeners.end(), listener);
	if (found != mountListeners.end())
		mountListeners.erase(found);
}

bool FNFileSystem::notifyMount(const char8* name, FPath* rootPath)
{
	if (!name || (std::strcmp(name, "VolMount") != 0 && std::strcmp(name, "VolUnmount") != 0))
		return false;
	auto* message = new FMessage(name);
	if (rootPath)
		message->setObject("kRootPath", rootPath->clone(), 1);
	{
		// The observer raises notices on its own thread while listeners come and go on the main thread.
		FGuard guard(mountLock);
		if (FMessenger* messenger = FMessenger::instance())
			for (FUnknown* listener : mountListeners)
				messenger->postMessage(listener, new FMessage(*message), false, 0);
	}
	message->release();
	return true;
}

} // namespace Morvellan
