#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

using namespace Morvellan;
using namespace ArchiveTest;

namespace {

Ref<FAttributes> makeSet()
{
	return Ref<FAttributes>(new FAttributes);
}

} // namespace

TEST(FAttributesTest, NeverUsedSetHasNoArrayAndFindsNothing)
{
	auto set = makeSet();
	EXPECT_EQ(set->getEntryArray(), nullptr);
	EXPECT_EQ(set->countAttributes(), 0);
	int64 value = 7;
	EXPECT_FALSE(set->getInt("a", value));
	EXPECT_EQ(value, 7);
	EXPECT_EQ(set->getString16("a"), nullptr);
	EXPECT_EQ(set->getObject("a"), nullptr);
	EXPECT_FALSE(set->remove("a"));
	EXPECT_EQ(set->getAttributeName(0), nullptr);
}

TEST(FAttributesTest, EntriesKeepInsertionOrderAndRepeatedNamesAnswerTheFirst)
{
	auto set = makeSet();
	set->setInt("zeta", 1);
	set->setInt("alpha", 2);
	set->setInt("", 3); // the empty name is a name
	set->appendEntry("zeta")->setInt(10);
	ASSERT_EQ(set->countAttributes(), 4);
	EXPECT_STREQ(set->getAttributeName(0), "zeta");
	EXPECT_STREQ(set->getAttributeName(1), "alpha");
	EXPECT_STREQ(set->getAttributeName(2), "");
	EXPECT_EQ(set->getIntValue(""), 3);

	EXPECT_EQ(set->getIntValue("zeta"), 1);
	set->setInt("zeta", 5); // replaces the first only
	EXPECT_EQ(set->getIntValue("zeta"), 5);
	EXPECT_EQ(set->countAttributes(), 4);
	EXPECT_TRUE(set->remove("zeta"));
	EXPECT_EQ(set->getIntValue("zeta"), 10);
	EXPECT_EQ(set->getIntValue("Zeta"), 0); // case matters
}

TEST(FAttributesTest, NumberGettersConvertAcrossKinds)
{
	auto set = makeSet();
	set->setFloat("pos", 3.9);
	set->setFloat("neg", -3.9);
	set->setString8("digits", "x12");
	set->setString8("letters", "abc");
	set->setString8("comma", "1,5");
	set->setObject("object", new TestPoint(1), FAttributes::kAdopt);

	struct Case
	{
		const char8* name;
		bool found;
		int64 expected;
	};
	for (const Case& c : {Case{"pos", true, 3}, Case{"neg", true, -3}, Case{"digits", true, 12},
	                      Case{"letters", false, 99}, Case{"object", false, 99}, Case{"none", false, 99}})
	{
		int64 value = 99;
		EXPECT_EQ(set->getInt(c.name, value), c.found) << c.name;
		EXPECT_EQ(value, c.expected) << c.name;
	}
	double number = 0;
	EXPECT_TRUE(set->getFloat("comma", number));
	EXPECT_DOUBLE_EQ(number, 1.5);

	set->setInt("wide", 0x1234567890);
	int16 narrow = 0;
	EXPECT_TRUE(set->getInt16("wide", narrow));
	EXPECT_EQ(narrow, static_cast<int16>(0x7890));
	bool flag = true;
	EXPECT_TRUE(set->getBool("neg", flag));
	EXPECT_FALSE(flag);
}

TEST(FAttributesTest, SettersReplaceWhateverKindTheEntryHeld)
{
	auto set = makeSet();
	set->setString8("v", "text");
	set->setInt("v", 4);
	EXPECT_EQ(set->getString8("v"), nullptr);
	EXPECT_EQ(set->getIntValue("v"), 4);

	EXPECT_FALSE(set->setString8("v", nullptr));
	EXPECT_FALSE(set->hasAttribute("v"));

	set->setInt("o", 1);
	FVariant nullObject(static_cast<FUnknown*>(nullptr));
	EXPECT_NE(set->set("o", nullObject), resultOk);
	EXPECT_FALSE(set->hasAttribute("o"));

	EXPECT_TRUE(set->setObject("kept", nullptr, FAttributes::kAdopt));
	EXPECT_FALSE(set->hasAttribute("kept"));
}

TEST(FAttributesTest, StoreAndRestoreShareOneEntryArray)
{
	auto source = makeSet();
	auto target = makeSet();
	ASSERT_TRUE(source->storeAttributes(*target));
	EXPECT_EQ(source->getEntryArray(), target->getEntryArray());
	target->setInt("seen", 1);
	EXPECT_EQ(source->getIntValue("seen"), 1);

	auto restored = makeSet();
	restored->setInt("own", 1);
	ASSERT_TRUE(restored->restoreAttributes(*source));
	EXPECT_FALSE(restored->hasAttribute("own"));
	restored->setInt("back", 2);
	EXPECT_EQ(target->getIntValue("back"), 2);

	// The array outlives the set that made it.
	source.reset();
	EXPECT_EQ(target->getIntValue("back"), 2);
}

