// The recording doubles of the value tests.
#include "foundation/values/tests/ValueTestSupport.h"

#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/services/FMessage.h"

namespace ValueTest {

void deliverDeferredChanges()
{
	UpdateHandler::instance(true)->deliverQueuedUpdates(nullptr);
}

ChangeRecorder::ChangeRecorder(FObject* followed) : followed(followed)
{
	// The program makes the handler early at start-up; objects reach it through the global pointer.
	UpdateHandler::instance(true);
	followed->addDependent(this);
}

ChangeRecorder::~ChangeRecorder()
{
	stopFollowing();
}

void ChangeRecorder::stopFollowing()
{
	if (followed)
		followed->removeDependent(this);
	followed = nullptr;
}

void ChangeRecorder::update(FUnknown*, int32 message)
{
	messages.push_back(message);
	// The followed object is going away: it can no longer be asked for its key.
	if (message == 2 && followed)
	{
		UpdateHandler::instance(true)->removeDependent(nullptr, this);
		followed = nullptr;
	}
}

void RecordingTarget::update(CmObject* changed, int32 message)
{
	auto* value = static_cast<Binding::Value*>(changed);
	std::string line = "update v=" + std::to_string(value->getValue()) + " tag=" + std::to_string(value->getTag());
	if (message != Binding::Value::kChanged)
		line += " message=" + std::to_string(message);
	if (value->hasFlags(Binding::Value::kEditEndUncommitted))
		line += " uncommitted";
	log.push_back(line);
}

bool RecordingTarget::notify(FMessage* message)
{
	std::string line = std::string("notify ") + message->getMessageID();
	if (!message->getObject("Value"))
		line += " without value";
	log.push_back(line);
	return true;
}

RecordingHook::RecordingHook(std::vector<std::string>& log) : log(log), previous(applicationEventHook.exchange(this)) {}

RecordingHook::~RecordingHook()
{
	applicationEventHook = previous;
}

tresult RecordingHook::queryInterface(const TUID, void** obj)
{
	*obj = nullptr;
	return resultNoInterface;
}

tresult RecordingHook::onValueChanged(IValue2* value)
{
	lastValue = value;
	log.push_back("hook changed v=" + std::to_string(value->getValueInt()));
	return resultOk;
}

tresult RecordingHook::onValueEditing(IValue2* value)
{
	lastValue = value;
	log.push_back(std::string("hook editing ") + (value->isEditingInterface() ? "1" : "0"));
	return resultOk;
}

tresult InterfaceTarget::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IValueChangeTarget::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
	{
		*obj = static_cast<IValueChangeTarget*>(this);
		return resultOk;
	}
	if (answersEdits && iidEqual(id, IValueEditTarget::iid.toTUID()))
	{
		*obj = static_cast<IValueEditTarget*>(this);
		return resultOk;
	}
	*obj = nullptr;
	return resultNoInterface;
}

void InterfaceTarget::valueChanged(IValue2* value, int32 tag)
{
	log.push_back("valueChanged v=" + std::to_string(value->getValueInt()) + " tag=" + std::to_string(tag));
}

void InterfaceTarget::onBeginEdit(IValue2* value)
{
	log.push_back(std::string("onBeginEdit editing=") + (value->isEditingInterface() ? "1" : "0"));
}

void InterfaceTarget::onEndEdit(IValue2* value)
{
	log.push_back(std::string("onEndEdit editing=") + (value->isEditingInterface() ? "1" : "0"));
}

} // namespace ValueTest

