// The bound values built on the base value: yes/no words, fractions, floats, dates and seconds, texts,
// string lists and recent lists, and the proxy and alias that stand in for another value.
#include "foundation/archive/FAttributes.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/text/String.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/values/DateValue.h"
#include "foundation/values/FloatValue.h"
#include "foundation/values/RationalValue.h"
#include "foundation/values/StringListValue.h"
#include "foundation/values/StringValue.h"
#include "foundation/values/ValueProxy.h"
#include "foundation/values/YesNoValue.h"
#include "foundation/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Morvellan;
using namespace Morvellan::Binding;
using namespace ValueTest;
using Log = std::vector<std::string>;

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

std::string textOf(Value& value)
{
	FString text;
	value.getValueText(text);
	return FString(text).narrowText();
}

std::vector<std::string> entriesOf(StringListValue& list)
{
	std::vector<std::string> texts;
	for (int32 i = 0; i < list.getCount(); ++i)
		texts.push_back(FString(list.getStringAt(i)).narrowText());
	return texts;
}

int32 updatesIn(const Log& log)
{
	int32 count = 0;
	for (const std::string& line : log)
		count += line.rfind("update", 0) == 0 ? 1 : 0;
	return count;
}

TEST(YesNoValueTest, ShowsAndReadsTheTranslatedWords)
{
	Owned<YesNoValue> value(new YesNoValue);
	EXPECT_EQ(textOf(*value.get()), "No");
	value->setValueFromText(u"Yes");
	EXPECT_EQ(value->getValue(), 1);
	EXPECT_EQ(textOf(*value.get()), "Yes");
	value->setValueFromText(u"No");
	EXPECT_EQ(value->getValue(), 0);
	Owned<Value> copy(value->clone());
	EXPECT_STREQ(copy->className(), "Binding::Value");
	deliverDeferredChanges();
}

TEST(RationalValueTest, PacksPartsAndParsesFractionTexts)
{
	Owned<RationalValue> value(new RationalValue);
	value->setRational(7, 8);
	EXPECT_EQ(value->getValue(), 458760);
	value->setValue(458760);
	EXPECT_EQ(value->getNumerator(), 7);
	value->setValue(RationalValue::pack(7, 40000));
	EXPECT_EQ(value->getDenominator(), 7232);
	value->setRational(0, 0);
	EXPECT_EQ(value->getValue(), RationalValue::pack(1, 1));
	struct Case
	{
		const char16* text;
		int32 options;
		const char* shown;
	};
	for (const Case& c : {Case{u"6/8", 0, "6/8"}, Case{u"C", 0, "4/4"}, Case{u"-3/4", 0, "-3/4"},
	                      Case{u"-3/4", RationalValue::kPositiveOnly, "1/4"}, Case{u"x", 0, "1/1"}})
	{
		value->setOptions(c.options);
		value->setValueFromText(c.text);
		EXPECT_EQ(textOf(*value.get()), c.shown);
	}
	value->setOptions(0);

	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	value->setRational(4, 4);
	value->setTarget(target.get(), 0, false);
	value->increment();
	EXPECT_EQ(textOf(*value.get()), "5/4");
	value->setRational(4, 4);
	log.clear();
	value->offsetValue(-3);
	EXPECT_EQ(textOf(*value.get()), "1/4");
	EXPECT_EQ(updatesIn(log), 3);
	value->setTarget(nullptr, 0, false);
	deliverDeferredChanges();
}

