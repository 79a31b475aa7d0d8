// The on/off base value: deferred change reports, the target and the application event hook, edits
// and their brackets, text, persistence, copying and destruction.
#include "foundation/values/Value.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringObject.h"
#include "foundation/base/objects/UpdateHandler.h"
#include "foundation/messaging/UpdateTimer.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/values/tests/ValueTestSupport.h"
#include "foundation/values/IEventHookRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Morvellan;
using namespace ValueTest;
using Binding::Value;
using Log = std::vector<std::string>;

// Holds the creator's reference of an object and releases it at the end of the test.
template <class T>
struct Owned
{
	explicit Owned(T* object) : object(object) {}
	~Owned()
	{
		if (object)
			object->release();
	}
	Owned(const Owned&) = delete;
	T* operator->() const { return object; }
	T* get() const { return object; }
	T* object;
};

std::u16string textOf(Value& value)
{
	String text;
	value.getValueText(text);
	return std::u16string(text.wideText());
}

TEST(ValueTest, NewValueIsAnEnabledOnOffValueWithoutTarget)
{
	Owned<Value> value(new Value);
	EXPECT_EQ(value->getFlags(), 0x201u);
	EXPECT_EQ(value->getStyle(), 1);
	EXPECT_EQ(value->getValue(), 0);
	EXPECT_EQ(value->getMin(), 0);
	EXPECT_EQ(value->getMax(), 1);
	EXPECT_EQ(value->getTag(), 0);
	EXPECT_EQ(value->getTarget(), nullptr);
	EXPECT_EQ(value->getValueKind(), 0);
	EXPECT_STREQ(value->className(), "Binding::Value");
	EXPECT_TRUE(value->isTypeOf("CmObject", true));
	EXPECT_FALSE(value->isTypeOf("CmObject", false));
	EXPECT_STREQ(value->metaClass()->className, "UValue");
}

TEST(ValueTest, ChangesReachDependentsOnceAtTheNextDelivery)
{
	Owned<Value> value(new Value);
	ChangeRecorder recorder(value.get());
	value->setValue(1);
	value->setEnabled(false);
	value->setValue(0);
	EXPECT_TRUE(recorder.messages.empty());
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, std::vector<int32>{1});
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages.size(), 1u);

	// Setting the current state again is no change.
	value->setValue(0);
	value->setMarked(false);
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages.size(), 1u);

	value->setMarked(true);
	value->setImmediateUpdate(true);
	value->setEnabled(true);
	EXPECT_EQ(recorder.messages, (std::vector<int32>{1, 1}));
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, (std::vector<int32>{1, 1, 5}));
}

TEST(ValueTest, TheUpdateTimersTickDeliversChangesOnceAndASuspendedTickNothing)
{
	Owned<Value> value(new Value);
	ChangeRecorder recorder(value.get());
	UpdateTimer timer;
	value->setValue(1);
	value->setValue(0);
	value->setValue(1);

	timer.suspended = true;
	timer.onTimer(timer.getTimer());
	EXPECT_TRUE(recorder.messages.empty());

	timer.suspended = false;
	timer.onTimer(timer.getTimer());
	EXPECT_EQ(recorder.messages, std::vector<int32>{1});
	timer.onTimer(timer.getTimer());
	EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(ValueTest, SilentAndMutedValuesReportNothingAndDoNotReplayLater)
{
	Owned<Value> value(new Value);
	value->setNotify(false);
	ChangeRecorder silentRecorder(value.get());
	value->setValue(1);
	value->setNotify(true);
	deliverDeferredChanges();
	EXPECT_TRUE(silentRecorder.messages.empty());
	silentRecorder.stopFollowing();

	Owned<Value> muted(new Value);
	muted->setFlags(Value::kMuteUntilListened, true);
	muted->setValue(1);
	deliverDeferredChanges();
	ChangeRecorder recorder(muted.get());
	EXPECT_FALSE(muted->hasFlags(Value::kMuteUntilListened));
	deliverDeferredChanges();
	EXPECT_TRUE(recorder.messages.empty());
	muted->setValue(0);
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, std::vector<int32>{1});
}

