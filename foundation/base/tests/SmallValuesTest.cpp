// Tokens, plain geometry and its persistent objects, and the ring buffer.
#include "foundation/base/geometry/CmRect.h"
#include "foundation/base/memory/CmRingBuffer.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/CmTokens.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

std::string narrow(const char16* text)
{
	return std::string(FString(text).narrowText());
}

std::string readAll(CmRingBuffer& ring)
{
	char buffer[64] = {};
	const int32 n = ring.read(buffer, sizeof buffer);
	return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

TEST(CmTokensTest, RunsOfSeparatorsMakeNoEmptyTokens)
{
	CmTokens tokens(u",,a,,b");
	EXPECT_EQ(tokens.getLastSeparator(), 10);
	EXPECT_EQ(narrow(tokens.nextToken(u",")), "a");
	EXPECT_EQ(tokens.getLastSeparator(), u',');
	CmTokens half(tokens);
	EXPECT_EQ(narrow(tokens.nextToken(u",")), "b");
	EXPECT_EQ(tokens.getLastSeparator(), 0);
	EXPECT_EQ(narrow(tokens.nextToken(u",")), "");
	EXPECT_EQ(tokens.getLastSeparator(), 0);
	// The copy starts again at the beginning.
	EXPECT_EQ(narrow(half.nextToken(u",")), "a");

	CmTokens trailing(u"x;;");
	trailing.nextToken(u";");
	EXPECT_EQ(narrow(trailing.nextToken(u";")), "");
	EXPECT_EQ(trailing.getLastSeparator(), u';');
	CmTokens whole(u"a b,c");
	EXPECT_EQ(narrow(whole.nextToken(u"")), "a b,c");
	EXPECT_TRUE(CmTokens(u"a,b").isEqual(&whole) == false);
}

TEST(RectTest, OverlapSubtractClipAndPositions)
{
	const Rect square(0, 0, 10, 10);
	EXPECT_FALSE(square.pointInside(Point(10, 0)));
	Point beyond(20, 5);
	beyond.constrain(square);
	EXPECT_EQ(beyond, Point(10, 5));
	const Rect next(10, 0, 20, 10);
	EXPECT_TRUE(square.rectOverlap(next));
	EXPECT_EQ(square.overlapWidth(next), 0);
	Rect meet;
	EXPECT_TRUE(square.intersectInto(next, meet));
	EXPECT_EQ(meet, Rect(10, 0, 10, 10));

	Rect empty;
	EXPECT_TRUE(empty.join(Rect(1, 2, 3, 4)));
	EXPECT_EQ(empty, Rect(1, 2, 3, 4));
	Rect zero;
	zero.unite(Rect(1, 2, 3, 4));
	EXPECT_EQ(zero, Rect(0, 0, 3, 4));
	Rect narrowRect(0, 0, 3, 3);
	narrowRect.centerInside(square);
	EXPECT_EQ(narrowRect.left, 3);

	struct Cut
	{
		Rect by;
		Rect left;
		bool result;
	};
	for (const Cut& c : {Cut{Rect(-5, 4, 15, 6), Rect(0, 0, 10, 4), true}, Cut{Rect(2, 2, 4, 4), square, true},
	                     Cut{Rect(-1, -1, 11, 11), Rect(), false}})
	{
		Rect r = square;
		EXPECT_EQ(r.subtract(c.by), c.result);
		EXPECT_EQ(r, c.left);
	}

	Point a(-10, 5), b(20, 5);
	EXPECT_TRUE(square.clipLine(a, b));
	EXPECT_EQ(a, Point(0, 5));
	EXPECT_EQ(b, Point(10, 5));
	Point c(-10, -5), d(-1, -20);
	EXPECT_FALSE(square.clipLine(c, d));
	EXPECT_EQ(c, Point(-10, -5));

	Point q(3, 3);
	EXPECT_TRUE(q.isInDirection(kPositionCenter, q));
	EXPECT_FALSE(q.isInDirection(9, q));
	Point at;
	Rect(0, 0, 10, 5).getPosition(kPositionRight, at);
	EXPECT_EQ(at, Point(10, 2));
	// dy squared no longer wraps in 32 bits past 46,340.
	EXPECT_GT(Point(0, 0).distance(Point(0, 50000)), 46000.0);
	EXPECT_NEAR(Point(3, 4).magnitude(), 5.0, 1e-9);
}

TEST(CmRectTest, BinaryFormRegisteredNamesAndEquality)
{
	CmRect rect(Rect(1, 2, 3, 4));
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(rect.writeBinary(writer));
	}
	const std::vector<uint8> expected{2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0};
	EXPECT_EQ(std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize()), expected);
	stream.rewind();
	CmRect back;
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		ASSERT_TRUE(back.readBinary(reader));
	}
	EXPECT_TRUE(back.isEqual(&rect));

	CmPoint p(Point(3, 4)), same(Point(3, 4));
	EXPECT_TRUE(p.isEqual(&same));
	EXPECT_FALSE(p.isEqual(&rect));
	EXPECT_EQ(p.compare(&rect), 1);
	EXPECT_EQ(p.compare(&same), 0);
	FUnknown* made = ClassFactory::instance()->createInstance("UPoint");
	ASSERT_NE(made, nullptr);
	FObject* object = FObject::objectFromUnknown(made);
	EXPECT_TRUE(object->isTypeOf("CmPoint", true));
	made->release();
}

TEST(CmRingBufferTest, WrapsOverwritesAndPeeks)
{
	CmRingBuffer ring(4);
	EXPECT_EQ(ring.getCapacity(), 4);
	EXPECT_EQ(ring.getFreeSize(), 4);
	EXPECT_EQ(ring.write("abcdef", 6), 4);
	EXPECT_EQ(ring.write("g", 1), 0);
	EXPECT_EQ(readAll(ring), "abcd");

	ring.write("abc", 3);
	char two[2];
	ring.read(two, 2);
	ring.write("xyz", 3);
	EXPECT_EQ(readAll(ring), "cxyz");

	ring.write("abcd", 4);
	EXPECT_EQ(ring.writeOverwrite("xyz", 3, true), 3);
	EXPECT_EQ(readAll(ring), "dxyz");
	EXPECT_EQ(ring.writeOverwrite("0123456789", 10, true), 10);
	EXPECT_EQ(readAll(ring), "6789");

	ring.write("abc", 3);
	char peeked[2];
	EXPECT_EQ(ring.peek(peeked, 1, 2), 2);
	EXPECT_EQ(std::string(peeked, 2), "bc");
	EXPECT_EQ(ring.peek(peeked, -1, 2), 0);
	EXPECT_EQ(ring.peek(peeked, 3, 2), 0);
	EXPECT_EQ(ring.getAvailableSize(), 3);
	ring.setSize(8);
	EXPECT_EQ(ring.getAvailableSize(), 0);
	EXPECT_EQ(ring.fill(7, 20), 8);

	CmRingBuffer unsized;
	EXPECT_EQ(unsized.getCapacity(), -1);
	EXPECT_EQ(unsized.getAvailableSize(), 0);
	EXPECT_EQ(unsized.write("a", 1), 0);
	EXPECT_EQ(unsized.writeOverwrite("abc", 3, true), 0);
	EXPECT_EQ(unsized.setSize(INT32_MAX), 0);
	EXPECT_EQ(unsized.getCapacity(), -1);
	EXPECT_EQ(unsized.setSize(-5), 0);
	EXPECT_EQ(unsized.getCapacity(), -1);
}
