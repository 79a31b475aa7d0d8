// The attribute value cell: kinds and ownership, text reading, copies, and the binary form with the
// checks a reader makes on what a file claims.
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/text/CmString.h"
#include "foundation/services/FAttributeValue.h"
#include "foundation/services/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Morvellan;
using namespace ValuesTest;
using V = FAttributeValue;

int32 refCountOf(FUnknown* object)
{
	object->addRef();
	return static_cast<int32>(object->release());
}

TEST(FAttributeValueTest, NumbersAreNotConvertedButTextsAreScanned)
{
	V value;
	value.setFloat(2.5);
	EXPECT_EQ(value.getInt(), 0);
	value.setInt(3);
	EXPECT_EQ(value.getFloat(), 0.0);
	EXPECT_EQ(value.getFlags(), V::kInteger);

	struct Case
	{
		const char8* text;
		int64 integer;
		double number;
	};
	for (const Case& c : {Case{"1,5", 1, 1.5}, Case{"abc42", 42, 42.0}, Case{"none", 0, 0.0}})
	{
		value.setString8(c.text, false);
		EXPECT_EQ(value.getInt(), c.integer) << c.text;
		EXPECT_DOUBLE_EQ(value.getFloat(), c.number) << c.text;
		value.setString16(String(c.text).wideText(), false);
		EXPECT_EQ(value.getInt(), c.integer) << c.text;
	}
	value.setPointer(&value);
	EXPECT_EQ(value.getInt(), 0);
	EXPECT_EQ(value.getPointer(), &value);
}

TEST(FAttributeValueTest, ReadingRawUtf16AsEightBitMakesAnOwnedCopy)
{
	char16 caller[] = u"Take";
	V value;
	value.setString16(caller, true);
	EXPECT_EQ(value.getFlags(), V::kText | V::kWide | V::kReference);
	EXPECT_EQ(value.getString16(), caller);

	EXPECT_STREQ(value.getString8(), "Take");
	EXPECT_EQ(value.getFlags() & V::kReference, 0);
	EXPECT_EQ(value.getFlags() & V::kKindMask, V::kText);
	caller[0] = u'M';
	EXPECT_STREQ(value.getString8(), "Take");
}

TEST(FAttributeValueTest, StoringTextOfTheOtherWidthRecordsTheNewWidth)
{
	V value;
	value.setString8("one", false);
	EXPECT_FALSE(value.isWideText());
	value.setString16(u"two", false);
	EXPECT_TRUE(value.isWideText());
	EXPECT_EQ(value.getFlags(), V::kText | V::kWide);
	EXPECT_EQ(std::u16string(value.getString16()), u"two");
}

TEST(FAttributeValueTest, StoringTheHeldObjectAgainChangesNothing)
{
	auto* object = new CmBuffer(4);
	{
		V value;
		value.setObject(object, V::kReference);
		EXPECT_EQ(refCountOf(object), 2);
		value.setObject(object, V::kOwned);
		EXPECT_EQ(refCountOf(object), 2);
		EXPECT_EQ(value.getFlags(), V::kObject | V::kReference);
		EXPECT_EQ(value.takeObject(), object);
		EXPECT_EQ(value.getObjectValue(), nullptr);
	}
	// takeObject handed the value's reference over unreleased.
	EXPECT_EQ(refCountOf(object), 2);
	object->release();
	object->release();
}

TEST(FAttributeValueTest, SettersKeepTheEntryBits)
{
	struct Entry : V
	{
		Entry() : V(entryBitsOf(kCreateTransient | kCreateNotCopied | kCreateByValue | kCreateAppend)) {}
	} entry;
	EXPECT_EQ(entry.getFlags(), V::kTransient | V::kNotCopied | V::kByValue);
	entry.setInt(1);
	entry.setString8("x", true);
	entry.setPointer(nullptr);
	EXPECT_EQ(entry.getFlags(), V::kTransient | V::kNotCopied | V::kByValue | V::kPointer);
}