TEST(ValueTest, SetValueNotifyTellsTheHookThenTheTarget)
{
	Log log;
	RecordingHook hook(log);
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 7, false);
	value->setValueNotify(1);
	EXPECT_EQ(log, (Log{"hook changed v=1", "update v=1 tag=7"}));
	EXPECT_EQ(hook.lastValue, static_cast<IValue2*>(value.get()));

	// setValueAndNotify without notify and plain setValue leave the target alone.
	log.clear();
	value->setValueAndNotify(0, false);
	value->setValue(1);
	EXPECT_TRUE(log.empty());
	value->setValueAndNotify(0, true);
	EXPECT_EQ(log, (Log{"hook changed v=0", "update v=0 tag=7"}));
}

TEST(ValueTest, HookReportsAreSkippedWhileSuppressedOrForUnrecordedValues)
{
	Log log;
	RecordingHook hook(log);
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 0, false);

	Value::suppressHookReports = true;
	value->setValueNotify(1);
	value->beginEdit();
	value->endEdit(true);
	Value::suppressHookReports = false;
	EXPECT_EQ(log, (Log{"update v=1 tag=0"}));

	log.clear();
	value->setFlags(Value::kUnrecorded, true);
	value->setValueNotify(0);
	value->setEditing(true);
	EXPECT_EQ(log, (Log{"update v=0 tag=0"}));
}

TEST(ValueTest, NoHookMeansOnlyTheTargetIsTold)
{
	ASSERT_EQ(applicationEventHook.load(), nullptr);
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 3, false);
	value->toggle();
	EXPECT_EQ(log, (Log{"update v=1 tag=3"}));
}

TEST(ValueTest, ToggleWithEditBracketsUpdatesTheTargetAtBothBoundariesAndSendsEditMessages)
{
	Log log;
	RecordingHook hook(log);
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	ChangeRecorder recorder(value.get());
	value->setTarget(target.get(), 2, false);
	value->setEditBrackets(true);
	value->setSendEditMessages(true);
	value->toggle();
	EXPECT_EQ(log, (Log{"hook editing 1", "notify BeginEdit", "hook changed v=0", "update v=0 tag=2",
	                    "hook changed v=1", "update v=1 tag=2", "hook editing 0", "notify EndEdit",
	                    "hook changed v=1", "update v=1 tag=2"}));
	EXPECT_FALSE(value->isEditing());
	deliverDeferredChanges();
	// Editing state (4) and the value (1), each once, in the order they were first queued.
	EXPECT_EQ(recorder.messages, (std::vector<int32>{4, 1}));

	// Without the message flag the boundaries still update the target, but nothing is sent.
	log.clear();
	value->setSendEditMessages(false);
	value->toggle();
	EXPECT_EQ(log, (Log{"hook editing 1", "hook changed v=1", "update v=1 tag=2", "hook changed v=0",
	                    "update v=0 tag=2", "hook editing 0", "hook changed v=0", "update v=0 tag=2"}));
	deliverDeferredChanges();
}

TEST(ValueTest, OnlyTheOutermostEditHasEffectsAndAnExtraEndIsIgnored)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	ChangeRecorder recorder(value.get());
	value->setTarget(target.get(), 0, false);
	value->setSendEditMessages(true);

	value->endEdit(true); // no edit open
	EXPECT_TRUE(log.empty());

	value->beginEdit();
	value->setEditState(true);
	EXPECT_TRUE(value->isEditingInterface());
	value->endEdit(true);
	EXPECT_TRUE(value->isEditing());
	EXPECT_EQ(log, (Log{"notify BeginEdit"}));
	value->setEditState(false);
	EXPECT_FALSE(value->isEditing());
	value->endEdit(true);
	EXPECT_EQ(log, (Log{"notify BeginEdit", "notify EndEdit"}));
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, std::vector<int32>{4});

	// The ignored end left the depth at 0: the next edit opens again.
	value->beginEdit();
	EXPECT_TRUE(value->isEditing());
	value->endEdit(true);
	deliverDeferredChanges();
}

TEST(ValueTest, UpdatesAtEditStartAndEndFollowTheirFlags)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 0, false);

	// Neither flag nor brackets: the boundaries do not touch the target.
	value->beginEdit();
	value->endEdit(true);
	EXPECT_TRUE(log.empty());

	value->setFlags(Value::kUpdateAtEditStart, true);
	value->beginEdit();
	EXPECT_EQ(log, (Log{"update v=0 tag=0"}));
	value->endEdit(true);
	EXPECT_EQ(log.size(), 1u);

	log.clear();
	value->setFlags(Value::kUpdateAtEditStart, false);
	value->setFlags(Value::kUpdateAtEditEnd, true);
	value->beginEdit();
	EXPECT_TRUE(log.empty());
	value->endEdit(false);
	value->beginEdit();
	value->endEdit(true);
	// The target sees the uncommitted end only while it is being told.
	EXPECT_EQ(log, (Log{"update v=0 tag=0 uncommitted", "update v=0 tag=0"}));
	EXPECT_FALSE(value->hasFlags(Value::kEditEndUncommitted));
	deliverDeferredChanges();
}

