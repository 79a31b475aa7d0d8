// Tagged value: what it owns, what it frees and how copies take their own share.
#include "foundation/base/objects/FVariant.h"

#include "foundation/base/objects/FObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace Morvellan {
namespace {

class Counted : public FObject
{
public:
	int32 count() const { return refCount.load(); }
};

char8* heapText(const char8* text)
{
	auto* copy = static_cast<char8*>(std::malloc(std::strlen(text) + 1));
	std::strcpy(copy, text);
	return copy;
}

TEST(FVariantTest, EmptyingFreesOwnedTextsAndReleasesOwnedObjects)
{
	auto* object = new Counted;
	object->addRef();
	{
		FVariant v;
		v.setObject(object);
		v.setOwner(true);
		EXPECT_EQ(v.getType(), FVariant::kObject | FVariant::kOwner);
	}
	EXPECT_EQ(object->count(), 1);
	{
		FVariant borrowed(static_cast<FUnknown*>(object));
		EXPECT_EQ(borrowed.getType(), FVariant::kObject);
	}
	EXPECT_EQ(object->count(), 1);

	FVariant v;
	v.setString8(heapText("owned"));
	v.setOwner(true);
	v.setInt(4); // frees the text (the leak checker of the sanitizer build would see it otherwise)
	EXPECT_EQ(v.getType(), FVariant::kInteger);
	EXPECT_EQ(v.getInt(), 4);
	v.setString16(u"wide");
	v.empty();
	EXPECT_TRUE(v.isEmpty());
	EXPECT_EQ(v.getString16(), nullptr);
	object->release();
}

TEST(FVariantTest, CopiesDuplicateTextsAndReferenceObjects)
{
	const char8* text = "eight";
	const char16* wide = u"sixteen";
	auto* object = new Counted;

	FVariant narrowSource(text), wideSource(wide), objectSource(static_cast<FUnknown*>(object));
	FVariant narrowCopy(narrowSource), wideCopy, objectCopy;
	wideCopy = wideSource;
	objectCopy = objectSource;

	EXPECT_EQ(narrowCopy.getType(), FVariant::kString8 | FVariant::kOwner);
	EXPECT_NE(narrowCopy.getString8(), text);
	EXPECT_STREQ(narrowCopy.getString8(), "eight");
	EXPECT_EQ(wideCopy.getType(), FVariant::kString16 | FVariant::kOwner);
	EXPECT_NE(wideCopy.getString16(), wide);
	EXPECT_EQ(std::u16string(wideCopy.getString16()), u"sixteen");
	EXPECT_EQ(objectCopy.getType(), FVariant::kObject | FVariant::kOwner);
	EXPECT_EQ(objectCopy.getObject(), object);
	EXPECT_EQ(object->count(), 2);

	// A copy of an owned copy owns its own duplicate again.
	FVariant second = narrowCopy;
	EXPECT_NE(second.getString8(), narrowCopy.getString8());
	auto& sameVariant = narrowCopy;
	narrowCopy = sameVariant;
	EXPECT_STREQ(narrowCopy.getString8(), "eight");

	objectCopy = FVariant(2.5);
	EXPECT_EQ(object->count(), 1);
	EXPECT_EQ(objectCopy.getType(), FVariant::kFloat);
	EXPECT_EQ(objectCopy.getFloat(), 2.5);
	object->release();
}

TEST(FVariantTest, NumbersAndNullPointersAreCopiedAsTheyAre)
{
	FVariant number(int64(-7));
	FVariant copy = number;
	EXPECT_EQ(copy.getType(), FVariant::kInteger);
	EXPECT_EQ(copy.getInt(), -7);

	FVariant nullText(static_cast<const char8*>(nullptr));
	nullText.setOwner(true);
	FVariant nullCopy = nullText;
	EXPECT_EQ(nullCopy.getType(), FVariant::kString8 | FVariant::kOwner);
	EXPECT_EQ(nullCopy.getString8(), nullptr);

	FVariant nullObject(static_cast<FUnknown*>(nullptr));
	FVariant nullObjectCopy = nullObject;
	EXPECT_EQ(nullObjectCopy.getType(), FVariant::kObject);
}

} // namespace
} // namespace Morvellan
