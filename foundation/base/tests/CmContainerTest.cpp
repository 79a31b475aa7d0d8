// The ownership rule across every container kind, and the container base's generic operations:
// which side of isEqual they ask, copying by mode, and the walking helpers.
#include "foundation/base/containers/CmArray.h"
#include "foundation/base/containers/CmBTree.h"
#include "foundation/base/containers/CmDLinkedList.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/containers/CmQueue.h"
#include "foundation/base/containers/CmStack.h"
#include "foundation/base/tests/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

struct ContainerKind
{
	std::string name;
	std::function<CmContainer*()> make;
};

const std::vector<ContainerKind>& allKinds()
{
	static const std::vector<ContainerKind> kinds{
	    {"CmArray", [] { return new CmArray; }},
	    {"CmOrderedArray", [] { return new CmOrderedArray; }},
	    {"CmLinkedList", [] { return new CmLinkedList; }},
	    {"CmDLinkedList", [] { return new CmDLinkedList; }},
	    {"CmStack", [] { return new CmStack; }},
	    {"CmQueue", [] { return new CmQueue; }},
	    {"CmBTree", [] { return new CmBTree; }},
	};
	return kinds;
}

std::vector<int32> values(const CmContainer& container)
{
	std::vector<int32> seen;
	std::unique_ptr<CmIterator> it(container.newIterator());
	while (!it->done())
		seen.push_back(static_cast<TestNumber*>(it->next())->value);
	return seen;
}

class AcceptAbove : public CmPredicate
{
public:
	explicit AcceptAbove(int32 limit) : limit(limit) {}
	bool test(CmObject* element) override
	{
		++calls;
		return static_cast<TestNumber*>(element)->value > limit;
	}
	int32 limit;
	int32 calls = 0;
};

} // namespace

