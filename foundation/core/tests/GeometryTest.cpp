// Geometry type records, their text forms, and polygons.
#include "foundation/core/Geometry.h"
#include "foundation/core/Polygon.h"
#include "foundation/core/SerializerRegistry.h"

#include <gtest/gtest.h>

namespace Morvellan::Geometry {
namespace {

Core::TextIO* textIO(const char* name)
{
	ensureTypesRegistered();
	return Core::SerializerRegistry::instance().textIOFor(name);
}

template <class T>
std::string write(const char* name, const T& value)
{
	Core::String out = "old";
	EXPECT_TRUE(textIO(name)->write(&value, out));
	return out;
}

template <class T>
bool read(const char* name, T& value, const char* text)
{
	Core::StringView view(text, std::strlen(text));
	return textIO(name)->read(&value, view);
}

TEST(GeometryTest, TextForms)
{
	EXPECT_EQ(write("Geometry::Point", Point{1.5, 2}), "1.5,2");
	EXPECT_EQ(write("Geometry::Point", Point{-0.25, 3}), "-0.25,3");
	EXPECT_EQ(write("Geometry::Point", Point{1234567890123.25, 1e-7}), "1234567890123.25,0");
	EXPECT_EQ(write("Geometry::IntRect", IntRect{{0, -5}, {100, 20}}), "0,-5,100,20");

	Point p{9, 9};
	EXPECT_TRUE(read("Geometry::Point", p, " 3 , 4 "));
	EXPECT_EQ(p, (Point{3, 4}));
	EXPECT_TRUE(read("Geometry::Point", p, "a,4"));
	EXPECT_EQ(p, (Point{3, 4}));
	IntPoint ip{7, 7};
	EXPECT_TRUE(read("Geometry::IntPoint", ip, "a,4"));
	EXPECT_EQ(ip, (IntPoint{0, 4}));
	Size s;
	EXPECT_TRUE(read("Geometry::Size", s, "1,2,3"));
	EXPECT_EQ(s, (Size{1, 2}));
	EXPECT_FALSE(read("Geometry::Size", s, ""));
	// Fewer pieces than numbers: the missing ones stay as they are.
	p = {1, 2};
	EXPECT_TRUE(read("Geometry::Point", p, "7"));
	EXPECT_EQ(p, (Point{7, 2}));

	Orientation o = kHorizontal;
	EXPECT_TRUE(read("Orientation", o, "vertical"));
	EXPECT_EQ(o, kVertical);
	EXPECT_EQ(write("Direction", kSouthWest), "south-west");
}

TEST(GeometryTest, RecordsAndOrders)
{
	ensureTypesRegistered();
	EXPECT_EQ(ensureTypesRegistered(), ensureTypesRegistered());
	Core::TypeRegistry& registry = Core::TypeRegistry::instance();
	const Core::TypeInfo* rect = registry.findType("Geometry::IntRect");
	ASSERT_NE(rect, nullptr);
	EXPECT_EQ(rect->size, 16u);
	EXPECT_EQ(rect->less, nullptr);
	EXPECT_EQ(rect->fields.count, 2u);
	EXPECT_EQ(rect->fields.data[1].offset, 8);
	EXPECT_EQ(registry.mappedFields("Geometry::Rect", 1)->size(), 2u);

	// Not lexicographic: each of these points is less than the other.
	EXPECT_TRUE(pointLess(Point{5, 1}, Point{2, 3}));
	EXPECT_TRUE(pointLess(Point{2, 3}, Point{5, 1}));
	// Areas past the 32-bit range compare correctly.
	EXPECT_TRUE(sizeLess(IntSize{2, 3}, IntSize{100000, 100000}));
	EXPECT_FALSE(sizeLess(IntSize{100000, 100000}, IntSize{2, 3}));
	EXPECT_FALSE(sizeLess(IntSize{2, 3}, IntSize{2, 3}));

	// A point in key-value form: the defaults are left out.
	Core::ItemKeyValueIO keyValue;
	ASSERT_TRUE(keyValue.bind("Geometry::Point"));
	Core::String out;
	Point p{5, 7};
	keyValue.write(&p, out);
	EXPECT_EQ(out, "x:5;y:7");
	p = {};
	keyValue.write(&p, out);
	EXPECT_EQ(out, "");
}

TEST(PolygonTest, BoundsFollowThePoints)
{
	Polygon polygon;
	EXPECT_TRUE(polygon.isEmpty());
	EXPECT_EQ(polygon.getPoints().first, nullptr);
	EXPECT_EQ(polygon.getPoints().second, 0u);

	polygon.moveTo({10, 20});
	polygon.lineTo({30, 5});
	EXPECT_EQ(*polygon.getBounds(), (Rect{{10, 5}, {20, 15}}));

	polygon.moveTo({-5, -5});
	EXPECT_EQ(*polygon.getBounds(), (Rect{{-5, -5}, {5, 5}})); // far corner stays at (0, 0)

	polygon.moveTo({1, 1});
	polygon.lineTo({3, 3});
	polygon.offset(1, 1);
	EXPECT_EQ(polygon.getPoints().first[0], (Point{2, 2}));
	EXPECT_EQ(*polygon.getBounds(), (Rect{{1, 1}, {2, 2}}));
	polygon.updateBounds();
	EXPECT_EQ(*polygon.getBounds(), (Rect{{2, 2}, {2, 2}}));
	polygon.clear();
	EXPECT_EQ(*polygon.getBounds(), Polygon::emptyBounds());
}

TEST(PolygonTest, GrowthAndClamping)
{
	Points points;
	points.append({0, 0});
	EXPECT_EQ(points.capacity(), 4u);
	for (int i = 0; i < 4; ++i)
		points.append({1, 1});
	EXPECT_EQ(points.capacity(), 8u);

	Polygon polygon;
	polygon.moveTo({-5, 5});
	polygon.lineTo({5, 5});
	polygon.lineTo({15, 5});
	polygon.clampToRect({{0, 0}, {10, 10}});
	auto [first, count] = polygon.getPoints();
	ASSERT_EQ(count, 3u);
	EXPECT_EQ(first[0], (Point{0, 5}));
	EXPECT_EQ(first[1], (Point{0, 5}));
	EXPECT_EQ(first[2], (Point{10, 5}));
}

TEST(PolygonTest, OutlineOfARectangleWithProtrusions)
{
	EXPECT_TRUE(Polygon::fromRects({{0, 0}, {10, 10}}, {}).isEmpty());
	// One tab sticking out above the top side.
	Polygon outline = Polygon::fromRects({{0, 0}, {10, 10}}, {{{2, -3}, {4, 3}}});
	auto [points, count] = outline.getPoints();
	std::vector<Point> got(points, points + count);
	EXPECT_EQ(got, (std::vector<Point>{{0, 0}, {2, 0}, {2, -3}, {6, -3}, {6, 0}, {10, 0}, {10, 10}, {0, 10}}));
	EXPECT_EQ(*outline.getBounds(), (Rect{{0, -3}, {10, 13}}));
}

} // namespace
} // namespace Morvellan::Geometry