TEST(FAttributeValueTest, CopiesCloneOwnedObjectsAndShareReferencedOnes)
{
	auto* owned = new CmBuffer("abc", 3);
	auto* shared = new CmBuffer(2);
	V a;
	a.setObject(owned, V::kOwned);
	V b;
	b.setObject(shared, V::kReference);

	V copyA(a);
	V copyB(b);
	ASSERT_NE(copyA.getObjectValue(), owned);
	EXPECT_TRUE(owned->isEqual(copyA.getObjectValue()));
	EXPECT_EQ(copyA.getFlags(), V::kObject | V::kOwned);
	EXPECT_EQ(copyB.getObjectValue(), shared);
	EXPECT_EQ(refCountOf(shared), 3);
	shared->release();
}

TEST(FAttributeValueTest, CopiedInterfacesAreClonedWhenTheyCanBeAndSharedOtherwise)
{
	{
		auto* cloneable = new PersistentComponent(7);
		V value;
		value.setInterface(static_cast<IPersistent*>(cloneable), V::kOwned);
		V copy(value);
		ASSERT_NE(copy.getInterfaceValue(), value.getInterfaceValue());
		EXPECT_EQ(copy.getFlags(), V::kInterface | V::kOwned);
		EXPECT_EQ(PersistentComponent::alive, 2);
	}
	EXPECT_EQ(PersistentComponent::alive, 0);
	{
		auto* plain = new PlainComponent;
		V value;
		value.setInterface(plain, V::kOwned);
		V copy(value);
		EXPECT_EQ(copy.getInterfaceValue(), static_cast<FUnknown*>(plain));
		EXPECT_EQ(copy.getFlags(), V::kInterface | V::kReference);
		EXPECT_EQ(refCountOf(plain), 2);
	}
	EXPECT_EQ(PlainComponent::alive, 0);
}

TEST(FAttributeValueTest, CopiedTextsKeepTheirRecordedWidth)
{
	V wide;
	wide.setString16(u"w", false);
	V narrow;
	narrow.setString8("n", false);
	// Reading in the other width may change what the string holds, not what the flags recorded.
	wide.getString8();
	narrow.getString16();
	V wideCopy(wide);
	V narrowCopy(narrow);
	EXPECT_TRUE(wideCopy.isWideText());
	EXPECT_FALSE(narrowCopy.isWideText());
	EXPECT_EQ(wideCopy.getFlags(), V::kText | V::kWide);
}

// The binary form of one value.
class FAttributeValueBinaryTest : public ::testing::Test
{
protected:
	bool roundTrip(V& source, V& target)
	{
		if (!source.writeBinary(archive.writer()))
			return false;
		return target.readBinary(archive.reader());
	}

	ArchiveBytes archive;
};

