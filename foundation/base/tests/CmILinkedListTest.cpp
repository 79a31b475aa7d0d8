// The intrusive lists: where insertions land, what unlinking refuses, which removals release and
// which hand the link over with its pointers, moving whole lists, sorted insertion and the iterators.
#include "foundation/base/containers/CmILinkedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;

namespace {

template <class Link>
class Numbered : public Link
{
public:
	explicit Numbered(int32 value) : value(value) {}
	bool isEqual(CmObject* other) const override
	{
		auto* numbered = dynamic_cast<Numbered*>(other);
		return numbered && numbered->value == value;
	}
	int32 compare(CmObject* other) const override
	{
		const int32 v = static_cast<Numbered*>(other)->value;
		return value < v ? -1 : (value > v ? 1 : 0);
	}
	int32 value;
};
using ILink = Numbered<CmILink>;
using IDLink = Numbered<CmIDLink>;

template <class List>
std::vector<int32> valuesOf(const List& list)
{
	std::vector<int32> values;
	std::unique_ptr<CmIterator> it(list.newIterator());
	while (!it->done())
		values.push_back(dynamic_cast<Numbered<std::remove_pointer_t<decltype(list.getFirst())>>*>(it->next())->value);
	return values;
}

int32 refs(CmObject* object)
{
	object->addRef();
	return static_cast<int32>(object->release());
}

} // namespace

TEST(CmILinkedListTest, InsertAtCountAppendsOnlyInTheDoublyLinkedList)
{
	ILink a(1), b(2), c(3);
	CmILinkedList single;
	EXPECT_FALSE(single.insertAt(0, &a)); // position 0 of an empty list is the count
	single.append(&a);
	single.append(&b);
	EXPECT_FALSE(single.insertAt(2, &c));
	EXPECT_FALSE(single.insertAt(-1, &c));
	EXPECT_TRUE(single.insertAt(1, &c));
	EXPECT_EQ(valuesOf(single), (std::vector<int32>{1, 3, 2}));
	single.removeAll();

	IDLink x(1), y(2), z(3), w(4);
	CmIDLinkedList twoWay;
	EXPECT_TRUE(twoWay.insertAt(0, &x));
	EXPECT_TRUE(twoWay.insertAt(1, &z));
	EXPECT_TRUE(twoWay.insertAt(1, &y));
	EXPECT_FALSE(twoWay.insertAt(4, &w));
	EXPECT_TRUE(twoWay.insertAt(3, &w));
	EXPECT_EQ(valuesOf(twoWay), (std::vector<int32>{1, 2, 3, 4}));
	EXPECT_EQ(twoWay.getLast(), &w);
	EXPECT_EQ(w.getPrevious(), &z);
	twoWay.removeAll();
}

TEST(CmILinkedListTest, AppendingAStaleLinkLeavesItLastWithoutANext)
{
	ILink a(1), b(2), stale(3);
	CmILinkedList list, other;
	other.append(&stale);
	other.append(&b);
	other.removeAll(); // stale keeps its next pointer to b
	EXPECT_EQ(stale.getNext(), &b);
	list.append(&a);
	list.append(&stale);
	EXPECT_EQ(stale.getNext(), nullptr);
	EXPECT_EQ(list.getLast(), &stale);
	EXPECT_EQ(list.total(), 2);
	list.removeAll();
}

TEST(CmILinkedListTest, RemoveFirstKeepsTheDoublyLinkedNextButClearsTheSinglyLinkedOne)
{
	ILink a(1), b(2);
	CmILinkedList single;
	single.append(&a);
	single.append(&b);
	EXPECT_EQ(single.removeFirst(), &a);
	EXPECT_EQ(a.getNext(), nullptr);
	EXPECT_EQ(single.removeLast(), &b);
	EXPECT_EQ(single.getFirst(), nullptr);
	EXPECT_EQ(single.removeFirst(), nullptr);

	IDLink x(1), y(2);
	CmIDLinkedList twoWay;
	twoWay.append(&x);
	twoWay.append(&y);
	EXPECT_EQ(twoWay.removeFirst(), &x);
	EXPECT_EQ(x.getNext(), &y);
	EXPECT_EQ(y.getPrevious(), nullptr);
	EXPECT_EQ(twoWay.total(), 1);
	twoWay.removeAll();
}

