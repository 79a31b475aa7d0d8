// The integer geometry of the user interface: points and half-open rectangles (the y axis grows
// downward), plain values copied bitwise.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

struct Rect;

// Position codes of isInDirection and getPosition.
enum RectPosition : int32
{
	kPositionTop = 0,
	kPositionTopRight = 1,
	kPositionRight = 2,
	kPositionBottomRight = 3,
	kPositionBottom = 4,
	kPositionBottomLeft = 5,
	kPositionLeft = 6,
	kPositionTopLeft = 7,
	kPositionCenter = 8
};

struct Point
{
	int32 x = 0;
	int32 y = 0;

	Point() = default;
	Point(int32 x, int32 y) : x(x), y(y) {}

	bool operator==(const Point& other) const { return x == other.x && y == other.y; }
	bool operator!=(const Point& other) const { return !(*this == other); }

	bool isInside(const Rect& r) const;
	// Into r with inclusive bounds: the result may lie on the right or bottom edge.
	bool constrain(const Rect& r);
	double distance(const Point& q) const;
	// atan(dy / dx): the quadrant is not resolved.
	double angleTo(const Point& q) const;
	double magnitude() const;
	Point projectOnto(const Point& v) const;
	bool isInDirection(int32 code, const Point& q) const;
};

struct Rect
{
	int32 left = 0;
	int32 top = 0;
	int32 right = 0;
	int32 bottom = 0;

	Rect() = default;
	Rect(int32 left, int32 top, int32 right, int32 bottom) : left(left), top(top), right(right), bottom(bottom) {}

	bool operator==(const Rect& other) const
	{
		return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
	}
	bool operator!=(const Rect& other) const { return !(*this == other); }

	int32 getWidth() const { return right - left; }
	int32 getHeight() const { return bottom - top; }
	bool isEmpty() const { return right <= left || bottom <= top; }
	bool pointInside(const Point& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
	bool lineInside(const Point& a, const Point& b) const { return pointInside(a) && pointInside(b); }
	bool rectInside(const Rect& o) const
	{
		return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
	}
	// Rectangles that only touch along an edge overlap.
	bool rectOverlap(const Rect& o) const { return horizontalOverlap(o) && verticalOverlap(o); }
	bool horizontalOverlap(const Rect& o) const;
	bool verticalOverlap(const Rect& o) const;
	int32 overlapWidth(const Rect& o) const;
	int32 overlapHeight(const Rect& o) const;
	// False (and out zero) when they do not meet; touching rectangles give a thin true result.
	bool intersectInto(const Rect& o, Rect& out) const;
	Rect& moveTo(const Point& p);
	Rect& inset(int32 d) { return inset(d, d, d, d); }
	Rect& inset(int32 dx, int32 dy) { return inset(dx, dy, dx, dy); }
	Rect& inset(int32 l, int32 t, int32 r, int32 b);
	bool join(const Rect& o);
	bool unite(const Rect& o);
	bool moveInside(const Rect& bounds);
	Rect& centerInside(const Rect& o);
	Rect& centerHorizontally(const Rect& o);
	Rect& centerVertically(const Rect& o);
	void constrainPoint(Point& p) const { p.constrain(*this); }
	Point& getPosition(int32 code, Point& out) const;
	// Removes o when what remains is one rectangle; false when r ends up empty.
	bool subtract(const Rect& o);
	// Liang-Barsky clipping of the segment to the rectangle; false (points unchanged) when it misses.
	bool clipLine(Point& a, Point& b) const;
	bool lineIntersects(Point a, Point b) const { return clipLine(a, b); }
};

} // namespace Morvellan