TEST(FAttributesTest, ListReadersCycleAndRefuseMixedModes)
{
	auto set = makeSet();
	set->addInt("ints", 1);
	set->addInt("ints", 2);
	int64 value = 0;
	EXPECT_TRUE(set->getNextInt("ints", value));
	EXPECT_EQ(value, 1);
	EXPECT_TRUE(set->getNextInt("ints", value));
	EXPECT_EQ(value, 2);
	EXPECT_FALSE(set->getNextInt("ints", value));
	EXPECT_TRUE(set->getNextInt("ints", value));
	EXPECT_EQ(value, 1);
	double number = 0;
	EXPECT_FALSE(set->getNextFloat("ints", number)); // another list kind changes nothing
	EXPECT_EQ(set->getQueueItemCount("ints"), 2);

	EXPECT_TRUE(set->addString("texts", u"owned", true));
	EXPECT_FALSE(set->addString("texts", u"borrowed", false));
	EXPECT_TRUE(set->addString8("texts", "plain"));
	String text;
	EXPECT_TRUE(set->getNextString("texts", text));
	EXPECT_TRUE(set->getNextString("texts", text));
	EXPECT_STREQ(text.narrowText(), "plain");

	auto* borrowedObject = new TestPoint(3);
	EXPECT_TRUE(set->addObject("objects", borrowedObject, false));
	auto* ownedObject = new TestPoint(4);
	EXPECT_FALSE(set->addObject("objects", ownedObject, true)); // the list borrows
	ownedObject->release();
	CmObject* got = set->getNextObject("objects", "TestPoint");
	EXPECT_EQ(got, borrowedObject);
	got->release();
	set.reset(); // a borrowing list releases nothing
	borrowedObject->release();
}

TEST(FAttributesTest, CloneIsDeepAndLeavesOutNeverCopiedEntries)
{
	auto set = makeSet();
	auto* nested = new FAttributes;
	nested->setInt("inner", 1);
	set->setObject("nested", nested, FAttributes::kAdopt);
	set->addInt("list", 1);
	set->addInt("list", 2);
	set->addInt("list", 3);
	int64 skip = 0;
	set->getNextInt("list", skip);
	set->getNextInt("list", skip);
	set->getEntryArray()->add(new FStringIDAttribute("private", FAttributeValue::kCreateNotCopied));

	Ref<FAttributes> copy(set->clone());
	EXPECT_FALSE(copy->hasAttribute("private"));
	copy->getAttributes("nested")->setInt("inner", 2);
	EXPECT_EQ(nested->getIntValue("inner"), 1);
	int64 value = 0;
	EXPECT_TRUE(copy->getNextInt("list", value));
	EXPECT_EQ(value, 3); // the read position came along
}

TEST(FAttributesTest, BinaryBlocksCopyOrBorrowAndGiveOnlyWhatTheyHold)
{
	auto set = makeSet();
	uint8 bytes[4] = {1, 2, 3, 4};
	set->setBinaryData("copied", bytes, 4, true);
	set->setBinaryData("borrowed", bytes, 4, false);
	bytes[0] = 9;
	EXPECT_EQ(static_cast<const uint8*>(set->getBinaryDataPointer("copied"))[0], 1);
	EXPECT_EQ(static_cast<const uint8*>(set->getBinaryDataPointer("borrowed"))[0], 9);
	EXPECT_EQ(set->getBinaryDataSize("copied"), 4);

	uint8 out[8] = {};
	EXPECT_EQ(set->getBinaryData("copied", out, 5), resultFalse);
	EXPECT_EQ(out[0], 0);
	EXPECT_EQ(set->getBinaryData("copied", out, 2), resultOk);
	EXPECT_EQ(out[1], 2);
	EXPECT_EQ(out[2], 0);
}

TEST(FAttributesTest, ComponentsGetANewSetForEitherInterfaceAndUseItThroughVariants)
{
	for (const FUID& id : {FUID(IAttributes::iid), FUID(IAttributes2::iid)})
	{
		FUnknown* made = ClassFactory::instance()->createInstance(id);
		ASSERT_NE(made, nullptr);
		auto* attributes = static_cast<IAttributes2*>(made);
		EXPECT_EQ(attributes->set("n", FVariant(int64(5))), resultOk);
		EXPECT_EQ(attributes->set("t", FVariant(u"wide")), resultOk);
		EXPECT_EQ(attributes->queue("q", FVariant(2.5)), resultOk);
		EXPECT_EQ(attributes->countAttributes(), 3);
		FVariant value;
		EXPECT_EQ(attributes->get("n", value), resultOk);
		EXPECT_EQ(value.getInt(), 5);
		EXPECT_EQ(attributes->get("t", value), resultOk);
		EXPECT_EQ(std::u16string(value.getString16()), u"wide");
		EXPECT_EQ(attributes->unqueue("q", value), resultOk);
		EXPECT_DOUBLE_EQ(value.getFloat(), 2.5);
		EXPECT_EQ(attributes->unqueue("q", value), resultFalse);
		made->release();
	}
	// Archives name the class "Attributes"; both names make one.
	FUnknown* byAlias = ClassFactory::instance()->createInstance("Attributes");
	ASSERT_NE(byAlias, nullptr);
	EXPECT_TRUE(FObject::objectFromUnknown(byAlias)->isTypeOf("FAttributes", false));
	byAlias->release();
}

