// Hook through which components follow a trace of the user's actions (commands, undo steps, value
// edits), and the process-wide pointer that every sender of those events reads.
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <atomic>

namespace Morvellan {

class IValue2;

// Results are ignored by the senders.
class IApplicationEventHook : public FUnknown
{
public:
	static constexpr FUID iid{0x81442CC1, 0xC0B34B87, 0x8C364C8B, 0x660D6D7E};

	virtual tresult onCommand(const char8* category, const char8* name, const char16* title) = 0;
	virtual tresult onAction(const char8* category, const char8* name, const char16* details,
	                         const char16* description) = 0;
	// A value told its target of a change made from the user interface.
	virtual tresult onValueChanged(IValue2* value) = 0;
	// A value's editing gesture began or ended.
	virtual tresult onValueEditing(IValue2* value) = 0;
	// Forwarded by the registry to every hook; no sender exists.
	virtual tresult onApplicationEvent(void* first, void* second) = 0;
};

// Answers "not implemented" (3) everywhere, so a hook overrides only what it follows.
class IApplicationEventHookBase : public IApplicationEventHook
{
public:
	static constexpr tresult kNotImplemented = 3;

	tresult onCommand(const char8*, const char8*, const char16*) override { return kNotImplemented; }
	tresult onAction(const char8*, const char8*, const char16*, const char16*) override { return kNotImplemented; }
	tresult onValueChanged(IValue2*) override { return kNotImplemented; }
	tresult onValueEditing(IValue2*) override { return kNotImplemented; }
	tresult onApplicationEvent(void*, void*) override { return kNotImplemented; }
};

// The hook registry's own application hook while it holds at least one hook, null otherwise. Senders
// test this one pointer before building any argument, so tracing costs nothing while nobody listens.
// It lives here, inline, so that the foundation's senders link nothing of the desktop.
inline std::atomic<IApplicationEventHook*> applicationEventHook{nullptr};

} // namespace Morvellan
