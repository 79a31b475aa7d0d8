#include "foundation/archive/ArchiveErrorHook.h"
#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FBinArchive.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"
#include "foundation/base/text/String.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Morvellan;
using namespace ArchiveTest;

namespace {

using Bytes = std::vector<uint8>;

Bytes write(FAttributes& attributes, bool expectOk = true)
{
	Ref<FMemoryStream> stream(new FMemoryStream);
	FBinArchive archive(stream.get(), FBinArchive::kModeWrite);
	EXPECT_EQ(archive.writeAttributeList(attributes), expectOk);
	return Bytes(stream->getData(), stream->getData() + stream->getSize());
}

Ref<FAttributes> read(const Bytes& bytes, bool expectOk = true)
{
	Bytes copy = bytes;
	Ref<FMemoryStream> stream(new FMemoryStream(copy.data(), static_cast<int64>(copy.size())));
	Ref<FAttributes> result(new FAttributes);
	FBinArchive archive(stream.get(), FBinArchive::kModeRead);
	EXPECT_EQ(archive.readAttributeList(*result), expectOk);
	return result;
}

Bytes text8(const char* text)
{
	size_t length = std::strlen(text) + 1;
	Bytes out(4 + length, 0);
	out[0] = static_cast<uint8>(length);
	std::memcpy(out.data() + 4, text, length);
	return out;
}

// The byte sequences of one integer entry, and how many times a short sequence occurs in bytes.
int countOf(const Bytes& bytes, const Bytes& part)
{
	int found = 0;
	for (size_t i = 0; i + part.size() <= bytes.size(); ++i)
		found += std::equal(part.begin(), part.end(), bytes.begin() + static_cast<ptrdiff_t>(i));
	return found;
}

// A set with every kind of value, one object under two names and again in an object list.
Ref<FAttributes> makeFullSet(TestPoint*& shared)
{
	Ref<FAttributes> set(new FAttributes);
	set->setInt("int", -7);
	set->setFloat("float", 0.25);
	set->setString8("text8", "plain");
	set->setString16("text16", u"w\u00e4de");
	set->addInt("ints", 1);
	set->addInt("ints", 2);
	set->addFloat("floats", 1.5);
	set->addString("texts", u"one");
	set->addString8("texts", "two");
	auto* sub = new FAttributes;
	sub->setInt("inSub", 3);
	set->addAttributes("subs", sub);
	uint8 block[3] = {0xAA, 0xBB, 0xCC};
	set->setBinaryData("block", block, 3, true);
	auto* nested = new FAttributes;
	nested->setString8("deep", "yes");
	set->setObject("nested", nested, FAttributes::kAdopt);
	shared = new TestPoint(42);
	set->setObject("first", shared, FAttributes::kShare);
	set->setObject("second", shared, FAttributes::kShare);
	set->addObject("objects", shared, false);
	return set;
}

} // namespace

TEST(FBinArchiveTest, WritesTheDocumentedBytes)
{
	auto empty = Ref<FAttributes>(new FAttributes);
	EXPECT_EQ(write(*empty), (Bytes{0, 0, 0, 0}));

	Ref<FAttributes> one(new FAttributes);
	one->setInt("a", 5);
	EXPECT_EQ(write(*one), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0x61, 0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0}));

	Ref<FAttributes> wide(new FAttributes);
	wide->setString16("a", u"ab");
	Bytes bytes = write(*wide);
	EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.end()), (Bytes{8, 0, 6, 0, 0, 0, 0x61, 0x62, 0, 0xEF, 0xBB, 0xBF}));
	auto back = read(bytes);
	EXPECT_EQ(std::u16string(back->getString16("a")), u"ab");
	String text;
	ASSERT_TRUE(back->getString("a", text));
	EXPECT_TRUE(text.isWide());
}

