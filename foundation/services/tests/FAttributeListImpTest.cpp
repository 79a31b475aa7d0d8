// The attribute-list interfaces: values in and out, binary blocks, objects stored bare or wrapped,
// copying to another list, views of another object's list, and creation by interface id.
#include "foundation/services/FAttributeListImp.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/text/CmString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvellan;

namespace {

// A component that is not a CmObject, counting its references.
class Component : public FUnknown
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, FUnknown::iid.toTUID()))
		{
			addRef();
			*obj = this;
			return resultOk;
		}
		return resultNoInterface;
	}
	uint32 addRef() override { return ++count; }
	uint32 release() override { return --count; }
	uint32 count = 1;
};

} // namespace

TEST(FAttributeListImpTest, ValuesTextsAndAbsentKeys)
{
	auto* list = new FAttributeListImp;
	EXPECT_TRUE(list->isEmpty());
	EXPECT_FALSE(list->removeAttribute("none"));
	EXPECT_EQ(list->getInt("none"), 0);
	EXPECT_EQ(list->getString("none"), nullptr);
	list->setInt("count", 3);
	list->setFloat("gain", 0.5);
	char16 name[] = u"Take";
	list->setString("name", name);
	name[0] = u'M';
	EXPECT_EQ(std::u16string(list->getString("name")), u"Take");
	int64 count = 0;
	EXPECT_TRUE(list->getInt("count", &count));
	EXPECT_EQ(count, 3);
	double gain = 0;
	EXPECT_TRUE(list->getFloat("gain", &gain));
	EXPECT_EQ(gain, 0.5);
	EXPECT_TRUE(list->hasAttribute("gain"));
	EXPECT_TRUE(list->removeAttribute("gain"));
	EXPECT_FALSE(list->hasAttribute("gain"));
	EXPECT_FALSE(list->isEmpty());
	list->release();
}

TEST(FAttributeListImpTest, BinaryBlocksAreCopiedAndCheckedForSize)
{
	auto* list = new FAttributeListImp;
	const char bytes[] = "abcd";
	EXPECT_FALSE(list->setBinary("b", bytes, 0));
	EXPECT_FALSE(list->setBinary("b", nullptr, 4));
	EXPECT_TRUE(list->setBinary("b", bytes, 4));
	const void* data = nullptr;
	int32 size = 0;
	ASSERT_TRUE(list->getBinary("b", &data, &size));
	EXPECT_EQ(size, 4);
	EXPECT_EQ(std::memcmp(data, "abcd", 4), 0);
	EXPECT_NE(list->getBinaryData("b", 4), nullptr);
	EXPECT_EQ(list->getBinaryData("b", 5), nullptr);
	list->setInt("n", 1);
	EXPECT_FALSE(list->getBinary("n", &data, &size));
	list->release();
}

TEST(FAttributeListImpTest, CopyToSetsValuesAndCountsEveryEntry)
{
	auto* source = new FAttributeListImp;
	auto* target = new FAttributeListImp;
	CmString object("x", -1);
	source->setInt("a", 1);
	source->setObject("b", static_cast<FObject*>(&object));
	source->setString("c", u"text");
	EXPECT_EQ(source->copyTo(target), 3);
	EXPECT_EQ(target->getInt("a"), 1);
	EXPECT_EQ(std::u16string(target->getString("c")), u"text");
	EXPECT_FALSE(target->hasAttribute("b"));
	EXPECT_EQ(source->getObject("b"), &object);
	source->release();
	target->release();
}

TEST(FAttributeListImpTest, ForeignComponentsAreWrappedAndNullRemoves)
{
	auto* list = new FAttributeListImp;
	Component component;
	component.addRef(); // the reference the wrapper takes the place of
	EXPECT_TRUE(list->setObject("c", &component));
	CmObject* stored = list->getObject("c");
	ASSERT_NE(stored, nullptr);
	EXPECT_TRUE(stored->isTypeOf("CmDelegatingUnknown", true));
	EXPECT_TRUE(list->setObject("c", nullptr));
	EXPECT_FALSE(list->hasAttribute("c"));
	list->release();
	EXPECT_EQ(component.count, 1u);
}

TEST(FAttributeListImpTest, ViewWorksOnAnotherListAndRegistryMakesFreshLists)
{
	FStrIDAttributeList owned;
	{
		auto* view = new FAttributeListImp(&owned);
		view->setInt("k", 9);
		view->release();
	}
	EXPECT_EQ(owned.getIntValue("k"), 9);

	for (const FUID* id : {&IAttributeList::iid, &IAttributeList2::iid})
	{
		FUnknown* made = ClassFactory::instance()->createInstance(*id);
		ASSERT_NE(made, nullptr);
		auto* list = static_cast<IAttributeList2*>(made);
		EXPECT_TRUE(list->isEmpty());
		IAttributeList* first = nullptr;
		EXPECT_EQ(list->queryInterface(IAttributeList::iid.toTUID(), reinterpret_cast<void**>(&first)), resultOk);
		first->release();
		list->release();
	}
}

#include "foundation/base/geometry/CmRect.h"
#include "foundation/services/FMessage.h"
#include "foundation/services/GeometryValues.h"

TEST(GeometryValuesTest, MessagesAndListsKeepPointsAndRectanglesApart)
{
	auto* message = new FMessage("Window");
	setMessagePoint(message, "origin", Point(3, 4));
	setMessageRect(message, "frame", Rect(1, 2, 3, 4));
	ASSERT_NE(getMessagePoint(message, "origin"), nullptr);
	EXPECT_EQ(*getMessagePoint(message, "origin"), Point(3, 4));
	EXPECT_EQ(getMessagePoint(message, "frame"), nullptr);
	EXPECT_EQ(*getMessageRect(message, "frame"), Rect(1, 2, 3, 4));
	message->release();

	FStrIDAttributeList list;
	EXPECT_TRUE(setListRect(list, "frame", Rect(0, 0, 5, 5), 1, 0));
	EXPECT_TRUE(setListPoint(list, "shared", Point(1, 1), 2, 0));
	EXPECT_EQ(*getListRect(list, "frame"), Rect(0, 0, 5, 5));
	EXPECT_EQ(*getListPoint(list, "shared"), Point(1, 1));
	EXPECT_EQ(getListPoint(list, "frame"), nullptr);
}
