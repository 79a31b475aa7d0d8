// The singly and doubly linked lists, the stack and the queue: where insertions land, which node a
// removal takes, what hands elements back without releasing them, and both iterators.
#include "foundation/base/containers/CmDLinkedList.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/containers/CmQueue.h"
#include "foundation/base/containers/CmStack.h"
#include "foundation/base/tests/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::vector<int32> tagsOf(const CmContainer& list)
{
	std::vector<int32> seen;
	std::unique_ptr<CmIterator> it(list.newIterator());
	while (!it->done())
		seen.push_back(static_cast<TestNumber*>(it->next())->tag);
	return seen;
}

std::vector<int32> valuesOf(const CmContainer& list)
{
	std::vector<int32> seen;
	std::unique_ptr<CmIterator> it(list.newIterator());
	while (!it->done())
		seen.push_back(static_cast<TestNumber*>(it->next())->value);
	return seen;
}

class IsOdd : public CmPredicate
{
public:
	bool test(CmObject* element) override { return static_cast<TestNumber*>(element)->value % 2 != 0; }
};

} // namespace

TEST(CmLinkedListTest, InsertionsCheckTheirArgumentsAndPositions)
{
	TestNumber a(1, 0), b(2, 1), c(3, 2), d(4, 3);
	CmLinkedList single;
	CmDLinkedList twoWay;
	for (CmContainer* list : {static_cast<CmContainer*>(&single), static_cast<CmContainer*>(&twoWay)})
	{
		EXPECT_FALSE(list->add(nullptr));
		EXPECT_EQ(list->total(), 0);
	}
	EXPECT_TRUE(single.append(&b));
	EXPECT_TRUE(single.prepend(&a));
	EXPECT_FALSE(single.insertAt(3, &c));
	EXPECT_FALSE(single.insertAt(-1, &c));
	EXPECT_TRUE(single.insertAt(2, &d));
	EXPECT_TRUE(single.insertAt(2, &c));
	EXPECT_EQ(tagsOf(single), (std::vector<int32>{0, 1, 2, 3}));

	EXPECT_TRUE(twoWay.append(&b));
	EXPECT_TRUE(twoWay.prepend(&a));
	EXPECT_FALSE(twoWay.insertAt(3, &c));
	EXPECT_TRUE(twoWay.insertAt(2, &d));
	EXPECT_TRUE(twoWay.insertAt(2, &c));
	EXPECT_EQ(tagsOf(twoWay), (std::vector<int32>{0, 1, 2, 3}));
	single.removeAll();
	twoWay.removeAll();
}

TEST(CmLinkedListTest, RemovalGoesByAddressWhileSearchesGoByEquality)
{
	TestNumber five(5), twin(5);
	CmLinkedList single;
	CmDLinkedList twoWay;
	single.add(&five);
	twoWay.add(&five);
	for (CmContainer* list : {static_cast<CmContainer*>(&single), static_cast<CmContainer*>(&twoWay)})
	{
		EXPECT_FALSE(list->remove(&twin));
		EXPECT_EQ(list->find(&twin), &five);
		EXPECT_TRUE(list->contains(&twin));
		EXPECT_EQ(list->occurrencesOf(&twin), 1);
		EXPECT_FALSE(list->containsPointer(&twin));
		EXPECT_EQ(list->total(), 1);
	}
	EXPECT_EQ(single.indexOf(&twin), 0);
	EXPECT_EQ(single.indexOfPointer(&twin), -1);
	EXPECT_EQ(twoWay.indexOf(&twin), 0);
	single.removeAll();
	twoWay.removeAll();
}

TEST(CmLinkedListTest, RemovingARepeatedObjectTakesADifferentNodePerListKind)
{
	// One object x at positions 1 and 3 (the last) of four.
	TestNumber w(0, 0), x(1, 1), y(2, 2);
	CmLinkedList single;
	CmDLinkedList twoWay;
	for (TestNumber* n : {&w, &x, &y, &x})
	{
		single.add(n);
		twoWay.add(n);
	}
	EXPECT_TRUE(single.remove(&x));
	EXPECT_TRUE(twoWay.remove(&x));
	EXPECT_EQ(tagsOf(single), (std::vector<int32>{0, 2, 1}));
	EXPECT_EQ(tagsOf(twoWay), (std::vector<int32>{0, 1, 2}));

	// The singly linked insertAt goes in front of the first node holding the object at the position.
	CmLinkedList repeated;
	TestNumber z(9, 9);
	for (TestNumber* n : {&w, &x, &y, &x})
		repeated.add(n);
	EXPECT_TRUE(repeated.insertAt(3, &z));
	EXPECT_EQ(tagsOf(repeated), (std::vector<int32>{0, 9, 1, 2, 1}));
	single.removeAll();
	twoWay.removeAll();
	repeated.removeAll();
}