TEST(FBinArchiveTest, EveryKindRoundTripsAndASharedObjectIsWrittenOnce)
{
	TestPoint* shared = nullptr;
	auto set = makeFullSet(shared);
	Bytes bytes = write(*set);
	// One full record of the class, everywhere else the id of the first.
	EXPECT_EQ(countOf(bytes, text8("TestPoint")), 1);

	int madeBefore = TestPoint::made;
	auto back = read(bytes);
	EXPECT_EQ(back->countAttributes(), set->countAttributes());
	EXPECT_EQ(back->getIntValue("int"), -7);
	double number = 0;
	EXPECT_TRUE(back->getFloat("float", number));
	EXPECT_EQ(number, 0.25);
	EXPECT_STREQ(back->getString8("text8"), "plain");
	EXPECT_EQ(std::u16string(back->getString16("text16")), u"w\u00e4de");
	int64 item = 0;
	EXPECT_TRUE(back->getNextInt("ints", item));
	EXPECT_TRUE(back->getNextInt("ints", item));
	EXPECT_EQ(item, 2);
	EXPECT_TRUE(back->getNextFloat("floats", number));
	EXPECT_EQ(number, 1.5);
	String text;
	EXPECT_TRUE(back->getNextString("texts", text));
	EXPECT_TRUE(back->getNextString("texts", text));
	EXPECT_STREQ(text.narrowText(), "two");
	Ref<FAttributes> sub(back->getNextAttributes("subs"));
	ASSERT_TRUE(sub);
	EXPECT_EQ(sub->getIntValue("inSub"), 3);
	EXPECT_EQ(back->getBinaryDataSize("block"), 3);
	EXPECT_EQ(static_cast<const uint8*>(back->getBinaryDataPointer("block"))[2], 0xCC);
	ASSERT_NE(back->getAttributes("nested"), nullptr);
	EXPECT_STREQ(back->getAttributes("nested")->getString8("deep"), "yes");

	CmObject* first = FAttributes::objectOf(back->findEntry("first"));
	CmObject* second = FAttributes::objectOf(back->findEntry("second"));
	ASSERT_TRUE(first && first->isTypeOf("FXmlInstance", false));
	ASSERT_TRUE(second && second->isTypeOf("FXmlReference", false));
	EXPECT_EQ(static_cast<FXmlReference*>(second)->getTarget(), first);
	EXPECT_EQ(TestPoint::made, madeBefore); // nothing is made before it is asked for

	Ref<CmObject> a(back->getObject("first", "TestPoint"));
	Ref<CmObject> b(back->getObject("second", "TestPoint"));
	Ref<CmObject> c(back->getNextObject("objects", "TestPoint"));
	ASSERT_TRUE(a);
	EXPECT_EQ(a.get(), b.get());
	EXPECT_EQ(a.get(), c.get());
	EXPECT_EQ(static_cast<TestPoint*>(a.get())->x, 42);
	EXPECT_EQ(TestPoint::made, madeBefore + 1);
	shared->release();
}

TEST(FBinArchiveTest, AMadeObjectAndItsRecordAreWrittenUnderOneId)
{
	TestPoint* shared = nullptr;
	auto set = makeFullSet(shared);
	auto back = read(write(*set));
	shared->release();
	// Ask the record for its object, then hold that object directly as well.
	Ref<CmObject> made(back->getObject("first"));
	back->setObject("direct", made.get(), FAttributes::kShare);
	Bytes again = write(*back);
	EXPECT_EQ(countOf(again, text8("TestPoint")), 1);

	auto third = read(again);
	Ref<CmObject> x(third->getObject("first"));
	Ref<CmObject> y(third->getObject("direct"));
	ASSERT_TRUE(x);
	EXPECT_EQ(x.get(), y.get());
}

TEST(FBinArchiveTest, WritingGoesThroughTheObjectArchiveAndAppendsOnRead)
{
	Ref<FAttributes> set(new FAttributes);
	set->setInt("a", 1);
	Ref<FMemoryStream> stream(new FMemoryStream);
	{
		FNewArchive archive(stream.get(), FArchive::kModeWrite);
		ASSERT_TRUE(set->writeBinary(archive));
	}
	stream->rewind();
	Ref<FAttributes> target(new FAttributes);
	target->setInt("a", 0);
	FNewArchive archive(stream.get(), FArchive::kModeRead);
	ASSERT_TRUE(target->readBinary(archive));
	EXPECT_EQ(target->countAttributes(), 2);
	EXPECT_EQ(target->getIntValue("a"), 0);
}

