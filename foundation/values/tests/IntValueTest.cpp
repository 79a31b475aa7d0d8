// Integer values: keeping the range (clamping and wrapping), text with arithmetic, defaults, and the
// stored forms through the archives.
#include "foundation/values/IntValue.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/String.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Morvellan;
using namespace ValueTest;
using Binding::IntDefValue;
using Binding::IntValue;
using Binding::Value;
using Log = std::vector<std::string>;

template <class T>
struct Owned
{
	explicit Owned(T* object) : object(object) {}
	~Owned() { object->release(); }
	Owned(const Owned&) = delete;
	T* operator->() const { return object; }
	T* get() const { return object; }
	T* object;
};

TEST(IntValueTest, ConstrainClampsOrWrapsIntoTheRange)
{
	Owned<IntValue> value(new IntValue(0, 10));
	struct Case
	{
		int32 in;
		int32 clamped;
		int32 wrapped;
	};
	// One step past either end lands on the other end; whole turns of the 11 values come back to the
	// same place (20 and -12 once gave min - 1).
	for (const Case& c : {Case{5, 5, 5}, Case{0, 0, 0}, Case{10, 10, 10}, Case{11, 10, 0}, Case{-1, 0, 10},
	                      Case{12, 10, 1}, Case{20, 10, 9}, Case{21, 10, 10}, Case{22, 10, 0}, Case{-11, 0, 0},
	                      Case{-12, 0, 10}, Case{2147483647, 10, 2147483647 % 11},
	                      Case{-2147483647 - 1, 0, static_cast<int32>((2147483648LL * 10) % 11)}})
	{
		value->setWrapAround(false);
		EXPECT_EQ(value->constrain(c.in), c.clamped) << c.in;
		value->setWrapAround(true);
		EXPECT_EQ(value->constrain(c.in), c.wrapped) << c.in;
	}

	// A range of one value, or an upside-down one, is never wrapped.
	Owned<IntValue> single(new IntValue(3, 3));
	single->setWrapAround(true);
	EXPECT_EQ(single->constrain(7), 3);
	EXPECT_EQ(single->getNormalized(), 0.f);
}

TEST(IntValueTest, WrappingStepsGoRoundTheRange)
{
	Owned<IntValue> value(new IntValue(0, 3));
	value->setWrapAround(true);
	EXPECT_TRUE(value->getFlag(16));
	value->decrement();
	EXPECT_EQ(value->getValue(), 3);
	value->increment();
	EXPECT_EQ(value->getValue(), 0);
	value->offsetValue(9);
	EXPECT_EQ(value->getValue(), 1);

	value->setWrapAround(false);
	value->decrement();
	value->decrement();
	EXPECT_EQ(value->getValue(), 0);
	deliverDeferredChanges();
}

TEST(IntValueTest, TextWithATrailingOperatorAppliesTheNumberToTheValue)
{
	struct Case
	{
		const char16* text;
		int32 expected;
	};
	for (const Case& c : {Case{u"3+", 7}, Case{u"3-", 1}, Case{u"2*", 8}, Case{u"2/", 2}, Case{u"0/", 4},
	                      Case{u"12", 10}, Case{u"-3", 0}, Case{u"1,5+", 5}, Case{u"2.9", 2}, Case{u"1.6*", 6},
	                      Case{u"abc", 0}, Case{u"", 0}, Case{u"+", 4}, Case{u"x7", 7}, Case{u"3/", 1}})
	{
		Log log;
		Owned<RecordingTarget> target(new RecordingTarget(log));
		Owned<IntValue> value(new IntValue(0, 10));
		value->setValue(4);
		value->setTarget(target.get(), 0, false);
		value->setValueFromText(c.text);
		EXPECT_EQ(value->getValue(), c.expected) << std::string(c.text, c.text + ConstString::strlen16(c.text));
		// The target is told also when the value stays as it was.
		EXPECT_EQ(log.size(), 1u);
	}
	deliverDeferredChanges();
}

TEST(IntValueTest, TextIsTheDecimalValue)
{
	Owned<IntValue> value(new IntValue(-50, 50));
	value->setValue(-42);
	String text;
	value->getValueText(text);
	EXPECT_EQ(std::string(text.narrowText()), "-42");
	value->getValueTextFor(17, text);
	EXPECT_EQ(std::string(text.narrowText()), "17");
	EXPECT_EQ(value->getValue(), -42);
	EXPECT_EQ(value->getValueKind(), 1);
	EXPECT_EQ(value->getStyle(), 2);
	EXPECT_EQ(value->getFlags(), 0x202u);
	deliverDeferredChanges();
}

TEST(IntValueTest, MovingTheLimitsKeepsTheValueInside)
{
	Owned<IntValue> value(new IntValue(0, 3));
	ChangeRecorder recorder(value.get());
	value->setValue(1);
	deliverDeferredChanges();
	recorder.messages.clear();

	value->setMin(5);
	EXPECT_EQ(value->getMin(), 5);
	EXPECT_EQ(value->getMax(), 5);
	EXPECT_EQ(value->getValue(), 5);
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages, std::vector<int32>{1});

	Owned<IntValue> upsideDown(new IntValue(0, 3));
	upsideDown->setMax(-1);
	EXPECT_EQ(upsideDown->getMin(), 0);
	EXPECT_EQ(upsideDown->getValue(), -1);
	for (int32 v : {-5, 0, 2, 9})
	{
		upsideDown->setValue(v);
		EXPECT_EQ(upsideDown->getValue(), -1) << v;
	}

	// Unchanged limits report nothing.
	recorder.messages.clear();
	value->setMin(5);
	value->setMax(5);
	deliverDeferredChanges();
	EXPECT_TRUE(recorder.messages.empty());
}

