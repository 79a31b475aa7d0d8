// Test doubles for the value tests: a dependent, a target object and an application event hook that
// record what they are told, an interface target, and delivery of the deferred changes.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/values/IValueChangeTarget.h"
#include "foundation/values/Value.h"
#include "foundation/values/IApplicationEventHook.h"

#include <string>
#include <vector>

namespace ValueTest {

using namespace Morvellan;

// What the update timer does on every tick: deliver the queued change reports.
void deliverDeferredChanges();

// Follows one object and records each message it is told.
class ChangeRecorder : public FObject
{
public:
	explicit ChangeRecorder(FObject* followed);
	~ChangeRecorder() override;
	void update(FUnknown* changed, int32 message) override;
	void stopFollowing();

	std::vector<int32> messages;

private:
	FObject* followed;
};

// A target object that writes one line per call into a shared log: "update v=<value> tag=<tag>"
// (with " uncommitted" while kEditEndUncommitted is set) and "notify <id>".
class RecordingTarget : public CmObject
{
public:
	explicit RecordingTarget(std::vector<std::string>& log) : log(log) {}
	using CmObject::update;
	void update(CmObject* changed, int32 message) override;
	bool notify(FMessage* message) override;

	std::vector<std::string>& log;
};

// Installs itself as the process-wide application hook for its lifetime and logs "changed" and
// "editing <0|1>" with the editing state of the value it is told of.
class RecordingHook : public IApplicationEventHookBase
{
public:
	explicit RecordingHook(std::vector<std::string>& log);
	~RecordingHook();
	tresult queryInterface(const TUID, void** obj) override;
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult onValueChanged(IValue2* value) override;
	tresult onValueEditing(IValue2* value) override;

	std::vector<std::string>& log;
	IValue2* lastValue = nullptr;

private:
	IApplicationEventHook* previous;
};

// An interface target that logs "valueChanged v=<value> tag=<tag>", and with edits also
// "onBeginEdit" and "onEndEdit". Lives on the stack: counting does nothing.
class InterfaceTarget : public IValueChangeTarget, public IValueEditTarget
{
public:
	InterfaceTarget(std::vector<std::string>& log, bool answersEdits) : log(log), answersEdits(answersEdits) {}
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	void valueBound(IValue2*, int32) override {}
	void valueChanged(IValue2* value, int32 tag) override;
	void onBeginEdit(IValue2* value) override;
	void onEndEdit(IValue2* value) override;

	FUnknown* unknown() { return static_cast<IValueChangeTarget*>(this); }

	std::vector<std::string>& log;
	bool answersEdits;
};

} // namespace ValueTest