TEST(FBinArchiveTest, UnknownClassesAreReportedToTheInstalledHook)
{
	RecordingHook hook;
	ArchiveErrorHookInstaller installed(&hook);

	// A record of a class nobody registered: read without error, reported on the first request only.
	Bytes record = {1, 0, 0, 0};
	Bytes name = text8("r");
	record.insert(record.end(), name.begin(), name.end());
	record.insert(record.end(), {2, 0, 20, 0});
	Bytes cls = text8("NoSuchClass");
	record.insert(record.end(), cls.begin(), cls.end());
	record.insert(record.end(), {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
	auto back = read(record);
	EXPECT_TRUE(hook.errors.empty());
	EXPECT_EQ(back->getObject("r"), nullptr);
	EXPECT_EQ(back->getObject("r"), nullptr);
	ASSERT_EQ(hook.errors.size(), 1u);
	EXPECT_EQ(hook.errors[0], (std::pair<int32, std::string>(kErrorUnknownClass, "NoSuchClass")));

	// Code 108 makes objects at once: the unknown one is skipped and the read goes on.
	Bytes legacy = {2, 0, 0, 0};
	legacy.insert(legacy.end(), name.begin(), name.end());
	legacy.insert(legacy.end(), {2, 0, 108, 0});
	legacy.insert(legacy.end(), cls.begin(), cls.end());
	legacy.insert(legacy.end(), {0, 0, 0, 0});
	Bytes after = text8("after");
	legacy.insert(legacy.end(), after.begin(), after.end());
	legacy.insert(legacy.end(), {1, 0, 3, 0, 0, 0, 0, 0, 0, 0});
	hook.errors.clear();
	auto skipped = read(legacy);
	EXPECT_EQ(hook.errors.size(), 1u);
	EXPECT_FALSE(skipped->hasAttribute("r"));
	EXPECT_EQ(skipped->getIntValue("after"), 3);
}

TEST(FBinArchiveTest, DamagedStreamsFailWithoutBuildingWhatTheyClaim)
{
	TestPoint* shared = nullptr;
	auto set = makeFullSet(shared);
	Bytes bytes = write(*set);
	shared->release();
	// Every cut of the document is a failed read.
	for (size_t cut = 0; cut < bytes.size(); ++cut)
		read(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)), false);

	// Counts far beyond the bytes left are refused before anything is made: the claimed entries are not there,
	// not even with the items that did follow the claim.
	EXPECT_EQ(read(Bytes{0xFF, 0xFF, 0xFF, 0x7F}, false)->countAttributes(), 0);
	for (uint8 code : {FBinArchive::kCodeIntList, FBinArchive::kCodeFloatList, FBinArchive::kCodeStringList,
	                   FBinArchive::kCodeSubList, FBinArchive::kCodeBinary})
	{
		Bytes hugeList = {1, 0, 0, 0, 2, 0, 0, 0, 'l', 0, 2, 0, code, 0, 0xFF, 0xFF, 0xFF, 0x7F};
		hugeList.resize(hugeList.size() + 16, 1); // two items' worth
		auto back = read(hugeList, false);
		EXPECT_FALSE(back->hasAttribute("l")) << int(code);
		EXPECT_EQ(back->getQueueItemCount("l"), 0) << int(code);
		EXPECT_EQ(back->countAttributes(), 0) << int(code);
	}

	// Nesting beyond any real document is refused instead of exhausting the stack, and no level is kept.
	Bytes deep;
	for (int level = 0; level < FBinArchive::kMaxNestingDepth + 1; ++level)
		deep.insert(deep.end(), {1, 0, 0, 0, 2, 0, 0, 0, 'n', 0, 2, 0, 6, 0});
	deep.insert(deep.end(), {0, 0, 0, 0});
	EXPECT_EQ(read(deep, false)->countAttributes(), 0);

	// A text length from 50,001 on fails the read; the text is not stored.
	Bytes longText = {1, 0, 0, 0, 2, 0, 0, 0, 't', 0, 8, 0, 0x51, 0xC3, 0, 0};
	longText.resize(longText.size() + 50001, 'x');
	EXPECT_EQ(read(longText, false)->countAttributes(), 0);
}

TEST(FBinArchiveTest, EmptyTextsAndUnresolvedReferencesReadBackAsWritten)
{
	Ref<FAttributes> set(new FAttributes);
	set->setString8("empty", "");
	set->addObject("list", new FXmlReference(77), true);
	Bytes bytes = write(*set);
	// The unresolved reference is item code 21 with id 0.
	EXPECT_EQ(countOf(bytes, Bytes{201, 0, 1, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
	auto back = read(bytes);
	EXPECT_FALSE(back->hasAttribute("empty"));
	EXPECT_EQ(back->getQueueItemCount("list"), 1);
	EXPECT_EQ(back->getNextObject("list"), nullptr);

	Ref<FAttributes> refusing(new FAttributes);
	refusing->setObject("u", new Unstorable, FAttributes::kAdopt);
	write(*refusing, false);
}

TEST(FBinArchiveTest, AReferenceClosingACircleOfRecordsIsLeftUnresolved)
{
	auto count = [](CmObject* object) {
		object->addRef();
		return static_cast<int32>(object->release());
	};
	auto append = [](Bytes& to, const Bytes& part) { to.insert(to.end(), part.begin(), part.end()); };
	auto instance = [&](Bytes& to, const char* name, const char* className, uint8 id, const char* inner, uint8 innerId) {
		append(to, text8(name));
		append(to, {2, 0, 20, 0});
		append(to, text8(className));
		append(to, {id, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
		append(to, text8(inner));
		append(to, {2, 0, 21, 0, innerId, 0, 0, 0, 0, 0, 0, 0});
	};
	// Record 5 holds a reference to 5; record 1 holds one to 2, which comes later and refers back
	// to 1. Each would close a circle of references that nothing frees: 2's reference back to 1
	// resolves, 1's reference ahead to 2 stays unresolved.
	Bytes bytes = {3, 0, 0, 0};
	instance(bytes, "self", "", 5, "me", 5);
	instance(bytes, "one", "", 1, "next", 2);
	instance(bytes, "two", "NoSuchClass", 2, "back", 1);
	auto back = read(bytes);
	for (const char* name : {"self", "one", "two"})
	{
		SCOPED_TRACE(name);
		ASSERT_NE(back->findEntry(name), nullptr);
		auto* record = static_cast<FXmlInstance*>(back->findEntry(name)->getObjectValue());
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(count(record), std::string(name) == "one" ? 2 : 1);
		// Making nothing gives the stored attributes back in every case.
		EXPECT_EQ(back->getObject(name), nullptr);
		EXPECT_EQ(record->getAttributes(), nullptr);
	}
}
