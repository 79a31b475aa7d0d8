// Point lists and polygons.
#include "foundation/core/Polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Morvellan::Geometry {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52

bool differs(double a, double b)
{
	return std::fabs(a - b) > kEpsilon;
}

// 64 bytes (four points) at first, then doubling.
size_t grown(size_t needed, size_t capacity)
{
	return needed < 64 ? 64 : std::max(needed, capacity * 2);
}

} // namespace

Points::Points(size_t capacityPoints)
{
	if (capacityPoints)
		grow(capacityPoints * sizeof(Point));
}

Points::Points(const Points& other)
{
	*this = other;
}

Points::Points(Points&& other) noexcept
: data(std::exchange(other.data, nullptr)), length(std::exchange(other.length, 0)),
  capacityBytes(std::exchange(other.capacityBytes, 0))
{
}

Points& Points::operator=(const Points& other)
{
	if (this != &other)
	{
		if (other.length > capacityBytes)
			grow(grown(other.length, capacityBytes));
		if (other.length)
			std::memcpy(data, other.data, other.length);
		length = other.length;
	}
	return *this;
}

Points& Points::operator=(Points&& other) noexcept
{
	if (this != &other)
	{
		std::free(data);
		data = std::exchange(other.data, nullptr);
		length = std::exchange(other.length, 0);
		capacityBytes = std::exchange(other.capacityBytes, 0);
	}
	return *this;
}

Points::~Points()
{
	std::free(data);
}

// Allocates exactly the given size; callers apply the growth rule.
void Points::grow(size_t bytes)
{
	if (bytes <= capacityBytes)
		return;
	auto* fresh = static_cast<Point*>(std::malloc(bytes));
	if (!fresh)
		throw std::bad_alloc();
	if (length)
		std::memcpy(fresh, data, length);
	std::free(data);
	data = fresh;
	capacityBytes = bytes;
}

void Points::append(const Point& point)
{
	const size_t needed = length + sizeof(Point);
	if (needed > capacityBytes)
		grow(grown(needed, capacityBytes));
	data[size()] = point;
	length = needed;
}

void Points::offset(const Point& vector)
{
	for (size_t i = 0; i < size(); ++i)
	{
		data[i].x += vector.x;
		data[i].y += vector.y;
	}
}

std::pair<const Point*, size_t> Points::getPoints() const
{
	if (!length)
		return {nullptr, 0};
	return {data, size()};
}

Polygon::Polygon(size_t capacity) : points(capacity) {}

void Polygon::includeInBounds(const Point& p)
{
	const Point o = bounds.origin;
	const Point far{o.x + bounds.size.width, o.y + bounds.size.height};
	const Point m{std::min(p.x, o.x), std::min(p.y, o.y)};
	if (differs(m.x, o.x) || differs(m.y, o.y))
		bounds.origin = m;
	bounds.size.width = std::max(p.x, far.x) - m.x;
	bounds.size.height = std::max(p.y, far.y) - m.y;
}

void Polygon::moveTo(const Point& point)
{
	points.clear();
	points.append(point);
	bounds = emptyBounds();
	includeInBounds(point);
}

void Polygon::lineTo(const Point& point)
{
	points.append(point);
	includeInBounds(point);
}

void Polygon::clear()
{
	points.clear();
	bounds = emptyBounds();
}

void Polygon::offset(double dx, double dy)
{
	points.offset({dx, dy});
}

void Polygon::updateBounds()
{
	bounds = emptyBounds();
	for (size_t i = 0; i < points.size(); ++i)
		includeInBounds(points[i]);
}

void Polygon::straighten()
{
	const size_t n = points.size();
	if (n < 3)
		return;
	for (size_t i = 1; i + 1 < n; ++i)
		if (!differs(points[i].y, points[i - 1].y) && !differs(points[i].y, points[i + 1].y))
			points[i].x = points[i - 1].x;
	for (size_t i = 1; i + 1 < n; ++i)
		if (!differs(points[i].x, points[i - 1].x) && !differs(points[i].x, points[i + 1].x))
			points[i].y = points[i - 1].y;
}

void Polygon::clampToRect(const Rect& r)
{
	if (points.isEmpty())
	{
		bounds = emptyBounds();
		return;
	}
	for (size_t i = 0; i < points.size(); ++i)
	{
		Point& p = points[i];
		p.x = std::clamp(p.x, r.origin.x, r.origin.x + r.size.width);
		p.y = std::clamp(p.y, r.origin.y, r.origin.y + r.size.height);
	}
	straighten();
	updateBounds();
}

