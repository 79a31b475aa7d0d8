// The attribute forms of the object containers, their key/value pair and the persistent string:
// straight through an attribute set and through the binary attribute archive.
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FBinArchive.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"
#include "foundation/base/containers/CmArray.h"
#include "foundation/base/containers/CmAssociation.h"
#include "foundation/base/containers/CmBTreeDictionary.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/text/CmString.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Morvellan;
using namespace ArchiveTest;

namespace {

uint32 referencesOf(FObject* object)
{
	object->addRef();
	return object->release();
}

// The set written by the binary attribute archive and read back into a new set.
Ref<FAttributes> throughBinaryArchive(FAttributes& attributes)
{
	Ref<FMemoryStream> stream(new FMemoryStream);
	{
		FBinArchive writer(stream.get(), FBinArchive::kModeWrite);
		EXPECT_TRUE(writer.writeAttributeList(attributes));
	}
	std::vector<uint8> bytes(stream->getData(), stream->getData() + stream->getSize());
	Ref<FMemoryStream> input(new FMemoryStream(bytes.data(), static_cast<int64>(bytes.size())));
	Ref<FAttributes> back(new FAttributes);
	FBinArchive reader(input.get(), FBinArchive::kModeRead);
	EXPECT_TRUE(reader.readAttributeList(*back));
	return back;
}

// Read from a copy: asking a string for its UTF-16 text widens it in place.
std::u16string textOf(CmObject* object)
{
	String copy(*static_cast<CmString*>(object));
	return copy.wideText();
}

// Stores the container as the object "c" of a set, passes the set through the binary archive and
// answers the container made from what was read.
template <class Container>
Ref<Container> roundTrip(Container& container)
{
	Ref<FAttributes> set(new FAttributes);
	EXPECT_TRUE(set->storeObject("c", &container));
	Ref<FAttributes> back = throughBinaryArchive(*set);
	Ref<Container> made(new Container);
	EXPECT_TRUE(back->restoreObject("c", made.get()));
	return made;
}

} // namespace

TEST(ContainerAttributeFormTest, AnEmptyUnownedContainerStoresNothing)
{
	CmArray array(0, -1);
	Ref<FAttributes> set(new FAttributes);
	EXPECT_TRUE(array.storeAttributes(*set));
	EXPECT_EQ(set->countAttributes(), 0);

	array.setOwnership(CmContainer::kShared);
	EXPECT_TRUE(array.storeAttributes(*set));
	EXPECT_EQ(set->countAttributes(), 1);
	EXPECT_EQ(set->getIntValue("ownership"), 2);
}

TEST(ContainerAttributeFormTest, ElementsGoToTheObjectListInIterationOrder)
{
	CmLinkedList list;
	list.setOwnership(CmContainer::kOwned);
	list.add(new CmString(u"one", -1));
	list.add(new TestPoint(7));
	Ref<FAttributes> set(new FAttributes);
	ASSERT_TRUE(list.storeAttributes(*set));
	EXPECT_EQ(set->getIntValue("ownership"), 1);

	// The set refers to the elements without holding them.
	EXPECT_EQ(referencesOf(list.at(0)), 1u);
	Ref<CmObject> first(set->getNextObject("obj"));
	Ref<CmObject> second(set->getNextObject("obj"));
	EXPECT_EQ(first.get(), list.at(0));
	EXPECT_EQ(second.get(), list.at(1));
	EXPECT_EQ(set->getNextObject("obj"), nullptr);
}

