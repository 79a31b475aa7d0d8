#include "foundation/archive/FAttributes.h"

#include "foundation/base/containers/CmOrderedArray.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Morvellan;

namespace {

uint32 fourCharacters(const char* text)
{
	uint32 key = 0;
	for (int i = 0; i < 4 && text[i]; ++i)
		key |= static_cast<uint32>(static_cast<unsigned char>(text[i])) << (8 * i);
	return key;
}

} // namespace

TEST(AdditionalAttributesTest, IntegerKeysBecomeNamesAndReadBack)
{
	FIntIDAttributeList source;
	source.setInt(fourCharacters("abcd"), 1);
	source.setInt(65, 2);
	source.setInt(0x00008000u | 0x41u, 3); // a byte of 128 or more
	source.setString8(7, "seven");
	source.setInt(9, 4, FAttributeValue::kCreateTransient); // stays out

	auto* set = new FAttributes;
	ASSERT_TRUE(set->writeAdditionalAttributes(source));
	FAttributes* nested = set->getAttributes("Additional Attributes");
	ASSERT_NE(nested, nullptr);
	EXPECT_EQ(nested->countAttributes(), 4);
	EXPECT_TRUE(nested->hasAttribute("abcd"));
	EXPECT_TRUE(nested->hasAttribute("A"));
	EXPECT_TRUE(nested->hasAttribute("IntID:32833"));

	FIntIDAttributeList target;
	target.setInt(7, 70);
	ASSERT_TRUE(set->readAdditionalAttributes(target, nullptr, true));
	int64 value = 0;
	EXPECT_TRUE(target.getInt(fourCharacters("abcd"), &value));
	EXPECT_EQ(value, 1);
	EXPECT_TRUE(target.getInt(65, &value));
	EXPECT_EQ(value, 2);
	EXPECT_TRUE(target.getInt(32833, &value));
	EXPECT_EQ(value, 3);
	EXPECT_TRUE(target.getInt(7, &value)); // kept
	EXPECT_EQ(value, 70);
	EXPECT_FALSE(target.getInt(9, &value));

	FIntIDAttributeList none;
	EXPECT_FALSE(set->readAdditionalAttributes(none, "Missing", false));
	set->release();
}

TEST(AdditionalAttributesTest, OnlySkippedEntriesWriteNoSubListAndStringKeysRoundTrip)
{
	FIntIDAttributeList transient;
	transient.setInt(1, 1, FAttributeValue::kCreateTransient);
	auto* set = new FAttributes;
	set->writeAdditionalAttributes(transient);
	EXPECT_FALSE(set->hasAttribute("Additional Attributes"));

	FStrIDAttributeList values;
	values.setFloat("gain", 0.5);
	values.setString16("label", u"Bass");
	ASSERT_TRUE(set->writeAdditionalAttributes(values, "Values"));
	FStrIDAttributeList back;
	ASSERT_TRUE(set->readAdditionalAttributes(back, "Values", false));
	EXPECT_EQ(std::u16string(back.getString16("label")), u"Bass");
	set->release();
}