TEST(FloatValueTest, StepsPrecisionAndTexts)
{
	Owned<FloatValue> value(new FloatValue(0.f, 1.f));
	EXPECT_FLOAT_EQ(value->getStep(), 0.0001f);
	value->setFloat(1.f);
	value->increment();
	EXPECT_EQ(value->getFloat(), 1.f);
	value->setValueFromText(u"0,25");
	EXPECT_FLOAT_EQ(value->getFloat(), 0.25f);
	value->setFloat(0.5f);
	value->setValueFromText(u"0.1+");
	EXPECT_FLOAT_EQ(value->getFloat(), 0.6f);

	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	value->setTarget(target.get(), 0, false);
	for (const char16* text : {u"abc", u"inf", u"nan", u"1e999"})
		value->setValueFromText(text);
	EXPECT_TRUE(log.empty());
	EXPECT_FLOAT_EQ(value->getFloat(), 0.6f);
	value->setTarget(nullptr, 0, false);

	Owned<FloatValue> wide(new FloatValue(-5.f, 5.f));
	wide->setFloat(2.9f);
	EXPECT_EQ(wide->getValue(), 2);
	wide->setFloat(-2.9f);
	EXPECT_EQ(wide->getValue(), -2);
	struct Shown
	{
		int32 precision;
		float value;
		const char* text;
	};
	for (const Shown& s : {Shown{-1, 2.5f, "2.5"}, Shown{-1, 3.f, "3."}, Shown{2, -0.001f, "0.00"}, Shown{4, 0.25f, "0.2500"}})
	{
		wide->setPrecision(s.precision);
		wide->setFloat(s.value);
		EXPECT_EQ(textOf(*wide.get()), s.text);
	}

	Owned<RationalValue> threeHalves(new RationalValue(3, 2));
	wide->setValueFrom(threeHalves.get());
	EXPECT_EQ(wide->getFloat(), 1.f);
	deliverDeferredChanges();
}

TEST(FloatValueTest, WrappingKeepsWholeNumbersOnTheIntegerRuleAndWrapsOthersByThePeriod)
{
	Owned<FloatValue> unit(new FloatValue(0.f, 1.f));
	unit->setWrapAround(true);
	EXPECT_FLOAT_EQ(unit->constrainFloat(1.1f), 0.1f);
	EXPECT_FLOAT_EQ(unit->constrainFloat(-0.25f), 0.75f);
	EXPECT_FLOAT_EQ(unit->constrainFloat(0.5f), 0.5f);
	Owned<FloatValue> steps(new FloatValue(0.f, 10.f));
	steps->setWrapAround(true);
	EXPECT_EQ(steps->constrainFloat(11.f), 0.f);
	EXPECT_EQ(steps->constrainFloat(-1.f), 10.f);
	EXPECT_FLOAT_EQ(steps->constrainFloat(10.5f), 0.5f);
	deliverDeferredChanges();
}

TEST(FloatValueTest, ShortBinaryReadAppliesNothing)
{
	Owned<FloatValue> value(new FloatValue(0.f, 1.f));
	value->setFloat(0.75f);
	FMemoryStream stream;
	stream.write("\x01\x02", 2, nullptr);
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	EXPECT_FALSE(value->readBinary(reader));
	EXPECT_EQ(value->getFloat(), 0.75f);

	FMemoryStream full;
	{
		FNewArchive writer(&full, FArchive::kModeWrite);
		EXPECT_TRUE(value->writeBinary(writer));
	}
	full.rewind();
	Owned<FloatValue> back(new FloatValue(0.f, 1.f));
	FNewArchive again(&full, FArchive::kModeRead);
	EXPECT_TRUE(back->readBinary(again));
	EXPECT_EQ(back->getFloat(), 0.75f);
	deliverDeferredChanges();
}

class Decibels : public IValueTransformer
{
public:
	tresult queryInterface(const TUID, void**) override { return resultNoInterface; }
	uint32 addRef() override { return ++count; }
	uint32 release() override { return --count; }
	float toNormalized(float plain) override { return (plain + 60.f) / 66.f; }
	float toPlain(float normalized) override { return normalized * 66.f - 60.f; }
	uint32 count = 1;
};

TEST(FloatValueTest, TransformerGivesTheRangeAndItsSetNormalizedTellsNoTarget)
{
	Decibels curve;
	{
		Owned<FloatTransformValue> value(new FloatTransformValue(&curve));
		EXPECT_EQ(curve.count, 2u);
		EXPECT_EQ(value->getMinFloat(), -60.f);
		EXPECT_EQ(value->getMaxFloat(), 6.f);
		Log log;
		Owned<RecordingTarget> target(new RecordingTarget(log));
		value->setTarget(target.get(), 0, false);
		value->setNormalized(1.f);
		EXPECT_EQ(value->getFloat(), 6.f);
		EXPECT_TRUE(log.empty());
		value->setTarget(nullptr, 0, false);
		deliverDeferredChanges();
	}
	EXPECT_EQ(curve.count, 1u);
}