TEST(CmLinkedListTest, RemovingTheLastNodeLeavesItsPredecessorLast)
{
	TestNumber a(1, 0), b(2, 1), c(3, 2);
	CmLinkedList single;
	CmDLinkedList twoWay;
	for (TestNumber* n : {&a, &b})
	{
		single.add(n);
		twoWay.add(n);
	}
	EXPECT_TRUE(single.remove(&b));
	EXPECT_TRUE(twoWay.remove(&b));
	single.append(&c);
	twoWay.append(&c);
	EXPECT_EQ(tagsOf(single), (std::vector<int32>{0, 2}));
	EXPECT_EQ(tagsOf(twoWay), (std::vector<int32>{0, 2}));
	EXPECT_EQ(single.removeLast(), &c);
	EXPECT_EQ(single.removeLast(), &a);
	EXPECT_EQ(single.removeLast(), nullptr);
	single.append(&b);
	EXPECT_EQ(tagsOf(single), (std::vector<int32>{1}));
	EXPECT_EQ(twoWay.removeLast(), &c);
	EXPECT_EQ(twoWay.removeFirst(), &a);
	EXPECT_TRUE(twoWay.isEmpty());
	single.removeAll();
}

TEST(CmLinkedListTest, TakingOperationsHandTheElementOverWithoutReleasing)
{
	CmLinkedList single;
	single.setOwnership(CmContainer::kOwned);
	auto* first = new TestNumber(1);
	auto* second = new TestNumber(2);
	single.add(first);
	single.add(second);
	CmObject* taken = single.removeFirst();
	EXPECT_EQ(taken, first);
	EXPECT_EQ(refs(first), 1);
	first->release();
	second->addRef();
	EXPECT_TRUE(single.remove(second));
	EXPECT_EQ(refs(second), 1);
	second->release();

	CmDLinkedList twoWay;
	twoWay.setOwnership(CmContainer::kShared);
	auto* kept = new TestNumber(3);
	twoWay.add(kept);
	EXPECT_EQ(twoWay.removeLast(), kept);
	EXPECT_EQ(refs(kept), 2); // the list's hold now belongs to the caller
	kept->release();
	kept->release();
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmLinkedListTest, AddSortedPlacesEqualObjectsBehindExceptAtTheFront)
{
	struct Case
	{
		std::vector<int32> start;
		int32 added;
		std::vector<int32> expectedTags; // the added object carries tag 99
	};
	const Case cases[] = {
	    {{3, 5, 7}, 5, {0, 1, 99, 2}},
	    {{3, 7}, 3, {99, 0, 1}},
	    {{3, 7}, 7, {0, 1, 99}},
	    {{3, 7}, 9, {0, 1, 99}},
	    {{3, 7}, 1, {99, 0, 1}},
	    {{3, 5, 7}, 6, {0, 1, 99, 2}},
	    {{}, 4, {99}},
	};
	for (const Case& c : cases)
	{
		CmLinkedList list;
		list.setOwnership(CmContainer::kOwned);
		int32 tag = 0;
		for (int32 v : c.start)
			list.add(new TestNumber(v, tag++));
		EXPECT_TRUE(list.addSorted(new TestNumber(c.added, 99)));
		EXPECT_EQ(tagsOf(list), c.expectedTags) << "adding " << c.added;
	}
	CmLinkedList list;
	EXPECT_FALSE(list.addSorted(nullptr));
}