TEST(ValueTest, ATargetThatReleasesTheValueAtTheEndOfAnEditDoesNotDestroyItMidway)
{
	// A target that drops the last reference to the value it is told of.
	struct ReleasingTarget : CmObject
	{
		using CmObject::update;
		void update(CmObject* changed, int32) override
		{
			if (held == changed)
			{
				held = nullptr;
				changed->release();
			}
		}
		CmObject* held = nullptr;
	};
	Owned<ReleasingTarget> target(new ReleasingTarget);
	auto* value = new Value;
	target->held = value;
	value->setTarget(target.get(), 0, false);
	value->setFlags(Value::kUpdateAtEditEnd, true);
	value->beginEdit();
	value->endEdit(false); // the value goes once endEdit is done with it
	EXPECT_EQ(target->held, nullptr);
}

TEST(ValueTest, ResetToDefaultNeedsADefault)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 0, false);
	value->setEditBrackets(true);
	int32 stored = 5;
	float storedFloat = 5.f;
	float normalized = 5.f;
	EXPECT_FALSE(value->getDefault(&stored));
	EXPECT_FALSE(value->setDefault(1));
	EXPECT_FALSE(value->getDefaultFloat(&storedFloat));
	EXPECT_FALSE(value->getDefaultNormalized(&normalized));
	EXPECT_FALSE(value->resetToDefault());
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(normalized, 5.f);
}

TEST(ValueTest, StepsStopAtTheEndsOfTheRange)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 0, false);
	value->decrement();
	EXPECT_TRUE(log.empty());
	value->increment();
	value->increment();
	EXPECT_EQ(log, (Log{"update v=1 tag=0"}));
	value->offsetValue(5);
	EXPECT_EQ(value->getValue(), 1);
	value->offsetValue(-3);
	EXPECT_EQ(value->getValue(), 0);
	value->setValueFrom(nullptr);
	Owned<Value> other(new Value);
	other->setValue(1);
	value->setValueFrom(other.get());
	EXPECT_EQ(value->getValue(), 1);
	deliverDeferredChanges();
}

TEST(ValueTest, NormalisedFloatAndFlagOperations)
{
	Owned<Value> value(new Value);
	EXPECT_EQ(value->getNormalized(), 0.f);
	value->setNormalized(0.99f); // truncated
	EXPECT_EQ(value->getValue(), 0);
	value->setNormalized(1.f);
	EXPECT_EQ(value->getValue(), 1);
	EXPECT_EQ(value->getNormalized(), 1.f);
	value->setNormalizedNotify(0.f, false);
	EXPECT_EQ(value->getValue(), 0);
	value->setValueFloat(0.7f, false);
	EXPECT_EQ(value->getValue(), 0);
	value->setValueFloat(-1.5f, false);
	EXPECT_EQ(value->getValue(), 1);
	EXPECT_EQ(value->getValueFloat(), 1.f);
	EXPECT_EQ(value->getValueDouble(), 1.0);
	EXPECT_EQ(value->getMaxFloat(), 1.f);

	value->setFlag(1, true);
	value->setFlag(2, true);
	value->setFlag(16, true); // the base does not wrap
	value->setFlag(4, true);  // cannot be set this way
	EXPECT_TRUE(value->hasEditBrackets());
	EXPECT_TRUE(value->getFlag(1));
	EXPECT_TRUE(value->getFlag(2));
	EXPECT_FALSE(value->getFlag(4));
	EXPECT_FALSE(value->getFlag(16));
	value->setFlags(Value::kFlagKind4 | Value::kFlagKind8, true);
	value->setMarked(true);
	EXPECT_TRUE(value->getFlag(4));
	EXPECT_TRUE(value->getFlag(8));
	EXPECT_TRUE(value->getFlag(32));
	EXPECT_FALSE(value->getFlag(64));

	value->setStyle(0x37);
	EXPECT_EQ(value->getStyle(), 7);
	EXPECT_TRUE(value->isEnabled());
	deliverDeferredChanges();
}