TEST(CmContainerTest, EveryKindAddsAndReleasesReferencesByItsMode)
{
	// The test keeps a hold of its own, so a release by the container stays visible.
	struct Expected
	{
		int16 mode;
		int32 afterAdd;
		int32 afterRemove;
	};
	const Expected table[] = {{0, 2, 2}, {1, 2, 1}, {2, 3, 2}};
	for (const ContainerKind& kind : allKinds())
	{
		for (const Expected& expected : table)
		{
			SCOPED_TRACE(kind.name + " mode " + std::to_string(expected.mode));
			std::unique_ptr<CmContainer> container(kind.make());
			container->setOwnership(expected.mode);
			auto* element = new TestNumber(7);
			element->addRef();
			ASSERT_TRUE(container->add(element));
			EXPECT_EQ(refs(element), expected.afterAdd);
			EXPECT_EQ(container->total(), 1);
			ASSERT_TRUE(container->remove(element));
			EXPECT_EQ(refs(element), expected.afterRemove);
			EXPECT_TRUE(container->isEmpty());
			EXPECT_FALSE(container->remove(element));

			// Emptying and destroying release by the same rule.
			if (expected.mode == 1)
				element->addRef(); // hand the container a reference to take over again
			ASSERT_TRUE(container->add(element));
			container->removeAll();
			EXPECT_EQ(refs(element), expected.afterRemove);
			if (expected.mode == 1)
				element->addRef(); // hand the container a reference to take over again
			ASSERT_TRUE(container->add(element));
			container.reset();
			EXPECT_EQ(refs(element), expected.afterRemove);
			while (element->release() > 0)
			{
			}
		}
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmContainerTest, EveryKindRefusesNullAndAnswersNullOutsideItsRange)
{
	for (const ContainerKind& kind : allKinds())
	{
		SCOPED_TRACE(kind.name);
		std::unique_ptr<CmContainer> container(kind.make());
		EXPECT_FALSE(container->add(nullptr));
		EXPECT_FALSE(container->remove(nullptr));
		EXPECT_EQ(container->find(nullptr), nullptr);
		EXPECT_EQ(container->occurrencesOf(nullptr), 0);
		container->setOwnership(CmContainer::kOwned);
		container->add(new TestNumber(1));
		container->add(new TestNumber(2));
		EXPECT_EQ(container->at(-1), nullptr);
		EXPECT_EQ(container->at(container->total()), nullptr);
		EXPECT_FALSE(container->removeAt(container->total()));
		EXPECT_EQ(static_cast<TestNumber*>(container->at(1))->value, 2);
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmContainerTest, CopyFromClonesOwnedElementsAndSharesSharedOnes)
{
	CmLinkedList owned;
	owned.setOwnership(CmContainer::kOwned);
	auto* one = new TestNumber(1);
	owned.add(one);
	CmArray copy;
	copy.copyFrom(&owned);
	EXPECT_EQ(copy.getOwnership(), CmContainer::kOwned);
	ASSERT_EQ(copy.total(), 1);
	EXPECT_NE(copy.at(0), one);
	EXPECT_TRUE(copy.at(0)->isEqual(one));
	EXPECT_EQ(refs(one), 1);

	CmLinkedList shared;
	shared.setOwnership(CmContainer::kShared);
	auto* two = new TestNumber(2);
	shared.add(two);
	two->release(); // the list's reference is now the only one
	CmBTree sharedCopy;
	sharedCopy.copyFrom(&shared);
	EXPECT_EQ(sharedCopy.getOwnership(), CmContainer::kShared);
	EXPECT_EQ(sharedCopy.at(0), two);
	EXPECT_EQ(refs(two), 2);
}

TEST(CmContainerTest, GenericSearchesAskTheGivenObjectWhileListsAskTheElement)
{
	CmLinkedList list;
	TestNumber a(1), b(2);
	Anything wildcard;
	list.add(&a);
	list.add(&b);
	const CmContainer& generic = list;
	// The container's virtual indexOf asks the argument: the wildcard finds itself equal to a.
	EXPECT_EQ(generic.indexOf(&wildcard), 0);
	// The list's own search asks each element, and no number takes the wildcard for itself.
	EXPECT_EQ(list.indexOf(&wildcard), -1);
	EXPECT_EQ(list.find(&wildcard), nullptr);
	// The B-tree keeps the container's at; the base's at walks its iterator.
	CmBTree tree;
	tree.add(&b);
	tree.add(&a);
	EXPECT_EQ(tree.at(0), &a);
	EXPECT_EQ(tree.at(2), nullptr);
	EXPECT_EQ(tree.indexOf(&wildcard), 0);
	EXPECT_TRUE(tree.containsPointer(&b));
	list.removeAll();
	tree.removeAll();
}

TEST(CmContainerTest, AddAllWithReferenceGivesEachElementExactlyOneHoldForThisContainer)
{
	// Each element starts with its creator's reference; the container's hold shows as the rise.
	for (int16 mode : {int16(0), int16(1), int16(2)})
	{
		SCOPED_TRACE(mode);
		CmArray source;
		TestNumber* element = new TestNumber(3);
		source.add(element);
		CmLinkedList withReference;
		withReference.setOwnership(mode);
		withReference.addAll(&source, true);
		EXPECT_EQ(refs(element), 2);
		CmLinkedList takingOver;
		takingOver.setOwnership(mode);
		takingOver.addAll(&source, false);
		EXPECT_EQ(refs(element), 2);
		takingOver.setOwnership(0);
		withReference.removeAll();
		if (mode == 0)
			element->release();
		EXPECT_EQ(refs(element), 1);
		element->release();
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmContainerTest, SetHelpersSelectMissingAndEqualElements)
{
	TestNumber one(1), two(2), otherTwo(2, 1), three(3);
	CmArray base;
	base.add(&one);
	base.add(&two);
	CmArray incoming;
	incoming.add(&two);
	incoming.add(&otherTwo);
	incoming.add(&three);

	CmLinkedList byAddress;
	byAddress.addAll(&base);
	byAddress.addAllMissing(&incoming);
	EXPECT_EQ(values(byAddress), (std::vector<int32>{1, 2, 2, 3}));

	CmLinkedList byEquality;
	byEquality.addAll(&base);
	byEquality.addAllMissingEqual(&incoming);
	EXPECT_EQ(values(byEquality), (std::vector<int32>{1, 2, 3}));

	byAddress.removeAllEqual(&incoming);
	EXPECT_EQ(values(byAddress), (std::vector<int32>{1}));

	std::unique_ptr<CmContainer> selection(incoming.selectEqual(&two));
	EXPECT_TRUE(selection->isA("CmLinkedList"));
	EXPECT_EQ(selection->getOwnership(), CmContainer::kNotOwned);
	EXPECT_EQ(values(*selection), (std::vector<int32>{2, 2}));

	byEquality.removeAll(&base);
	EXPECT_EQ(values(byEquality), (std::vector<int32>{3}));
	// A container working through itself sees its elements as they were.
	byEquality.addAll(&byEquality);
	EXPECT_EQ(values(byEquality), (std::vector<int32>{3, 3}));
}

TEST(CmContainerTest, PredicateHelpersStopAndCollectAsAsked)
{
	TestNumber n1(1), n5(5), n2(2), n7(7);
	CmArray array;
	for (TestNumber* n : {&n1, &n5, &n2, &n7})
		array.add(n);

	AcceptAbove above3(3);
	EXPECT_EQ(array.findFirst(above3), &n5);
	EXPECT_EQ(array.findLast(above3), &n7);
	AcceptAbove above0(0);
	AcceptAbove above4(4);
	array.forEach(above4);
	EXPECT_EQ(above4.calls, 1); // stops at the first element the test refuses
	array.forEach(above0);
	EXPECT_EQ(above0.calls, 4);

	CmLinkedList target;
	EXPECT_TRUE(array.collect(above3, &target));
	EXPECT_EQ(values(target), (std::vector<int32>{5, 7}));
	AcceptAbove above9(9);
	EXPECT_FALSE(array.collect(above9, &target));
}

TEST(CmContainerTest, TypeTestsAndRecordsNameTheContainerFamily)
{
	struct Case
	{
		std::function<CmContainer*()> make;
		const char8* name;
		const char8* parent;
	};
	const Case cases[] = {
	    {[] { return new CmArray; }, "CmArray", "CmContainer"},
	    {[] { return new CmOrderedArray; }, "CmOrderedArray", "CmContainer"},
	    {[] { return new CmLinkedList; }, "CmLinkedList", "CmContainer"},
	    {[] { return new CmDLinkedList; }, "CmDLinkedList", "CmContainer"},
	    {[] { return new CmStack; }, "CmStack", "CmLinkedList"},
	    {[] { return new CmQueue; }, "CmQueue", "CmLinkedList"},
	    {[] { return new CmBTree; }, "CmBTree", "CmContainer"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::unique_ptr<CmContainer> container(c.make());
		EXPECT_STREQ(container->className(), c.name);
		EXPECT_TRUE(container->isA(c.name));
		EXPECT_FALSE(container->isA("CmContainer"));
		EXPECT_TRUE(container->isTypeOf("CmContainer", true));
		EXPECT_TRUE(container->isTypeOf("FObject", true));
		MetaClass* record = container->metaClass();
		EXPECT_STREQ(record->className, c.name);
		ASSERT_NE(record->parent, nullptr);
		EXPECT_STREQ(record->parent->className, c.parent);
		std::unique_ptr<CmObject> copy(container->clone());
		EXPECT_STREQ(copy->className(), c.name);
	}
	EXPECT_EQ(CmContainer::metaClassRecord.createFunction, nullptr);
	EXPECT_STREQ(CmContainer::metaClassRecord.parent->className, "CmObject");
}