TEST(CmLinkedListTest, InsertionsRelativeToElementsAndIterators)
{
	TestNumber a(1, 0), b(2, 1), twinB(2, 7), n(5, 5), m(6, 6);
	CmLinkedList single;
	single.add(&a);
	single.add(&b);
	EXPECT_FALSE(single.insertBefore(&twinB, &n)); // by identity in the singly linked list
	EXPECT_TRUE(single.insertAfter(&b, &n));       // behind the last: becomes the last
	single.append(&m);
	EXPECT_EQ(tagsOf(single), (std::vector<int32>{0, 1, 5, 6}));

	CmDLinkedList twoWay;
	twoWay.add(&a);
	twoWay.add(&b);
	EXPECT_TRUE(twoWay.insertBefore(&twinB, &n)); // by equality in the doubly linked list
	EXPECT_TRUE(twoWay.insertAfter(&twinB, &m));
	EXPECT_EQ(tagsOf(twoWay), (std::vector<int32>{0, 5, 1, 6}));

	std::unique_ptr<CmIterator> it(single.newIterator());
	it->next(); // on b
	EXPECT_TRUE(single.insertBefore(it.get(), &twinB));
	EXPECT_EQ(tagsOf(single), (std::vector<int32>{0, 7, 1, 5, 6}));
	it->skip(10);
	EXPECT_FALSE(single.insertAfter(it.get(), &twinB));

	CmDLinkedListIterator cursor(&twoWay);
	cursor.last();
	EXPECT_TRUE(twoWay.insertAfter(&cursor, &twinB));
	EXPECT_TRUE(twoWay.insertBefore(&cursor, &twinB));
	EXPECT_EQ(tagsOf(twoWay), (std::vector<int32>{0, 5, 1, 7, 6, 7}));
	CmDLinkedList elsewhere;
	elsewhere.add(&a);
	CmDLinkedListIterator foreign(&elsewhere);
	EXPECT_FALSE(twoWay.insertAfter(&foreign, &n));
	single.removeAll();
	twoWay.removeAll();
	elsewhere.removeAll();
}

TEST(CmLinkedListTest, ReplaceRemoveIfAndPositionsKeepCountsAndReferences)
{
	CmDLinkedList list;
	list.setOwnership(CmContainer::kOwned);
	for (int32 v : {1, 2, 3, 4, 5})
		list.add(new TestNumber(v));
	EXPECT_TRUE(list.replaceAt(1, new TestNumber(7)));
	EXPECT_FALSE(list.replaceAt(5, nullptr));
	EXPECT_EQ(TestNumber::alive, 5);
	IsOdd odd;
	list.removeIf(odd);
	EXPECT_EQ(valuesOf(list), (std::vector<int32>{4}));
	EXPECT_EQ(TestNumber::alive, 1);
	EXPECT_TRUE(list.removeAt(0));
	EXPECT_FALSE(list.removeAt(0));
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmLinkedListTest, IteratorsStepBackwardsByTheirOwnMeans)
{
	TestNumber a(1), b(2), c(3);
	CmLinkedList single;
	CmDLinkedList twoWay;
	for (TestNumber* n : {&a, &b, &c})
	{
		single.add(n);
		twoWay.add(n);
	}
	for (CmContainer* list : {static_cast<CmContainer*>(&single), static_cast<CmContainer*>(&twoWay)})
	{
		std::unique_ptr<CmIterator> it(list->newIterator());
		EXPECT_EQ(it->previous(), &a); // from the first node: answers it, then done
		EXPECT_TRUE(it->done());
		it->last();
		std::vector<CmObject*> backwards;
		while (!it->done())
			backwards.push_back(it->previous());
		EXPECT_EQ(backwards, (std::vector<CmObject*>{&c, &b, &a}));
		it->first();
		it->next();
		EXPECT_TRUE(list->removeCurrent(it.get()));
		EXPECT_EQ(list->total(), 2);
	}
	EXPECT_EQ(single.indexOf(static_cast<const CmIterator*>(nullptr)), -1);
	single.removeAll();
	twoWay.removeAll();
}

TEST(CmLinkedListTest, StackAndQueueTakeFromTheirEnds)
{
	TestNumber a(1), b(2), c(3);
	CmStack stack;
	EXPECT_EQ(stack.pop(), nullptr);
	EXPECT_EQ(stack.top(), nullptr);
	stack.push(&a);
	stack.push(&b);
	stack.push(&c);
	EXPECT_EQ(stack.top(), &c);
	EXPECT_EQ(stack.pop(), &c);
	EXPECT_EQ(stack.popBottom(), &a);
	EXPECT_EQ(stack.pop(), &b);
	EXPECT_TRUE(stack.isEmpty());

	CmQueue queue;
	EXPECT_EQ(queue.dequeue(), nullptr);
	EXPECT_EQ(queue.front(), nullptr);
	queue.enqueue(&a);
	queue.enqueue(&b);
	EXPECT_EQ(queue.front(), &a);
	EXPECT_EQ(queue.dequeue(), &a);
	EXPECT_EQ(queue.dequeue(), &b);
	EXPECT_EQ(queue.dequeue(), nullptr);

	queue.setOwnership(CmContainer::kOwned);
	queue.enqueue(new TestNumber(4));
	std::unique_ptr<CmQueue> copy(queue.clone());
	EXPECT_EQ(copy->getOwnership(), CmContainer::kOwned);
	EXPECT_NE(copy->front(), queue.front());
	EXPECT_EQ(valuesOf(*copy), (std::vector<int32>{4}));
}