TEST(ValueTest, TextIsOnOrOffAndOnlyTheExactOnTextSetsTheValue)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	value->setTarget(target.get(), 0, false);
	EXPECT_EQ(textOf(*value.get()), u"Off");
	value->setValueFromText(u"On");
	EXPECT_EQ(value->getValue(), 1);
	EXPECT_EQ(textOf(*value.get()), u"On");
	EXPECT_EQ(log, (Log{"update v=1 tag=0"}));
	value->setValueFromText(u"on");
	EXPECT_EQ(value->getValue(), 0);
	value->setValueFromText(u"Yes");
	EXPECT_EQ(value->getValue(), 0);

	// Without notify the target is not told, and it is bound again afterwards.
	log.clear();
	value->setValueFromText16(u"On", false);
	EXPECT_EQ(value->getValue(), 1);
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(value->getTarget(), target.get());
	value->setValueFromText16(nullptr, true);
	EXPECT_EQ(value->getValue(), 1);
	value->setValueFromText16(u"Off", true);
	EXPECT_EQ(log, (Log{"update v=0 tag=0"}));
	deliverDeferredChanges();
}

TEST(ValueTest, TextOfAnotherValueLeavesValueDependentsAndTargetAlone)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<Value> value(new Value);
	ChangeRecorder recorder(value.get());
	value->setTarget(target.get(), 0, false);
	String text;
	value->getValueTextFor(1, text);
	EXPECT_EQ(std::u16string(text.wideText()), u"On");
	value->getValueTextForNormalized(1.f, text);
	EXPECT_EQ(std::u16string(text.wideText()), u"On");
	EXPECT_EQ(value->getValue(), 0);
	EXPECT_FALSE(value->hasFlags(Value::kSilent));
	deliverDeferredChanges();
	EXPECT_TRUE(recorder.messages.empty());
	EXPECT_TRUE(log.empty());

	// A silent value stays silent.
	value->setNotify(false);
	value->getValueTextFor(1, text);
	EXPECT_TRUE(value->hasFlags(Value::kSilent));
}

TEST(ValueTest, TextBufferFormsCutAndMeasure)
{
	Owned<Value> value(new Value);
	value->setValue(1);

	struct Case
	{
		int32 size;
		std::u16string expected;
	};
	for (const Case& c : {Case{5, u"On"}, Case{3, u"On"}, Case{2, u"O"}, Case{1, u""}})
	{
		char16 buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
		int32 size = c.size;
		value->getValueText16(buffer, &size);
		EXPECT_EQ(std::u16string(buffer), c.expected) << "size " << c.size;
	}
	char16 untouched[4] = {'x', 'x', 'x', 0};
	int32 zero = 0;
	value->getValueText16(untouched, &zero);
	EXPECT_EQ(std::u16string(untouched), u"xxx");

	char16 whole[8] = {};
	value->getValueText16(whole, nullptr);
	EXPECT_EQ(std::u16string(whole), u"On");
	int32 needed = 0;
	value->getValueText16(nullptr, &needed);
	EXPECT_EQ(needed, 3);

	String cut;
	value->getValueTextTruncated(cut, 1);
	EXPECT_EQ(std::u16string(cut.wideText()), u"O");
}

// Converts to "<n>!" and reads texts that end in '!'; declines everything else.
class BangRepresentation : public IValueStringRepresentation
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return static_cast<uint32>(++references); }
	uint32 release() override { return static_cast<uint32>(--references); }
	tresult toString(IValue2* value, IString* result) override
	{
		if (declineText)
			return resultFalse;
		std::string text = std::to_string(value->getValueInt()) + "!";
		result->setText8(text.c_str());
		return resultOk;
	}
	tresult fromString(IValue2* value, const char16* text) override
	{
		std::u16string t(text);
		if (t.empty() || t.back() != u'!')
			return resultFalse;
		value->setValueNotify(t == u"1!" ? 1 : 0);
		return resultOk;
	}
	int references = 1;
	bool declineText = false;
};

