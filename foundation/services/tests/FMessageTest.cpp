// Messages: ids, typed attributes, copying, the interface query, creation by name and id, and the
// binary form.
#include "foundation/services/FMessage.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/services/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Morvellan;
using namespace ValuesTest;
using V = FAttributeValue;

// Holds an owned message and releases it at the end of the test.
struct MessageRef
{
	explicit MessageRef(FMessage* m) : m(m) {}
	~MessageRef() { m->release(); }
	FMessage* operator->() const { return m; }
	FMessage* m;
};

TEST(FMessageTest, IdsCompareExactlyAndCaseSensitively)
{
	MessageRef message(new FMessage("closeWindow"));
	EXPECT_EQ(message->isMessageID("closeWindow"), 1);
	EXPECT_EQ(message->isMessageID("CloseWindow"), 0);
	EXPECT_EQ(message->isMessageID("closeWindo"), 0);
	EXPECT_TRUE(message->isMessage("closeWindow"));
	EXPECT_EQ(message->setMessageID("MsgCloseEscape"), resultOk);
	EXPECT_STREQ(message->getMessageID(), "MsgCloseEscape");

	MessageRef empty(new FMessage);
	EXPECT_EQ(empty->isMessageID(""), 1);
	EXPECT_EQ(empty->isMessageID("x"), 0);
	EXPECT_STREQ(empty->getMessageID(), "");
}

TEST(FMessageTest, TypedGettersAnswerWhetherTheKeyExists)
{
	MessageRef message(new FMessage("m"));
	int64 i = 7;
	double f = 7.5;
	EXPECT_EQ(message->getInt("missing", i), resultFalse);
	EXPECT_EQ(message->getFloat("missing", f), resultFalse);
	EXPECT_EQ(i, 0);
	EXPECT_EQ(f, 0.0);
	EXPECT_EQ(message->getString8("missing"), nullptr);
	EXPECT_EQ(message->getString16("missing"), nullptr);

	message->setInt("count", -3);
	message->setFloat("gain", 0.25);
	message->setString8("name", "abc");
	message->setText16("wide", u"w\u00e9");
	EXPECT_EQ(message->getInt("count", i), resultOk);
	EXPECT_EQ(i, -3);
	EXPECT_EQ(message->getFloat("gain", f), resultOk);
	EXPECT_EQ(f, 0.25);
	EXPECT_STREQ(message->getString8("name"), "abc");
	EXPECT_EQ(std::u16string(message->getString16("wide")), u"w\u00e9");
	EXPECT_EQ(std::u16string(message->getText16("wide")), u"w\u00e9");
	EXPECT_EQ(message->getString8("count"), nullptr);
	EXPECT_EQ(message->getIntValue("count"), -3);
	EXPECT_EQ(message->getFloatValue("gain"), 0.25);
	EXPECT_EQ(message->getFloatValue("missing"), 0.0);

	// A set on an existing key replaces the value in place.
	message->setInt("name", 4);
	EXPECT_EQ(message->getIntValue("name"), 4);
	EXPECT_EQ(message->getAttributes().getArray()->total(), 4);
	EXPECT_TRUE(message->removeAttribute("name"));
	EXPECT_FALSE(message->removeAttribute("name"));
	EXPECT_FALSE(message->hasAttribute("name"));
}