TEST(ContainerAttributeFormTest, RestoringAddsToTheHeldElementsAndTakesTheModeLast)
{
	TestPoint a(1), b(2);
	Ref<FAttributes> set(new FAttributes);
	set->setInt("ownership", 2);
	set->addObject("obj", &a, false);
	set->addObject("obj", &b, false);

	TestPoint held(0);
	CmArray array(0, -1);
	array.add(&held);
	ASSERT_TRUE(array.restoreAttributes(*set));
	EXPECT_EQ(array.getOwnership(), CmContainer::kShared);
	ASSERT_EQ(array.total(), 3);
	EXPECT_EQ(array.at(1), &a);
	EXPECT_EQ(array.at(2), &b);
	// Handed over with one reference each, which the container now holds.
	EXPECT_EQ(referencesOf(&a), 2u);
	EXPECT_EQ(referencesOf(&held), 1u);
	array.setOwnership(CmContainer::kNotOwned);
	array.removeAll();
	a.release();
	b.release();

	// Without an "ownership" entry the mode becomes 0; restoring always succeeds.
	Ref<FAttributes> empty(new FAttributes);
	array.setOwnership(CmContainer::kOwned);
	EXPECT_TRUE(array.restoreAttributes(*empty));
	EXPECT_EQ(array.getOwnership(), CmContainer::kNotOwned);
}

TEST(ContainerAttributeFormTest, AnUnknownOwnershipModeIsRefusedAndNoObjectIsTaken)
{
	// 65537 once passed as mode 1 after its cut to 16 bits.
	for (int64 mode : {int64(3), int64(-1), int64(65537)})
	{
		SCOPED_TRACE(mode);
		Ref<FAttributes> set(new FAttributes);
		set->setInt("ownership", mode);
		set->addObject("obj", new TestPoint(1), true);
		CmObject* element = set->getNextObject("obj");
		ASSERT_NE(element, nullptr);
		const uint32 before = referencesOf(element);
		set->resetQueue("obj");
		CmLinkedList list;
		list.setOwnership(CmContainer::kShared);
		EXPECT_FALSE(list.restoreAttributes(*set));
		EXPECT_EQ(list.total(), 0);
		EXPECT_EQ(list.getOwnership(), CmContainer::kShared);
		EXPECT_EQ(referencesOf(element), before);
		element->release();
	}
}

TEST(ContainerAttributeFormTest, OwnedContainersRoundTripThroughTheBinaryArchive)
{
	CmOrderedArray ordered;
	ordered.setOwnership(CmContainer::kOwned);
	ordered.add(new CmString(u"pear", -1));
	ordered.add(new CmString(u"apple", -1));
	ordered.add(new CmString("fig", -1));

	Ref<CmOrderedArray> back = roundTrip(ordered);
	EXPECT_EQ(back->getOwnership(), CmContainer::kOwned);
	ASSERT_EQ(back->total(), 3);
	EXPECT_EQ(textOf(back->at(0)), u"apple");
	EXPECT_EQ(textOf(back->at(1)), u"fig");
	EXPECT_EQ(textOf(back->at(2)), u"pear");
	// Each width comes back as it was stored.
	EXPECT_FALSE(static_cast<CmString*>(back->at(1))->isWide());
	EXPECT_TRUE(static_cast<CmString*>(back->at(0))->isWide());
	// The container is the only holder of what it read.
	EXPECT_EQ(referencesOf(back->at(0)), 1u);

	CmArray points(0, -1);
	points.setOwnership(CmContainer::kShared);
	Ref<TestPoint> p(new TestPoint(5));
	points.add(p.get());
	Ref<CmArray> pointsBack = roundTrip(points);
	EXPECT_EQ(pointsBack->getOwnership(), CmContainer::kShared);
	ASSERT_EQ(pointsBack->total(), 1);
	ASSERT_TRUE(pointsBack->at(0)->isTypeOf("TestPoint", true));
	EXPECT_EQ(static_cast<TestPoint*>(pointsBack->at(0))->x, 5);
	EXPECT_EQ(referencesOf(pointsBack->at(0)), 1u);
}

