// Points and rectangles under a name in a preference group and in an attribute set.
#include "foundation/archive/FAttributes.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/defaults/GeometryDefaults.h"

#include <gtest/gtest.h>

using namespace Morvellan;

TEST(GeometryDefaultsTest, GroupsAndAttributeSetsKeepPointsAndRectangles)
{
	auto* group = new FDefaults("Window", 1);
	setDefaultsRect(*group, "frame", Rect(1, 2, 3, 4));
	setDefaultsPoint(*group, "origin", Point(5, 6));
	ASSERT_NE(getDefaultsRect(*group, "frame"), nullptr);
	EXPECT_EQ(*getDefaultsRect(*group, "frame"), Rect(1, 2, 3, 4));
	EXPECT_EQ(getDefaultsPoint(*group, "frame"), nullptr);
	EXPECT_EQ(*getDefaultsPoint(*group, "origin"), Point(5, 6));
	group->release();

	auto* attributes = new FAttributes;
	EXPECT_TRUE(setAttributesRect(*attributes, "frame", Rect(7, 8, 9, 10)));
	Rect frame;
	EXPECT_TRUE(getAttributesRect(*attributes, "frame", frame));
	EXPECT_EQ(frame, Rect(7, 8, 9, 10));
	Point kept(1, 1);
	EXPECT_FALSE(getAttributesPoint(*attributes, "missing", kept));
	EXPECT_EQ(kept, Point(1, 1));
	// A sub-set holding only "V" changes y and keeps x.
	auto* onlyV = new FAttributes;
	onlyV->setInt("V", 9);
	attributes->setObjectValue("partial", onlyV, 1);
	EXPECT_TRUE(getAttributesPoint(*attributes, "partial", kept));
	EXPECT_EQ(kept, Point(1, 9));
	attributes->release();
}