TEST_F(FAttributeValueBinaryTest, NumbersAndTextsComeBack)
{
	V number;
	number.setInt(-5);
	V back;
	ASSERT_TRUE(roundTrip(number, back));
	EXPECT_EQ(back.getInt(), -5);
	// Flags word 0x0001, then the int64.
	std::vector<uint8> expected{0x01, 0x00, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
	EXPECT_EQ(archive.bytes(), expected);
}

TEST_F(FAttributeValueBinaryTest, RawTextsPointersAndEmptyValuesFailToWrite)
{
	char8 text[] = "raw";
	V raw;
	raw.setString8(text, true);
	EXPECT_FALSE(raw.writeBinary(archive.writer()));
	// The flags word has been written by then.
	EXPECT_EQ(archive.bytes().size(), 2u);

	V pointer;
	pointer.setPointer(text);
	EXPECT_FALSE(pointer.writeBinary(archive.writer()));
	V empty;
	EXPECT_FALSE(empty.writeBinary(archive.writer()));
}

TEST_F(FAttributeValueBinaryTest, UnreadableOrUnknownKindsRecordMinus97)
{
	struct Case
	{
		std::vector<uint8> bytes;
		const char* what;
	};
	for (const Case& c : {Case{{}, "no flags word"}, Case{{0x01}, "half a flags word"},
	                      Case{{0x00, 0x00}, "empty kind"}, Case{{0x00, 0x02}, "plain pointer"},
	                      Case{{0x05, 0x00}, "two kinds"}})
	{
		ArchiveBytes bytes;
		FNewArchive& reader = bytes.readerOver(c.bytes);
		V value;
		value.setInt(9);
		EXPECT_FALSE(value.readBinary(reader)) << c.what;
		EXPECT_EQ(reader.checkError(), -97) << c.what;
		EXPECT_EQ(value.getInt(), 9) << c.what;
	}
}

TEST_F(FAttributeValueBinaryTest, AShortPayloadFailsAndLeavesTheValue)
{
	V value;
	value.setInt(9);
	FNewArchive& reader = archive.readerOver({0x01, 0x00, 0x01, 0x02, 0x03});
	EXPECT_FALSE(value.readBinary(reader));
	EXPECT_EQ(value.getInt(), 9);
	EXPECT_EQ(value.getFlags(), V::kInteger);
}

TEST_F(FAttributeValueBinaryTest, ReadValuesAreAlwaysOwnedWhateverTheFileClaims)
{
	// An owned string written, then the stored flags forged to claim a raw, unowned text.
	V text;
	text.setString16(u"forged", false);
	ASSERT_TRUE(text.writeBinary(archive.writer()));
	std::vector<uint8> bytes = archive.bytes();
	bytes[0] = static_cast<uint8>(V::kText | V::kReference);
	bytes[1] = static_cast<uint8>(V::kWide >> 8);
	V back;
	ASSERT_TRUE(back.readBinary(archive.readerOver(bytes)));
	EXPECT_EQ(back.getFlags(), V::kText | V::kWide);
	EXPECT_EQ(std::u16string(back.getString16()), u"forged");

	// An object stored as if it were only referenced comes back owned: one release frees it.
	ArchiveBytes objectBytes;
	V object;
	object.setObject(new CmBuffer("xy", 2), V::kOwned);
	ASSERT_TRUE(object.writeBinary(objectBytes.writer()));
	bytes = objectBytes.bytes();
	bytes[0] = static_cast<uint8>(V::kObject | V::kReference | V::kTransient);
	V objectBack;
	ASSERT_TRUE(objectBack.readBinary(objectBytes.readerOver(bytes)));
	EXPECT_EQ(objectBack.getFlags(), V::kObject | V::kOwned | V::kTransient);
	EXPECT_TRUE(object.getObjectValue()->isEqual(objectBack.getObjectValue()));
}

TEST_F(FAttributeValueBinaryTest, InterfacesTravelAsTheirComponentForm)
{
	{
		auto* component = new PersistentComponent(42);
		V value;
		value.setInterface(static_cast<IPersistent*>(component), V::kOwned);
		V back;
		ASSERT_TRUE(roundTrip(value, back));
		EXPECT_EQ(back.getFlags(), V::kInterface | V::kOwned);
		void* face = nullptr;
		ASSERT_EQ(back.getInterfaceValue()->queryInterface(IPersistent::iid, &face), resultOk);
		EXPECT_EQ(static_cast<PersistentComponent*>(static_cast<IPersistent*>(face))->level, 42);
		static_cast<IPersistent*>(face)->release();
		EXPECT_EQ(PersistentComponent::alive, 2);
	}
	EXPECT_EQ(PersistentComponent::alive, 0);

	auto* plain = new PlainComponent;
	V plainValue;
	plainValue.setInterface(plain, V::kOwned);
	EXPECT_FALSE(plainValue.writeBinary(archive.writer()));
}

} // namespace