// A const variant is left as it is: the set and the lists take references of their own for owned objects.
TEST(FAttributesTest, VariantObjectsAreKeptWhenOwnedWithoutChangingTheVariantAndUnqueuedStringsAreCopied)
{
	auto set = makeSet();
	auto references = [](CmObject* object) {
		object->addRef();
		return object->release();
	};
	auto* point = new TestPoint(1);
	auto* nested = new FAttributes;
	{
		FVariant owning(static_cast<FUnknown*>(static_cast<FObject*>(point)));
		owning.setOwner(true);
		const FVariant& owned = owning;
		EXPECT_EQ(set->set("p", owned), resultOk);
		EXPECT_EQ(set->queue("points", owned), resultOk);
		EXPECT_TRUE(owned.isOwner());
		EXPECT_EQ(references(point), 3u);

		const FVariant borrowed(static_cast<FUnknown*>(static_cast<FObject*>(nested)));
		EXPECT_EQ(set->queue("sets", borrowed), resultOk);
		EXPECT_FALSE(borrowed.isOwner());
		EXPECT_EQ(references(nested), 2u);
	}
	EXPECT_EQ(references(point), 2u) << "the variant gave back its own reference";
	CmObject* got = set->getObject("p", "TestPoint");
	EXPECT_EQ(got, point);
	got->release();
	nested->release();

	set->addObject("strings", new CmString("hello", -1), true);
	FVariant value;
	EXPECT_EQ(set->unqueue("strings", value), resultOk);
	EXPECT_TRUE(value.isOwner());
	EXPECT_STREQ(value.getString8(), "hello");
}

TEST(FAttributeListsTest, ClonesOwnTheirTextsShareBorrowedBytesAndKeepThePosition)
{
	const char16* borrowed = u"kept";
	Ref<FStringList> texts(new FStringList);
	texts->append(borrowed, false, false);
	Ref<FStringList> textCopy(texts->clone());
	EXPECT_TRUE(textCopy->ownsTexts);
	EXPECT_NE(textCopy->at(0), borrowed);
	EXPECT_EQ(std::u16string(textCopy->at(0)), u"kept");

	uint8 bytes[2] = {1, 2};
	Ref<FAttrBuffer> block(new FAttrBuffer(bytes, 2));
	Ref<FAttrBuffer> blockCopy(block->clone());
	bytes[1] = 7;
	EXPECT_EQ(static_cast<uint8*>(blockCopy->data)[1], 7);
	EXPECT_FALSE(block->isTypeOf("FAttrList", true));
}

TEST(FAttributesTest, DetachingGivesOneInstanceAndReferencesForTheSameObject)
{
	auto set = makeSet();
	auto* point = new TestPoint(8);
	set->setObject("first", point, FAttributes::kNotOwned);
	set->setObject("second", point, FAttributes::kNotOwned);
	ASSERT_TRUE(set->detachObjects());
	CmObject* first = FAttributes::objectOf(set->findEntry("first"));
	CmObject* second = FAttributes::objectOf(set->findEntry("second"));
	ASSERT_TRUE(first->isTypeOf("FXmlInstance", false));
	ASSERT_TRUE(second->isTypeOf("FXmlReference", false));
	EXPECT_EQ(static_cast<FXmlObject*>(first)->getId(), reinterpret_cast<uintptr_t>(point));
	EXPECT_EQ(static_cast<FXmlReference*>(second)->getTarget(), first);
	point->release();

	// The records make a new object of their own.
	CmObject* made = set->getObject("second", "TestPoint");
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(static_cast<TestPoint*>(made)->x, 8);
	made->release();

	auto refusing = makeSet();
	auto* unstorable = new Unstorable;
	refusing->setObject("u", unstorable, FAttributes::kAdopt);
	EXPECT_FALSE(refusing->detachObjects());
}

TEST(FAttributesTest, PathsLeadThroughNestedSetsAndSubLists)
{
	auto set = makeSet();
	auto* settings = new FAttributes;
	auto* window = new FAttributes;
	window->setInt("width", 640);
	settings->setObject("Window", window, FAttributes::kAdopt);
	set->setObject("Settings", settings, FAttributes::kAdopt);
	auto* track = new FAttributes;
	track->setString8("name", "Bass");
	set->addAttributes("Tracks", new FAttributes);
	set->addAttributes("Tracks", track);

	EXPECT_EQ(set->findAttributesByPath("Settings|Window"), window);
	EXPECT_EQ(set->findAttributesByPath("Settings|Door"), nullptr);
	FVariant value;
	EXPECT_TRUE(set->getValueByPath("Settings|Window|width", value));
	EXPECT_EQ(value.getInt(), 640);
	EXPECT_TRUE(set->getValueByPath("Tracks|name", value));
	EXPECT_STREQ(value.getString8(), "Bass");
	EXPECT_FALSE(set->getValueByPath("Settings|Window", value));
}