TEST(ValueTest, AStringRepresentationConvertsFirstAndFallsBackWhenItDeclines)
{
	BangRepresentation representation;
	Owned<Value> value(new Value);
	ChangeRecorder recorder(value.get());
	value->setStringRepresentation(&representation);
	EXPECT_EQ(representation.references, 2);
	EXPECT_EQ(value->getStringRepresentation(), &representation);
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, std::vector<int32>{1});

	EXPECT_EQ(textOf(*value.get()), u"0!");
	value->setValueFromText(u"1!");
	EXPECT_EQ(value->getValue(), 1);
	value->setValueFromText(u"Off"); // declined: the value's own parsing
	EXPECT_EQ(value->getValue(), 0);
	representation.declineText = true;
	EXPECT_EQ(textOf(*value.get()), u"Off");

	char16 text128[128];
	representation.declineText = false;
	value->getValueText128(text128);
	EXPECT_EQ(std::u16string(text128), u"0!");

	{
		Owned<Value> copy(value->clone());
		EXPECT_EQ(representation.references, 3);
	}
	EXPECT_EQ(representation.references, 2);
	value->setStringRepresentation(nullptr);
	EXPECT_EQ(representation.references, 1);
	deliverDeferredChanges();
}

TEST(ValueTest, LongTextsAreCutTo127CharactersForControls)
{
	struct LongText : BangRepresentation
	{
		tresult toString(IValue2*, IString* result) override
		{
			result->setText8(std::string(300, 'a').c_str());
			return resultOk;
		}
	} longText;
	Owned<Value> value(new Value);
	value->setStringRepresentation(&longText);
	char16 text[128];
	value->getValueText128(text);
	EXPECT_EQ(std::u16string(text), std::u16string(127, u'a'));
	value->setStringRepresentation(nullptr);
	deliverDeferredChanges();
}

TEST(ValueTest, TargetOwnershipFollowsTheOwnedFlag)
{
	Log log;
	auto* owned = new RecordingTarget(log);
	Owned<RecordingTarget> kept(new RecordingTarget(log));
	kept->addRef();
	{
		Owned<Value> value(new Value);
		value->setTarget(owned, 1, true);
		EXPECT_TRUE(value->hasFlags(Value::kTargetOwned));
		{
			// The copy holds its own reference to an owned target.
			Owned<Value> copy(value->clone());
			EXPECT_EQ(copy->getTarget(), owned);
			EXPECT_EQ(copy->getTag(), 1);
		}
		value->setTarget(kept.get(), 2, false); // releases the owned target
		EXPECT_FALSE(value->hasFlags(Value::kTargetOwned));
		value->setTarget(nullptr, 0, true);
		EXPECT_FALSE(value->hasFlags(Value::kTargetOwned));
	}
	// Only the test's own two references are left: the value never took one.
	EXPECT_EQ(kept->release(), 1u);
}

TEST(ValueTest, DestructionTellsDependentsAndLeavesNothingQueued)
{
	auto* value = new Value;
	ChangeRecorder recorder(value);
	value->setValue(1);
	value->release();
	EXPECT_EQ(recorder.messages, std::vector<int32>{2});
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, std::vector<int32>{2});
}

TEST(ValueTest, InterfaceQueriesAnswerTheValueInterfaces)
{
	Owned<Value> value(new Value);
	for (const FUID* id : {&IParameter::iid, &IValue::iid, &IValue2::iid})
	{
		void* obj = nullptr;
		ASSERT_EQ(value->queryInterface(id->toTUID(), &obj), resultOk);
		EXPECT_EQ(obj, static_cast<IValue2*>(value.get()));
		static_cast<IValue2*>(obj)->release();
	}
	void* obj = nullptr;
	ASSERT_EQ(value->queryInterface(IStringRepresentationTarget::iid.toTUID(), &obj), resultOk);
	EXPECT_EQ(obj, static_cast<IStringRepresentationTarget*>(value.get()));
	static_cast<IStringRepresentationTarget*>(obj)->release();
	EXPECT_EQ(FObject::objectFromUnknown(static_cast<IValue2*>(value.get())), static_cast<FObject*>(value.get()));

	IValue2* iface = Value::getIValue(value.get());
	EXPECT_EQ(iface, static_cast<IValue2*>(value.get()));
	iface->release();
	EXPECT_EQ(Value::getIValue(nullptr), nullptr);
}

TEST(ValueTest, TheClassFactoryMakesValuesByNameAndByInterface)
{
	FUnknown* made = ClassFactory::instance(true)->createInstanceOf("UValue", "CmObject");
	ASSERT_NE(made, nullptr);
	FObject* object = FObject::objectFromUnknown(made);
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(object->isTypeOf("Binding::Value", true));
	made->release();
}

