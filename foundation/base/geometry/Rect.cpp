// Point and rectangle arithmetic.
#include "foundation/base/geometry/Rect.h"

#include <algorithm>
#include <cmath>

namespace Morvellan {

namespace {

// A 32-bit square as the integer arithmetic would make it, kept from overflowing.
double squared32(int32 d)
{
	const int64 square = static_cast<int64>(d) * d;
	return static_cast<double>(square > INT32_MAX ? INT32_MAX : square);
}

int32 truncated(double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= 2147483647.0)
		return INT32_MAX;
	if (value <= -2147483648.0)
		return INT32_MIN;
	return static_cast<int32>(value);
}

int32 half(int32 a, int32 b)
{
	return static_cast<int32>((static_cast<int64>(a) - b) / 2);
}

} // namespace

bool Point::isInside(const Rect& r) const
{
	return r.pointInside(*this);
}

bool Point::constrain(const Rect& r)
{
	if (x < r.left)
		x = r.left;
	if (x > r.right)
		x = r.right;
	if (y < r.top)
		y = r.top;
	if (y > r.bottom)
		y = r.bottom;
	return true;
}

double Point::distance(const Point& q) const
{
	const double dx = static_cast<double>(x) - q.x;
	// dy² saturates where its 32-bit product would wrap (past 46,340).
	return std::sqrt(dx * dx + squared32(y - q.y));
}

double Point::angleTo(const Point& q) const
{
	const double dx = static_cast<double>(q.x) - x;
	const double dy = static_cast<double>(q.y) - y;
	return std::atan(dy / dx);
}

double Point::magnitude() const
{
	return std::sqrt(static_cast<double>(x) * x + squared32(y));
}

Point Point::projectOnto(const Point& v) const
{
	const int64 dot = static_cast<int64>(x) * v.x + static_cast<int64>(y) * v.y;
	int64 length = static_cast<int64>(v.x) * v.x + static_cast<int64>(v.y) * v.y;
	if (length == 0)
		length = 1;
	const double t = static_cast<double>(dot) / static_cast<double>(length);
	return Point(truncated(v.x * t), truncated(v.y * t));
}

bool Point::isInDirection(int32 code, const Point& q) const
{
	switch (code)
	{
	case kPositionTop: return y < q.y;
	case kPositionTopRight: return y < q.y && x > q.x;
	case kPositionRight: return x > q.x;
	case kPositionBottomRight: return y > q.y && x > q.x;
	case kPositionBottom: return y > q.y;
	case kPositionBottomLeft: return y > q.y && x < q.x;
	case kPositionLeft: return x < q.x;
	case kPositionTopLeft: return y < q.y && x < q.x;
	case kPositionCenter: return *this == q;
	default: return false;
	}
}

bool Rect::horizontalOverlap(const Rect& o) const
{
	return std::max(left, o.left) <= std::min(right, o.right);
}

bool Rect::verticalOverlap(const Rect& o) const
{
	return std::max(top, o.top) <= std::min(bottom, o.bottom);
}

int32 Rect::overlapWidth(const Rect& o) const
{
	const int64 w = static_cast<int64>(std::min(right, o.right)) - std::max(left, o.left);
	return w > 0 ? static_cast<int32>(std::min<int64>(w, INT32_MAX)) : 0;
}

int32 Rect::overlapHeight(const Rect& o) const
{
	const int64 h = static_cast<int64>(std::min(bottom, o.bottom)) - std::max(top, o.top);
	return h > 0 ? static_cast<int32>(std::min<int64>(h, INT32_MAX)) : 0;
}

bool Rect::intersectInto(const Rect& o, Rect& out) const
{
	out = Rect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
	if (out.left > out.right || out.top > out.bottom)
	{
		out = Rect();
		return false;
	}
	return true;
}

Rect& Rect::moveTo(const Point& p)
{
	const int32 w = getWidth();
	const int32 h = getHeight();
	left = p.x;
	top = p.y;
	right = p.x + w;
	bottom = p.y + h;
	return *this;
}

Rect& Rect::inset(int32 l, int32 t, int32 r, int32 b)
{
	left += l;
	top += t;
	right -= r;
	bottom -= b;
	return *this;
}

