// Values bound to an interface through a plug target: changes and edit boundaries arrive as calls on
// the interface, and the plug target answers for the interface it wraps.
#include "foundation/values/UPlugTarget.h"

#include "foundation/services/FMessage.h"
#include "foundation/values/Value.h"
#include "foundation/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Morvellan;
using namespace ValueTest;
using Binding::UPlugTarget;
using Binding::Value;
using Log = std::vector<std::string>;

struct ValueRef
{
	ValueRef() : value(new Value) {}
	~ValueRef() { value->release(); }
	Value* operator->() const { return value; }
	Value* value;
};

TEST(UPlugTargetTest, EditBoundariesReachAnEditTargetOnlyAsBeginAndEnd)
{
	Log log;
	InterfaceTarget target(log, true);
	ValueRef value;
	value->setEditBrackets(true);
	value->setTargetInterface(target.unknown(), 9);
	EXPECT_TRUE(value->sendsEditMessages());
	EXPECT_TRUE(value->hasFlags(Value::kTargetOwned));
	ASSERT_NE(value->getTarget(), nullptr);
	EXPECT_TRUE(value->getTarget()->isTypeOf("UPlugTarget", true));

	value->toggle();
	EXPECT_EQ(log, (Log{"onBeginEdit editing=1", "valueChanged v=1 tag=9", "onEndEdit editing=0"}));

	// kUpdateAtEditStart and kUpdateAtEditEnd do not add boundary calls either.
	log.clear();
	value->setFlags(Value::kUpdateAtEditStart | Value::kUpdateAtEditEnd, true);
	value->beginEdit();
	value->setValueNotify(0);
	value->setValueNotify(1);
	value->endEdit(true);
	EXPECT_EQ(log, (Log{"onBeginEdit editing=1", "valueChanged v=0 tag=9", "valueChanged v=1 tag=9",
	                    "onEndEdit editing=0"}));
	deliverDeferredChanges();
}

TEST(UPlugTargetTest, AChangeTargetWithoutEditsHearsOnlyChanges)
{
	Log log;
	InterfaceTarget target(log, false);
	ValueRef value;
	value->setEditBrackets(true);
	value->setTargetInterface(target.unknown(), 4);
	EXPECT_FALSE(value->sendsEditMessages());

	value->toggle();
	// Without edit messages the brackets update the target at both boundaries.
	EXPECT_EQ(log, (Log{"valueChanged v=0 tag=4", "valueChanged v=1 tag=4", "valueChanged v=1 tag=4"}));

	// Binding to null drops the owned plug target.
	value->setTargetInterface(nullptr, 0);
	EXPECT_EQ(value->getTarget(), nullptr);
	EXPECT_FALSE(value->hasFlags(Value::kTargetOwned));
	deliverDeferredChanges();
}

TEST(UPlugTargetTest, QueriesGoToTheWrappedInterfaceFirst)
{
	Log log;
	InterfaceTarget target(log, true);
	auto* plug = new UPlugTarget(target.unknown());
	void* obj = nullptr;
	ASSERT_EQ(plug->queryInterface(IValueEditTarget::iid.toTUID(), &obj), resultOk);
	EXPECT_EQ(obj, static_cast<IValueEditTarget*>(&target));
	ASSERT_EQ(plug->queryInterface(IValueChangeTarget::iid.toTUID(), &obj), resultOk);
	EXPECT_EQ(obj, static_cast<IValueChangeTarget*>(&target));
	ASSERT_EQ(plug->queryInterface(IMessageReceiver::iid.toTUID(), &obj), resultOk);
	EXPECT_EQ(obj, static_cast<IMessageReceiver*>(plug));
	static_cast<IMessageReceiver*>(obj)->release();
	EXPECT_STREQ(plug->className(), "UPlugTarget");
	EXPECT_TRUE(plug->isTypeOf("FObject", true));

	UPlugTarget* copy = plug->clone();
	EXPECT_EQ(copy->getTargetInterface(), target.unknown());
	copy->release();
	plug->release();
}

TEST(UPlugTargetTest, OnlyIsPlugTargetIsAnsweredTrue)
{
	auto* plug = new UPlugTarget;
	IMessageReceiver* receiver = plug;
	for (const auto& [id, expected] : std::vector<std::pair<const char8*, int32>>{
	         {"IsPlugTarget", 1}, {"isPlugTarget", 0}, {"BeginEdit", 0}, {"", 0}})
	{
		auto* message = new FMessage(id);
		EXPECT_EQ(receiver->receiveMessage(message->asMessage2()), expected) << id;
		message->release();
	}
	EXPECT_EQ(receiver->receiveMessage(nullptr), 0);
	plug->release();
}

TEST(UPlugTargetTest, EditMessagesAreHandledEvenWithoutAValueOrAnEditTarget)
{
	Log log;
	InterfaceTarget changesOnly(log, false);
	InterfaceTarget edits(log, true);
	auto* plain = new UPlugTarget(changesOnly.unknown());
	auto* editing = new UPlugTarget(edits.unknown());
	ValueRef value;

	auto* begin = new FMessage("BeginEdit");
	auto* other = new FMessage("Other");
	EXPECT_TRUE(plain->notify(begin));
	EXPECT_TRUE(editing->notify(begin)); // no "Value" attribute: nothing to call
	EXPECT_FALSE(editing->notify(other));
	EXPECT_FALSE(editing->notify(nullptr));
	EXPECT_TRUE(log.empty());

	begin->setObject("Value", value.value, 0);
	EXPECT_TRUE(editing->notify(begin));
	EXPECT_EQ(log, (Log{"onBeginEdit editing=0"}));

	// Changes from senders that are not values are ignored.
	editing->update(static_cast<CmObject*>(other), 1);
	editing->update(static_cast<CmObject*>(value.value), 1);
	EXPECT_EQ(log, (Log{"onBeginEdit editing=0", "valueChanged v=0 tag=0"}));

	begin->release();
	other->release();
	plain->release();
	editing->release();
}

} // namespace