TEST(DateValueTest, StartsTodayClampsOldDatesAndReadsTimes)
{
	Owned<DateValue> date(new DateValue(0));
	CmDate today;
	today.setToday();
	EXPECT_EQ(date->getValue(), today.getJulian());
	date->increment();
	EXPECT_EQ(date->getValue(), today.getJulian() + 1);
	date->setDate(CmDate(1, 1, 1500));
	EXPECT_EQ(date->getValue(), DateValue::kFirstDay);
	const int32 before = date->getValue();
	date->setValueFromText(u"no date here");
	EXPECT_EQ(date->getValue(), before);

	Owned<SecondsValue> seconds(new SecondsValue);
	CmTime time(1, 2, 3);
	FString shown;
	ASSERT_TRUE(time.toString(shown, 1));
	FString wide(shown);
	wide.convertToWide();
	seconds->setValueFromText(wide.wideText());
	EXPECT_EQ(seconds->getValue(), 3723);
	seconds->setValueFromText(u"nonsense");
	EXPECT_EQ(seconds->getValue(), 3723);
	deliverDeferredChanges();
}

TEST(StringValueTest, SameTextReportsNothingButTextInputStillTellsTheTarget)
{
	Owned<StringValue> value(new StringValue(u"Take"));
	EXPECT_EQ(value->getValue(), 1);
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	value->setTarget(target.get(), 0, false);
	ChangeRecorder recorder(value.get());
	deliverDeferredChanges();
	value->setString(u"Take");
	deliverDeferredChanges();
	EXPECT_TRUE(recorder.messages.empty());
	value->setValueFromText(u"Take");
	EXPECT_EQ(updatesIn(log), 1);
	value->setString(u"take");
	deliverDeferredChanges();
	EXPECT_EQ(recorder.messages.size(), 1u);
	value->setString(u"");
	EXPECT_EQ(value->getValue(), 0);
	Owned<IntValue> number(new IntValue(0, 5));
	value->setValueFrom(number.get());
	EXPECT_EQ(textOf(*value.get()), "");
	recorder.stopFollowing();
	value->setTarget(nullptr, 0, false);
	deliverDeferredChanges();
}

TEST(StringListValueTest, RangeFollowsTheListAndSelectionStaysOnItsEntry)
{
	Owned<StringListValue> list(new StringListValue);
	EXPECT_EQ(list->getValue(), -1);
	list->addString(u"A");
	EXPECT_EQ(list->getValue(), 0);
	list->addString(u"C");
	list->addStringSorted(u"B");
	EXPECT_EQ(entriesOf(*list.get()), (std::vector<std::string>{"A", "B", "C"}));
	EXPECT_TRUE(list->setStringAt(1, u"B"));
	EXPECT_FALSE(list->setStringAt(3, u"D"));
	list->setValue(2);
	list->prependString(u"Z");
	EXPECT_EQ(list->getValue(), 3);
	EXPECT_EQ(textOf(*list.get()), "C");
	list->setValueFromText(u"A");
	EXPECT_EQ(list->getValue(), 1);
	list->removeAllStrings();
	EXPECT_EQ(list->getValue(), -1);

	// A list with nothing selected keeps its new first entry selected.
	Owned<StringListValue> empty(new StringListValue);
	empty->prependString(u"only");
	EXPECT_EQ(empty->getValue(), 0);
	EXPECT_EQ(textOf(*empty.get()), "only");
	deliverDeferredChanges();
}

TEST(StringListValueTest, RecentListPutsTheNewestFirstOnce)
{
	Owned<RecentStringListValue> recent(new RecentStringListValue);
	recent->setMaxRecent(3);
	for (const char16* text : {u"A", u"B", u"C"})
		recent->addString(text);
	EXPECT_EQ(entriesOf(*recent.get()), (std::vector<std::string>{"C", "B", "A"}));
	recent->addString(u"B");
	EXPECT_EQ(entriesOf(*recent.get()), (std::vector<std::string>{"B", "C", "A"}));
	recent->addString(u"D");
	EXPECT_EQ(entriesOf(*recent.get()), (std::vector<std::string>{"D", "B", "C"}));
	recent->setMaxRecent(2);
	EXPECT_EQ(entriesOf(*recent.get()), (std::vector<std::string>{"D", "B"}));
	deliverDeferredChanges();
}