// A stand-in for the desktop's hook registry, reached by its class id.
class RegistryDouble : public IEventHookRegistry
{
public:
	static RegistryDouble* current;
	static FUnknown* create()
	{
		if (!current)
			return nullptr;
		current->addRef();
		return current;
	}
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IEventHookRegistry::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
		{
			addRef();
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return static_cast<uint32>(++references); }
	uint32 release() override { return static_cast<uint32>(--references); }
	tresult addUserInterfaceHook(IUserInterfaceEventHook*) override { return resultOk; }
	tresult removeUserInterfaceHook(IUserInterfaceEventHook*) override { return resultOk; }
	tresult addApplicationHook(IApplicationEventHook* hook) override
	{
		hooks.push_back(hook);
		return resultOk;
	}
	tresult removeApplicationHook(IApplicationEventHook* hook) override
	{
		for (auto it = hooks.begin(); it != hooks.end(); ++it)
			if (*it == hook)
			{
				hooks.erase(it);
				return resultOk;
			}
		return resultInvalidArgument;
	}
	int references = 1;
	std::vector<IApplicationEventHook*> hooks;
};

RegistryDouble* RegistryDouble::current = nullptr;

TEST(ValueTest, HooksAreRegisteredThroughTheRegistryMadeByItsClassId)
{
	MetaClass record(nullptr, &RegistryDouble::create, reinterpret_cast<const char8*>(IEventHookRegistry::iid.toTUID()),
	                 nullptr, 0);
	struct Hook : IApplicationEventHookBase
	{
		tresult queryInterface(const TUID, void** obj) override
		{
			*obj = nullptr;
			return resultNoInterface;
		}
		uint32 addRef() override { return 1; }
		uint32 release() override { return 1; }
	} hook;
	EXPECT_FALSE(Value::addApplicationEventHook(&hook)); // the record makes nothing yet

	RegistryDouble registry;
	RegistryDouble::current = &registry;
	EXPECT_TRUE(Value::addApplicationEventHook(&hook));
	EXPECT_EQ(registry.hooks, std::vector<IApplicationEventHook*>{&hook});
	EXPECT_TRUE(Value::removeApplicationEventHook(&hook));
	EXPECT_FALSE(Value::removeApplicationEventHook(&hook));
	EXPECT_TRUE(registry.hooks.empty());
	EXPECT_EQ(registry.references, 1);
	RegistryDouble::current = nullptr;
	ClassFactory::instance(true)->unregisterClass(&record);
}

TEST(ValueTest, BinaryFormRoundTripsAndAShortReadAppliesNothing)
{
	auto* stream = new FMemoryStream;
	Owned<Value> on(new Value);
	on->setValue(1);
	{
		FNewArchive writer(stream, FArchive::kModeWrite);
		EXPECT_TRUE(on->writeBinary(writer));
	}
	ASSERT_EQ(stream->getSize(), 4);
	const uint8* bytes = stream->getData();
	EXPECT_EQ(std::vector<uint8>(bytes, bytes + 4), (std::vector<uint8>{1, 0, 0, 0}));

	stream->rewind();
	Owned<Value> read(new Value);
	{
		FNewArchive reader(stream, FArchive::kModeRead);
		EXPECT_TRUE(read->readBinary(reader));
	}
	EXPECT_EQ(read->getValue(), 1);

	// Three bytes are not a value: it keeps its state and the read fails.
	stream->setSize(3);
	stream->rewind();
	{
		FNewArchive reader(stream, FArchive::kModeRead);
		EXPECT_FALSE(read->readBinary(reader));
	}
	EXPECT_EQ(read->getValue(), 1);
	stream->release();
	deliverDeferredChanges();
}

TEST(ValueTest, AttributeFormStoresValueMinAndMax)
{
	Owned<Value> value(new Value);
	value->setValue(1);
	Owned<FAttributes> attributes(new FAttributes);
	EXPECT_TRUE(value->storeAttributes(*attributes.get()));
	EXPECT_EQ(attributes->getIntValue("Value"), 1);
	EXPECT_EQ(attributes->getIntValue("Min"), 0);
	EXPECT_EQ(attributes->getIntValue("Max"), 1);

	Owned<Value> restored(new Value);
	EXPECT_TRUE(restored->restoreAttributes(*attributes.get()));
	EXPECT_EQ(restored->getValue(), 1);

	Owned<FAttributes> empty(new FAttributes);
	EXPECT_TRUE(restored->restoreAttributes(*empty.get()));
	EXPECT_EQ(restored->getValue(), 1);
	deliverDeferredChanges();
}

} // namespace