TEST(ContainerAttributeFormTest, DictionaryEntriesRoundTripAsAssociations)
{
	CmBTreeDictionary dictionary;
	dictionary.setOwnership(CmContainer::kOwned);
	dictionary.addPair(new CmString(u"b", -1), new TestPoint(2));
	dictionary.addPair(new CmString(u"a", -1), new TestPoint(1));
	dictionary.addPair(new CmString(u"none", -1), nullptr);

	Ref<CmBTreeDictionary> back = roundTrip(dictionary);
	EXPECT_EQ(back->getOwnership(), CmContainer::kOwned);
	ASSERT_EQ(back->total(), 3);
	for (auto [key, x] : {std::pair{u"a", 1}, std::pair{u"b", 2}})
	{
		CmString probe(key, -1);
		CmObject* value = back->lookup(&probe);
		ASSERT_NE(value, nullptr);
		EXPECT_EQ(static_cast<TestPoint*>(value)->x, x);
	}
	CmString none(u"none", -1);
	EXPECT_TRUE(back->contains(&none));
	EXPECT_EQ(back->lookup(&none), nullptr);
}

TEST(ContainerAttributeFormTest, AnAssociationWritesOnlyWhatItHas)
{
	CmString key(u"k", -1);
	CmAssociation keyOnly(&key, nullptr);
	Ref<FAttributes> set(new FAttributes);
	EXPECT_TRUE(keyOnly.storeAttributes(*set));
	EXPECT_EQ(set->countAttributes(), 1);
	EXPECT_TRUE(set->hasAttribute("Key"));
	EXPECT_FALSE(set->hasAttribute("Obj"));

	CmString value(u"v", -1);
	CmAssociation pair(&key, &value);
	Ref<FAttributes> full(new FAttributes);
	pair.storeAttributes(*full);
	CmAssociation back;
	EXPECT_TRUE(back.restoreAttributes(*full));
	EXPECT_EQ(back.getKey(), &key);
	EXPECT_EQ(back.getValue(), &value);
	// Both handed over with a reference.
	EXPECT_EQ(referencesOf(&key), 2u);
	key.release();
	value.release();

	EXPECT_TRUE(back.restoreAttributes(*set));
	EXPECT_EQ(back.getValue(), nullptr);
	back.getKey()->release();
}

TEST(ContainerAttributeFormTest, ARepeatedDictionaryKeyIsRefusedWithItsKeyAndValue)
{
	CmString key1(u"same", -1), key2(u"same", -1);
	TestPoint value1(1), value2(2);
	CmAssociation first(&key1, &value1), second(&key2, &value2);
	Ref<FAttributes> set(new FAttributes);
	set->setInt("ownership", 1);
	set->addObject("obj", &first, false);
	set->addObject("obj", &second, false);

	// What is read is held by the read set until it goes; the refused entry, its key and its value
	// must not outlive it (the sanitizer run checks that nothing leaks).
	CmBTreeDictionary dictionary;
	{
		Ref<FAttributes> read = throughBinaryArchive(*set);
		ASSERT_TRUE(dictionary.restoreAttributes(*read));
	}
	EXPECT_EQ(dictionary.getOwnership(), CmContainer::kOwned);
	ASSERT_EQ(dictionary.total(), 1);
	CmString probe(u"same", -1);
	EXPECT_EQ(static_cast<TestPoint*>(dictionary.lookup(&probe))->x, 1);
}

TEST(ContainerAttributeFormTest, AStringStoresItsTextUnderSInItsOwnWidth)
{
	for (bool wide : {true, false})
	{
		CmString text = wide ? CmString(u"w\u00e4de", -1) : CmString("plain", -1);
		Ref<FAttributes> set(new FAttributes);
		EXPECT_TRUE(text.storeAttributes(*set));
		if (wide)
			EXPECT_EQ(std::u16string(set->getString16("s")), u"w\u00e4de");
		else
			EXPECT_STREQ(set->getString8("s"), "plain");

		Ref<FAttributes> read = throughBinaryArchive(*set);
		CmString back;
		EXPECT_TRUE(back.restoreAttributes(*read));
		EXPECT_EQ(back.isWide(), wide);
		EXPECT_TRUE(back.isEqual(&text));
	}
	CmString untouched(u"keep", -1);
	Ref<FAttributes> empty(new FAttributes);
	EXPECT_FALSE(untouched.restoreAttributes(*empty));
	EXPECT_EQ(std::u16string(untouched.wideText()), u"keep");
}