TEST(StringListValueTest, BinaryFormAppendsAndCapsItsCountByTheBytesLeft)
{
	const char16* texts[] = {u"one", u"two", nullptr};
	Owned<StringListValue> list(new StringListValue(texts));
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		EXPECT_TRUE(list->writeBinary(writer));
	}
	stream.rewind();
	const char16* first[] = {u"zero", nullptr};
	Owned<StringListValue> back(new StringListValue(first));
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		EXPECT_TRUE(back->readBinary(reader));
	}
	EXPECT_EQ(entriesOf(*back.get()), (std::vector<std::string>{"zero", "one", "two"}));

	// A count of two billion over a few bytes reads only what is there.
	FMemoryStream damaged;
	damaged.write("\xFF\xFF\xFF\x7F\x01\x00", 6, nullptr);
	damaged.rewind();
	Owned<StringListValue> victim(new StringListValue);
	FNewArchive reader(&damaged, FArchive::kModeRead);
	victim->readBinary(reader);
	EXPECT_LE(victim->getCount(), 1);
	deliverDeferredChanges();
}

TEST(ValueProxyTest, TakesTheInnerTargetAndDropsAValueThatDies)
{
	Log log;
	Owned<RecordingTarget> target(new RecordingTarget(log));
	auto* inner = new IntValue(0, 10);
	inner->setTarget(target.get(), 7, false);
	inner->setEnabled(true);
	Owned<ValueProxy> proxy(new ValueProxy(inner));
	EXPECT_EQ(proxy->getTarget(), target.get());
	EXPECT_EQ(proxy->getTag(), 7);
	EXPECT_EQ(proxy->getMax(), 10);
	EXPECT_TRUE(proxy->isEnabled());
	proxy->setValueNotify(3);
	EXPECT_EQ(inner->getValue(), 3);
	EXPECT_EQ(updatesIn(log), 1);

	// The value dies under the proxy: its destructor reports it going away.
	proxy->update(inner, Value::kDestroyed);
	EXPECT_EQ(proxy->getValueObject(), nullptr);
	EXPECT_EQ(proxy->getMin(), 0);
	EXPECT_EQ(proxy->getMax(), 1);
	EXPECT_FALSE(proxy->isEnabled());
	EXPECT_TRUE(proxy->isStepWholeUnits());
	inner->setTarget(nullptr, 0, false);
	inner->release(); // the proxy's reference, dropped without release when the value died
	inner->release();
	deliverDeferredChanges();
}

TEST(ValueProxyTest, ExchangingTheInnerValueMovesTargetAndTagAndLeavesTheOldValuesOwn)
{
	Log log;
	Owned<RecordingTarget> first(new RecordingTarget(log));
	Owned<RecordingTarget> second(new RecordingTarget(log));
	Owned<IntValue> a(new IntValue(0, 5));
	Owned<IntValue> b(new IntValue(0, 5));
	a->setTarget(first.get(), 1, false);
	b->setTarget(second.get(), 2, false);
	Owned<ValueProxy> proxy(new ValueProxy(a.get()));
	ChangeRecorder follower(proxy.get());
	deliverDeferredChanges();
	follower.messages.clear();
	proxy->setValueObject(b.get());
	EXPECT_EQ(proxy->getTarget(), second.get());
	EXPECT_EQ(proxy->getTag(), 2);
	EXPECT_EQ(a->getTarget(), first.get());
	deliverDeferredChanges();
	EXPECT_EQ(follower.messages, std::vector<int32>{Value::kChanged});
	follower.stopFollowing();
	proxy->setValueObject(nullptr);
	EXPECT_EQ(proxy->getTarget(), nullptr);
	a->setTarget(nullptr, 0, false);
	b->setTarget(nullptr, 0, false);
	deliverDeferredChanges();
}

TEST(ValueProxyTest, RefusesAChainLeadingBackToItself)
{
	Owned<ValueProxy> first(new ValueProxy);
	Owned<ValueProxy> second(new ValueProxy(first.get()));
	first->setValueObject(second.get());
	EXPECT_EQ(first->getValueObject(), nullptr);
	first->setValueObject(first.get());
	EXPECT_EQ(first->getValueObject(), nullptr);
	EXPECT_EQ(first->getValue(), 0);
	Owned<IntValue> leaf(new IntValue(0, 4));
	first->setValueObject(leaf.get());
	EXPECT_EQ(second->getInnermostValue(), leaf.get());
	first->setValueObject(nullptr);
	second->setValueObject(nullptr);
	deliverDeferredChanges();
}