TEST(IntValueTest, NormalisedValuesRoundHalvesAwayFromZero)
{
	Owned<IntValue> value(new IntValue(0, 3));
	value->setNormalized(0.5f);
	EXPECT_EQ(value->getValue(), 2);
	value->setNormalized(0.1f);
	EXPECT_EQ(value->getValue(), 0);
	value->setNormalized(7.f);
	EXPECT_EQ(value->getValue(), 3);
	EXPECT_EQ(value->getNormalized(), 1.f);

	Owned<IntValue> negative(new IntValue(-4, 0));
	negative->setNormalized(0.375f); // -4 + 1.5
	EXPECT_EQ(negative->getValue(), -2);
	EXPECT_FLOAT_EQ(negative->getNormalized(), 0.5f);
	deliverDeferredChanges();
}

TEST(IntValueTest, ResetToDefaultReturnsToTheStoredDefaultInsideEditBrackets)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	Owned<IntDefValue> value(new IntDefValue(0, 10, 6));
	EXPECT_EQ(value->getValue(), 0);
	value->setTarget(target.get(), 1, false);
	value->setEditBrackets(true);
	EXPECT_TRUE(value->resetToDefault());
	EXPECT_EQ(value->getValue(), 6);
	EXPECT_EQ(log, (Log{"update v=0 tag=1", "update v=6 tag=1", "update v=6 tag=1"}));

	float normalized = 0.f;
	EXPECT_TRUE(value->getDefaultNormalized(&normalized));
	EXPECT_FLOAT_EQ(normalized, 0.6f);
	value->setDefaultFloat(2.5f);
	int32 stored = 0;
	EXPECT_TRUE(value->getDefault(&stored));
	EXPECT_EQ(stored, 3);
	value->setDefaultFloat(-2.5f);
	float storedFloat = 0.f;
	EXPECT_TRUE(value->getDefaultFloat(&storedFloat));
	EXPECT_EQ(storedFloat, -3.f);
	EXPECT_EQ(value->getValue(), 6);

	Owned<IntDefValue> flat(new IntDefValue(2, 2, 2));
	EXPECT_FALSE(flat->getDefaultNormalized(&normalized));
	deliverDeferredChanges();
}

TEST(IntValueTest, CopiesKeepRangeValueAndDefault)
{
	Owned<IntDefValue> value(new IntDefValue(-5, 5, 2));
	value->setValue(-3);
	value->setWrapAround(true);
	value->setTag(8);
	Owned<IntDefValue> copy(value->clone());
	EXPECT_EQ(copy->getValue(), -3);
	EXPECT_EQ(copy->getMin(), -5);
	EXPECT_EQ(copy->getMax(), 5);
	EXPECT_TRUE(copy->isWrapAround());
	EXPECT_EQ(copy->getTag(), 8);
	int32 stored = 0;
	EXPECT_TRUE(copy->getDefault(&stored));
	EXPECT_EQ(stored, 2);
	deliverDeferredChanges();
}

TEST(IntValueTest, StoredFormsRoundTripThroughBothArchives)
{
	Owned<IntValue> value(new IntValue(-100, 100));
	value->setValue(-77);

	auto* stream = new FMemoryStream;
	{
		FNewArchive writer(stream, FArchive::kModeWrite);
		EXPECT_TRUE(writer.writeObject(value.get(), false));
		EXPECT_EQ(writer.checkError(), 0);
	}
	stream->rewind();
	{
		FNewArchive reader(stream, FArchive::kModeRead);
		CmObject* read = reader.readObject("CmObject");
		ASSERT_NE(read, nullptr);
		ASSERT_TRUE(read->isTypeOf("Binding::IntValue", false));
		// The binary form holds only the value; a new value's range 0..1 clamps it.
		EXPECT_EQ(static_cast<IntValue*>(read)->getValue(), 0);
		read->release();
	}
	stream->release();

	Owned<FAttributes> attributes(new FAttributes);
	EXPECT_TRUE(value->storeAttributes(*attributes.get()));
	Owned<IntValue> restored(new IntValue);
	EXPECT_TRUE(restored->restoreAttributes(*attributes.get()));
	EXPECT_EQ(restored->getMin(), -100);
	EXPECT_EQ(restored->getMax(), 100);
	EXPECT_EQ(restored->getValue(), -77);
	deliverDeferredChanges();
}

TEST(IntValueTest, TheClassFactoryMakesEachIntegerClass)
{
	ClassFactory* factory = ClassFactory::instance(true);
	for (const char8* name : {"UIntValue", "UIntDefValue"})
	{
		FUnknown* made = factory->createInstanceOf(name, "UValue");
		ASSERT_NE(made, nullptr) << name;
		FObject* object = FObject::objectFromUnknown(made);
		ASSERT_NE(object, nullptr);
		EXPECT_TRUE(object->isTypeOf("Binding::IntValue", true)) << name;
		made->release();
	}
	EXPECT_TRUE(MetaClass::isDerivedFrom(&IntDefValue::metaClassRecord, "UValue"));
	EXPECT_TRUE(MetaClass::isDerivedFrom(&IntDefValue::metaClassRecord, "CmObject"));
}

} // namespace