TEST(FMessageTest, InterfacesAndObjectsHoldTheirReferencesAndNullRemoves)
{
	MessageRef message(new FMessage("m"));
	auto* component = new PlainComponent;
	EXPECT_EQ(message->setInterface("face", static_cast<FObject*>(component)), resultOk);
	EXPECT_EQ(message->getAttributes().findValue("face")->getFlags(), V::kInterface | V::kReference);
	EXPECT_EQ(message->getInterface("face"), static_cast<FUnknown*>(static_cast<FObject*>(component)));
	// A component that is no classic object is not handed out as one.
	EXPECT_EQ(message->getObject("face"), nullptr);
	EXPECT_EQ(message->setInterface("face", nullptr), resultOk);
	EXPECT_FALSE(message->hasAttribute("face"));
	EXPECT_EQ(component->release(), 0u);

	auto* owned = new CmBuffer(1);
	auto* shared = new CmBuffer(2);
	EXPECT_TRUE(message->setObject("owned", owned, 1));
	EXPECT_TRUE(message->setObject("shared", shared, 2));
	EXPECT_EQ(message->getObject("owned"), owned);
	EXPECT_EQ(message->getInterface("owned"), static_cast<FUnknown*>(static_cast<FObject*>(owned)));
	EXPECT_TRUE(message->setObject("shared", nullptr, 0));
	EXPECT_EQ(shared->release(), 0u);

	// An interface that is a classic object comes back as that object.
	auto* behind = new CmBuffer(3);
	message->setInterface("behind", static_cast<FObject*>(behind));
	EXPECT_EQ(message->getObject("behind"), behind);
	behind->release();

	// Null on a missing key creates nothing.
	EXPECT_TRUE(message->setObject("none", nullptr, 1));
	EXPECT_EQ(message->setInterface("none", nullptr), resultOk);
	EXPECT_FALSE(message->hasAttribute("none"));
	EXPECT_EQ(message->getInterface("missing"), nullptr);
	message->setInt("number", 1);
	EXPECT_EQ(message->getInterface("number"), nullptr);
}

TEST(FMessageTest, PointersAreHeldPlainAndNeverCopiedIntoOtherKinds)
{
	MessageRef message(new FMessage("Get Value ID"));
	int target = 0;
	EXPECT_TRUE(message->setPointer("String", &target));
	EXPECT_EQ(message->getPointer("String"), &target);
	EXPECT_EQ(message->getAttributes().findValue("String")->getFlags(), V::kPointer | V::kTransient);
	int other = 0;
	message->setPointer("String", &other);
	EXPECT_EQ(message->getPointer("String"), &other);
	message->setInt("number", 1);
	EXPECT_EQ(message->getPointer("number"), nullptr);
	EXPECT_EQ(message->getPointer("missing"), nullptr);
}

TEST(FMessageTest, CopiesCloneEntriesAndLeaveOutNotCopiedOnes)
{
	MessageRef message(new FMessage("copy me"));
	message->setInt("n", 5);
	message->setObject("object", new CmBuffer("ab", 2), 1);
	FStrIDAttributeList& list = const_cast<FStrIDAttributeList&>(message->getAttributes());
	list.setInt("private", 9, V::kCreateNotCopied);

	MessageRef copy(static_cast<FMessage*>(message->clone()));
	EXPECT_TRUE(copy->isMessage("copy me"));
	EXPECT_FALSE(copy->hasAttribute("private"));
	EXPECT_EQ(copy->getIntValue("n"), 5);
	EXPECT_NE(copy->getObject("object"), message->getObject("object"));
	EXPECT_TRUE(copy->getObject("object")->isEqual(message->getObject("object")));
	copy->setInt("n", 6);
	EXPECT_EQ(message->getIntValue("n"), 5);

	MessageRef bare(new FMessage(*MessageRef(new FMessage("bare")).m));
	EXPECT_EQ(bare->getAttributes().getArray(), nullptr);
}

TEST(FMessageTest, BothInterfaceIdsAnswerTheMessageInterface)
{
	MessageRef message(new FMessage("m"));
	for (const FUID* id : {&IMessage::iid, &IMessage2::iid})
	{
		void* face = nullptr;
		ASSERT_EQ(message->queryInterface(id->toTUID(), &face), resultOk);
		EXPECT_EQ(face, static_cast<IMessage2*>(message.m));
		static_cast<IMessage2*>(face)->release();
	}
	// The interface reaches the same object and its typed operations.
	IMessage2* face = message->asMessage2();
	face->setInt("k", 3);
	EXPECT_EQ(message->getIntValue("k"), 3);
	void* object = nullptr;
	ASSERT_EQ(face->queryInterface(FObject::iid, &object), resultOk);
	EXPECT_EQ(object, static_cast<FObject*>(message.m));
	message->release();
	EXPECT_TRUE(message->isTypeOf("CmObject", true));
	EXPECT_FALSE(message->isTypeOf("CmObject", false));
	EXPECT_STREQ(message->className(), "FMessage");
}