TEST(ValueProxyTest, AliasKeepsItsOwnTargetAndTag)
{
	Log log;
	Owned<RecordingTarget> own(new RecordingTarget(log));
	Owned<RecordingTarget> other(new RecordingTarget(log));
	Owned<IntValue> a(new IntValue(0, 5));
	Owned<IntValue> b(new IntValue(0, 5));
	a->setTarget(other.get(), 1, false);
	Owned<AliasValue> alias(new AliasValue(a.get()));
	alias->setTarget(own.get(), 9, false);
	alias->setValueObject(b.get());
	EXPECT_EQ(alias->getTarget(), own.get());
	EXPECT_EQ(alias->getTag(), 9);
	alias->setValue(4);
	EXPECT_EQ(b->getValue(), 4);
	alias->setValueObject(nullptr);
	a->setTarget(nullptr, 0, false);
	alias->setTarget(nullptr, 0, false);
	deliverDeferredChanges();
}

} // namespace

#include "foundation/stream/ProgressHook.h"
#include "foundation/values/ProgressIntValue.h"

#include <thread>

namespace {

int32 callbackCalls = 0;
int32 countCall()
{
	return ++callbackCalls;
}

TEST(ProgressHookTest, WritesIntoItsValuesAndDoesNothingWithoutThem)
{
	auto* hook = new ProgressHook;
	EXPECT_EQ(hook->getProgress(), 0);
	hook->setProgress(5);
	hook->advance(2);
	EXPECT_EQ(hook->getProgress(), 0);
	EXPECT_FALSE(hook->isCancelFlagSet());
	hook->requestCancel();
	bool cancel = false;
	hook->setCancelFlag(&cancel);
	hook->requestCancel();
	EXPECT_TRUE(hook->isCancelFlagSet());
	EXPECT_FALSE(hook->isCanceled());
	hook->setCanceled(1);
	EXPECT_TRUE(hook->isCanceled());

	Owned<ProgressIntValue> position(new ProgressIntValue);
	Owned<StringValue> status(new StringValue);
	hook->setProgressValue(position.get());
	hook->setTextValue(status.get());
	EXPECT_EQ(hook->setMax64(5000000000LL), 10);
	EXPECT_EQ(position->getMax(), 500000000);
	EXPECT_EQ(hook->setMax64(100), 1);
	hook->setProgress(40);
	hook->advance(2);
	EXPECT_EQ(hook->getProgress(), 42);
	hook->setText(u"Reading");
	EXPECT_EQ(textOf(*status.get()), "Reading");
	hook->begin();
	EXPECT_TRUE(hook->isActive());
	hook->end();
	hook->release();
	deliverDeferredChanges();
}

TEST(ProgressHookTest, ProgressValueCallsTheCallbackOnTheMainThreadOnly)
{
	setProgressCallback(&countCall);
	callbackCalls = 0;
	Owned<ProgressIntValue> value(new ProgressIntValue);
	value->setValue(1);
	value->setValue(1);
	EXPECT_EQ(callbackCalls, 2);
	std::thread worker([&] { value->setValue(0); });
	worker.join();
	EXPECT_EQ(callbackCalls, 2);
	setProgressCallback(nullptr);
	EXPECT_EQ(callProgressCallback(), 0);
	deliverDeferredChanges();
}

} // namespace

#include "foundation/base/objects/CmVariant.h"

namespace {

TEST(CmVariantValueTest, AppliesEachKindToABoundValue)
{
	Owned<FloatValue> level(new FloatValue(0.f, 10.f));
	Owned<IntValue> count(new IntValue(0, 10));
	CmVariant v;
	v.setFloat(2.5);
	v.applyToValue(level.get());
	EXPECT_EQ(level->getFloat(), 2.5f);
	v.applyToValue(count.get());
	EXPECT_EQ(count->getValue(), 2);
	v.setInt(7);
	v.applyToValue(count.get());
	EXPECT_EQ(count->getValue(), 7);
	v.setString8("3+", true);
	v.applyToValue(count.get());
	EXPECT_EQ(count->getValue(), 10);
	v.setString16(u"1,5", true);
	v.applyToValue(level.get());
	EXPECT_EQ(level->getFloat(), 1.5f);
	deliverDeferredChanges();
}

} // namespace
