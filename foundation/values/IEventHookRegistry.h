// The desktop's registry of event hooks, served through the class factory to components that know
// nothing of the view classes. Its class id equals its interface id. Declared here, below the desktop
// that implements it, so that value bindings can report edits without reaching up into the UI.
#pragma once

#include "foundation/base/objects/FUnknown.h"
#include "foundation/values/IApplicationEventHook.h"
#include "foundation/values/IUserInterfaceEventHook.h"

namespace Morvellan {

// The registry holds plain pointers: a hook removes itself before it is destroyed.
class IEventHookRegistry : public FUnknown
{
public:
	static constexpr FUID iid{0xEEA545F3, 0x5CD244FD, 0x902C4399, 0xD53507A7};

	// Adding a hook that is already registered changes nothing; answers 0.
	virtual tresult addUserInterfaceHook(IUserInterfaceEventHook* hook) = 0;
	// 0, or 2 when the hook is not registered.
	virtual tresult removeUserInterfaceHook(IUserInterfaceEventHook* hook) = 0;
	// Duplicates are kept; the first hook makes the registry the active application hook. Answers 0.
	virtual tresult addApplicationHook(IApplicationEventHook* hook) = 0;
	// 0, or 2 when the hook is not registered; removing the last clears the active application hook.
	virtual tresult removeApplicationHook(IApplicationEventHook* hook) = 0;
};

} // namespace Morvellan