namespace {

struct SidePoint
{
	Point point;
	int number;
};

enum Side
{
	kTop,
	kRight,
	kBottom,
	kLeft
};

Point toSide(Side side, const Point& p)
{
	switch (side)
	{
	case kTop: return p;
	case kRight: return {p.y, -p.x};
	case kBottom: return {-p.x, -p.y};
	default: return {-p.y, p.x};
	}
}

Point fromSide(Side side, const Point& q)
{
	switch (side)
	{
	case kTop: return q;
	case kRight: return {-q.y, q.x};
	case kBottom: return {-q.x, -q.y};
	default: return {q.y, -q.x};
	}
}

} // namespace

Polygon Polygon::fromRects(const Rect& R, const std::vector<Rect>& rects)
{
	Polygon polygon(8);
	if (rects.empty())
		return polygon;
	std::vector<SidePoint> sides[4];
	const double rLeft = R.origin.x, rTop = R.origin.y;
	const double rRight = rLeft + R.size.width, rBottom = rTop + R.size.height;
	auto record = [&](Side side, Point a, Point b) {
		const int number = static_cast<int>(sides[side].size());
		sides[side].push_back({a, number});
		sides[side].push_back({b, number + 1});
	};
	for (const Rect& q : rects)
	{
		const double qLeft = q.origin.x, qTop = q.origin.y;
		const double qRight = qLeft + q.size.width, qBottom = qTop + q.size.height;
		if (qTop >= rTop && qBottom <= rBottom)
		{
			if (qLeft < rLeft)
				record(kLeft, {qLeft, qBottom}, {rLeft, qTop});
			if (qRight > rRight)
				record(kRight, {qRight, qTop}, {rRight, qBottom});
		}
		else if (qLeft >= rLeft && qRight <= rRight)
		{
			if (qTop < rTop)
				record(kTop, {qLeft, qTop}, {qRight, rTop});
			if (qBottom > rBottom)
				record(kBottom, {qRight, qBottom}, {qLeft, rBottom});
		}
	}
	const Point corners[4] = {{rLeft, rTop}, {rRight, rTop}, {rRight, rBottom}, {rLeft, rBottom}};
	for (int s = 0; s < 4; ++s)
	{
		const Side side = static_cast<Side>(s);
		polygon.points.append(corners[s]);
		std::vector<SidePoint>& list = sides[s];
		for (SidePoint& p : list)
			p.point = toSide(side, p.point);
		std::stable_sort(list.begin(), list.end(),
		                 [](const SidePoint& a, const SidePoint& b) { return a.point.x < b.point.x; });
		// Overlapping protrusions are pushed out to the outermost edge.
		for (size_t i = list.size(); i-- > 0;)
		{
			if (list[i].number % 2 != 0)
				continue;
			for (size_t k = i + 1; k < list.size() && list[k].number != list[i].number + 1; ++k)
				list[k].point.y = std::min(list[k].point.y, list[i].point.y);
		}
		for (SidePoint& p : list)
			p.point = fromSide(side, p.point);
		if (list.size() >= 3)
		{
			for (size_t i = 1; i + 1 < list.size(); ++i)
				if (!differs(list[i].point.y, list[i - 1].point.y) && !differs(list[i].point.y, list[i + 1].point.y))
					list[i].point.x = list[i - 1].point.x;
			for (size_t i = 1; i + 1 < list.size(); ++i)
				if (!differs(list[i].point.x, list[i - 1].point.x) && !differs(list[i].point.x, list[i + 1].point.x))
					list[i].point.y = list[i - 1].point.y;
		}
		const bool horizontal = side == kTop || side == kBottom;
		for (const SidePoint& p : list)
		{
			const Point c = polygon.points[polygon.points.size() - 1];
			const Point d = p.point;
			if (horizontal)
			{
				if (differs(c.x, d.x))
					polygon.points.append({d.x, c.y});
				if (differs(c.y, d.y))
					polygon.points.append(d);
			}
			else
			{
				if (differs(c.y, d.y))
					polygon.points.append({c.x, d.y});
				if (differs(c.x, d.x))
					polygon.points.append(d);
			}
		}
	}
	polygon.updateBounds();
	return polygon;
}

} // namespace Morvellan::Geometry