TEST(CmILinkedListTest, SlotRemoveRefusesWhileUnlinkAndRemoveMemberWork)
{
	IDLink x(1), y(2), loose(9);
	CmIDLinkedList list;
	list.append(&x);
	list.append(&y);
	EXPECT_FALSE(list.remove(&x));
	EXPECT_EQ(list.total(), 2);
	EXPECT_FALSE(list.unlink(&loose));
	EXPECT_EQ(list.total(), 2);
	IDLink twin(2);
	EXPECT_FALSE(list.removeMember(&loose));
	EXPECT_EQ(list.findEqual(&twin), &y);
	EXPECT_TRUE(list.removeMember(&y));
	EXPECT_EQ(valuesOf(list), (std::vector<int32>{1}));
	EXPECT_EQ(y.getPrevious(), nullptr);
	list.removeAll();

	ILink a(1), b(2);
	CmILinkedList single;
	single.append(&a);
	EXPECT_FALSE(single.remove(&a));
	EXPECT_FALSE(single.unlink(&b));
	EXPECT_TRUE(single.removeMember(&a));
	EXPECT_TRUE(single.isEmpty());
}

TEST(CmILinkedListTest, OwnershipDecidesReleaseAndMovingListsChangesNoReference)
{
	auto* a = new IDLink(1);
	auto* b = new IDLink(2);
	CmIDLinkedList shared;
	shared.setOwnership(CmContainer::kShared);
	shared.append(a);
	shared.append(b);
	EXPECT_EQ(refs(a), 2);
	CmIDLinkedList empty;
	EXPECT_TRUE(empty.appendList(shared));
	EXPECT_EQ(empty.getOwnership(), CmContainer::kShared);
	EXPECT_TRUE(shared.isEmpty());
	EXPECT_EQ(refs(a), 2);
	EXPECT_TRUE(empty.unlink(a));
	EXPECT_EQ(refs(a), 1);
	EXPECT_TRUE(empty.removeAt(0));
	EXPECT_EQ(refs(b), 1);
	a->release();
	b->release();
}

TEST(CmILinkedListTest, SortedInsertionPutsEqualLinksBehindExceptAtTheFront)
{
	IDLink one(1), three(3), five(5), anotherThree(3), anotherOne(1);
	CmIDLinkedList list;
	list.addSorted(&three);
	list.addSorted(&one);
	list.addSorted(&five);
	list.addSorted(&anotherThree);
	list.addSorted(&anotherOne);
	EXPECT_EQ(valuesOf(list), (std::vector<int32>{1, 1, 3, 3, 5}));
	EXPECT_EQ(list.getFirst(), &anotherOne);
	EXPECT_EQ(list.at(3), &anotherThree);
	list.removeAll();
}

TEST(CmILinkedListTest, IteratorsStepBothWaysAndSeekTakesOnlyDoublyLinkedLinks)
{
	ILink a(1), b(2), c(3);
	CmILinkedList single;
	single.append(&a);
	single.append(&b);
	single.append(&c);
	std::unique_ptr<CmIterator> it(single.newIterator());
	it->last();
	std::vector<CmObject*> back;
	while (!it->done())
		back.push_back(it->previous());
	EXPECT_EQ(back, (std::vector<CmObject*>{&c, &b, &a}));
	single.removeAll();

	IDLink x(1), y(2);
	CmIDLinkedList twoWay;
	twoWay.append(&x);
	twoWay.append(&y);
	std::unique_ptr<CmIterator> it2(twoWay.newIterator());
	EXPECT_TRUE(it2->seek(&y));
	EXPECT_EQ(it2->current(), &y);
	EXPECT_TRUE(it2->seek(&a));
	EXPECT_TRUE(it2->done());
	EXPECT_EQ(twoWay.indexOf(&y), 1);
	twoWay.removeAll();
}

TEST(CmILinkedListTest, ReplaceAtHandsTheNeighboursToTheNewLink)
{
	IDLink x(1), y(2), z(3), fresh(7);
	CmIDLinkedList list;
	list.append(&x);
	list.append(&y);
	list.append(&z);
	EXPECT_TRUE(list.replaceAt(1, &fresh));
	EXPECT_EQ(valuesOf(list), (std::vector<int32>{1, 7, 3}));
	EXPECT_EQ(z.getPrevious(), &fresh);
	EXPECT_EQ(y.getNext(), nullptr);
	EXPECT_FALSE(list.replaceAt(3, &y));
	list.removeAll();
}