TEST(FMessageTest, TheFactoryMakesMessagesByNameAndByEitherInterfaceId)
{
	FUnknown* byName = ClassFactory::instance()->createInstance("FMessage");
	ASSERT_NE(byName, nullptr);
	FObject* object = FObject::objectFromUnknown(byName);
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(object->isTypeOf("FMessage", false));
	byName->release();

	for (const FUID* id : {&IMessage::iid, &IMessage2::iid})
	{
		FUnknown* made = ClassFactory::instance()->createInstance(*id);
		ASSERT_NE(made, nullptr);
		auto* face = static_cast<IMessage2*>(made);
		face->setMessageID("made");
		EXPECT_EQ(face->isMessageID("made"), 1);
		EXPECT_EQ(face->release(), 0u);
	}
}

class FMessageBinaryTest : public ::testing::Test
{
protected:
	ArchiveBytes archive;
};

TEST_F(FMessageBinaryTest, RoundTripKeepsIdAndStoredEntriesButNotPointers)
{
	MessageRef message(new FMessage("openDocument"));
	int local = 0;
	message->setInt("count", 12);
	message->setFloat("gain", -1.5);
	message->setString8("path", "a/b");
	message->setString16("title", u"T\u00fctel");
	message->setPointer("ModelPtr", &local);
	ASSERT_TRUE(message->writeBinary(archive.writer()));

	MessageRef back(new FMessage);
	ASSERT_TRUE(back->readBinary(archive.reader()));
	EXPECT_STREQ(back->getMessageID(), "openDocument");
	EXPECT_EQ(back->getIntValue("count"), 12);
	EXPECT_EQ(back->getFloatValue("gain"), -1.5);
	EXPECT_STREQ(back->getString8("path"), "a/b");
	EXPECT_EQ(std::u16string(back->getString16("title")), u"T\u00fctel");
	EXPECT_FALSE(back->hasAttribute("ModelPtr"));
	EXPECT_EQ(back->getAttributes().getArray()->total(), 4);
}

TEST_F(FMessageBinaryTest, MessagesWithoutStoredEntriesWriteTheIdAndACountOfZero)
{
	const std::vector<uint8> expected{3, 0, 0, 0, 'h', 'i', 0, 0, 0, 0, 0};
	MessageRef plain(new FMessage("hi"));
	ASSERT_TRUE(plain->writeBinary(archive.writer()));
	EXPECT_EQ(archive.bytes(), expected);

	ArchiveBytes pointerOnly;
	MessageRef pointer(new FMessage("hi"));
	int answer = 0;
	pointer->setPointer("String", &answer);
	ASSERT_TRUE(pointer->writeBinary(pointerOnly.writer()));
	EXPECT_EQ(pointerOnly.bytes(), expected);

	ArchiveBytes emptyId;
	MessageRef empty(new FMessage);
	ASSERT_TRUE(empty->writeBinary(emptyId.writer()));
	EXPECT_EQ(emptyId.bytes(), (std::vector<uint8>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FMessageBinaryTest, ReadingReplacesEntriesOnlyWhenTheStreamHasSome)
{
	MessageRef source(new FMessage("s"));
	source->setInt("fresh", 1);
	ASSERT_TRUE(source->writeBinary(archive.writer()));

	MessageRef target(new FMessage("old"));
	target->setInt("stale", 2);
	ASSERT_TRUE(target->readBinary(archive.reader()));
	EXPECT_TRUE(target->hasAttribute("fresh"));
	EXPECT_FALSE(target->hasAttribute("stale"));

	ArchiveBytes none;
	MessageRef empty(new FMessage("e"));
	ASSERT_TRUE(empty->writeBinary(none.writer()));
	ASSERT_TRUE(target->readBinary(none.reader()));
	EXPECT_STREQ(target->getMessageID(), "e");
	EXPECT_TRUE(target->hasAttribute("fresh"));
}

TEST_F(FMessageBinaryTest, ADamagedCountOnAShortStreamEndsTheRead)
{
	// Id "x", then a count of two billion entries with nothing behind it.
	MessageRef target(new FMessage);
	EXPECT_FALSE(target->readBinary(archive.readerOver({2, 0, 0, 0, 'x', 0, 0x00, 0x94, 0x35, 0x77})));
	EXPECT_STREQ(target->getMessageID(), "x");

	// A refused id length fails before anything else.
	MessageRef refused(new FMessage("kept"));
	EXPECT_FALSE(refused->readBinary(archive.readerOver({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0})));
}

} // namespace