bool Rect::join(const Rect& o)
{
	if (!isEmpty() && o.isEmpty())
		return false;
	if (isEmpty())
	{
		if (o.isEmpty())
			return false;
		*this = o;
		return true;
	}
	return unite(o);
}

bool Rect::unite(const Rect& o)
{
	left = std::min(left, o.left);
	top = std::min(top, o.top);
	right = std::max(right, o.right);
	bottom = std::max(bottom, o.bottom);
	return !isEmpty();
}

bool Rect::moveInside(const Rect& bounds)
{
	if (getWidth() > bounds.getWidth() || getHeight() > bounds.getHeight())
		return false;
	if (left < bounds.left)
		moveTo(Point(bounds.left, top));
	else if (right > bounds.right)
		moveTo(Point(bounds.right - getWidth(), top));
	if (top < bounds.top)
		moveTo(Point(left, bounds.top));
	else if (bottom > bounds.bottom)
		moveTo(Point(left, bounds.bottom - getHeight()));
	return true;
}

Rect& Rect::centerHorizontally(const Rect& o)
{
	return moveTo(Point(o.left + half(o.getWidth(), getWidth()), top));
}

Rect& Rect::centerVertically(const Rect& o)
{
	return moveTo(Point(left, o.top + half(o.getHeight(), getHeight())));
}

Rect& Rect::centerInside(const Rect& o)
{
	centerHorizontally(o);
	return centerVertically(o);
}

Point& Rect::getPosition(int32 code, Point& out) const
{
	const int32 cx = left + getWidth() / 2;
	const int32 cy = top + getHeight() / 2;
	switch (code)
	{
	case kPositionTop: out = Point(cx, top); break;
	case kPositionTopRight: out = Point(right, top); break;
	case kPositionRight: out = Point(right, cy); break;
	case kPositionBottomRight: out = Point(right, bottom); break;
	case kPositionBottom: out = Point(cx, bottom); break;
	case kPositionBottomLeft: out = Point(left, bottom); break;
	case kPositionLeft: out = Point(left, cy); break;
	case kPositionTopLeft: out = Point(left, top); break;
	case kPositionCenter: out = Point(cx, cy); break;
	default: break;
	}
	return out;
}

bool Rect::subtract(const Rect& o)
{
	if (o.left <= left && o.top <= top && right <= o.right && bottom <= o.bottom)
	{
		*this = Rect();
		return false;
	}
	const int32 ix0 = std::max(left, o.left);
	const int32 ix1 = std::max(std::min(right, o.right), ix0);
	const int32 iy0 = std::max(top, o.top);
	const int32 iy1 = std::max(std::min(bottom, o.bottom), iy0);
	if (ix1 > ix0 && iy1 > iy0)
	{
		bool spansHeight = false;
		if (ix1 - ix0 >= getWidth())
		{
			if (top < o.top)
				bottom = iy0;
			else if (iy1 < bottom)
				top = iy1;
			spansHeight = iy1 - iy0 >= getHeight();
		}
		else
			spansHeight = iy1 - iy0 >= getHeight();
		if (spansHeight)
		{
			if (ix0 > left)
				right = ix0;
			else if (ix1 < right)
				left = ix1;
		}
	}
	return !isEmpty();
}

bool Rect::clipLine(Point& a, Point& b) const
{
	if (pointInside(a) && pointInside(b))
		return true;
	const double dx = static_cast<double>(b.x) - a.x;
	const double dy = static_cast<double>(b.y) - a.y;
	double enter = 0.0;
	double exit = 1.0;
	auto clip = [&](double delta, double start, double low, double high) {
		if (delta == 0.0)
			return low <= start && start <= high;
		double t0 = (low - start) / delta;
		double t1 = (high - start) / delta;
		if (t0 > t1)
			std::swap(t0, t1);
		enter = std::max(enter, t0);
		exit = std::min(exit, t1);
		return enter <= exit;
	};
	if (!clip(dx, a.x, left, right) || !clip(dy, a.y, top, bottom))
		return false;
	const Point start = a;
	auto along = [&](double t) {
		return Point(static_cast<int32>(start.x + static_cast<int64>(truncated(dx * t))),
		             static_cast<int32>(start.y + static_cast<int64>(truncated(dy * t))));
	};
	if (exit < 1.0)
		b = along(exit);
	if (enter > 0.0)
		a = along(enter);
	return true;
}

} // namespace Morvellan
