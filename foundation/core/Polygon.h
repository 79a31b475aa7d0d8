// Growable lists of double-precision points and polygons that keep their bounding rectangle current while
// points are added, handed to drawing code through small interfaces.
#pragma once

#include "foundation/core/Geometry.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Morvellan::Geometry {

class IVPoints
{
public:
	virtual bool isEmpty() const = 0;
	// Null and 0 for an empty list.
	virtual std::pair<const Point*, size_t> getPoints() const = 0;

protected:
	~IVPoints() = default;
};

class IVPolygon : public IVPoints
{
public:
	virtual const Rect* getBounds() const = 0;

protected:
	~IVPolygon() = default;
};

// Points on the C heap, 16 bytes each; 64 bytes at first, then doubling. Allocation failure throws
// std::bad_alloc and leaves the list unchanged.
class Points final : public IVPoints
{
public:
	explicit Points(size_t capacity = 0);
	Points(const Points& other);
	Points(Points&& other) noexcept;
	Points& operator=(const Points& other);
	Points& operator=(Points&& other) noexcept;
	~Points();

	void append(const Point& point);
	void offset(const Point& vector);
	void clear() { length = 0; }
	size_t size() const { return length / sizeof(Point); }
	size_t capacity() const { return capacityBytes / sizeof(Point); }
	Point& operator[](size_t index) { return data[index]; }
	const Point& operator[](size_t index) const { return data[index]; }

	bool isEmpty() const override { return length == 0; }
	std::pair<const Point*, size_t> getPoints() const override;

private:
	void grow(size_t bytes);

	Point* data = nullptr;
	size_t length = 0;
	size_t capacityBytes = 0;
};

class Polygon final : public IVPolygon
{
public:
	explicit Polygon(size_t capacity = 0);

	bool isEmpty() const override { return points.isEmpty(); }
	std::pair<const Point*, size_t> getPoints() const override { return points.getPoints(); }
	const Rect* getBounds() const override { return &bounds; }

	void moveTo(const Point& point);
	void lineTo(const Point& point);
	void clear();
	// The bounds stay as they are.
	void offset(double dx, double dy);
	void offset(const Point& vector) { offset(vector.x, vector.y); }
	void includeInBounds(const Point& point);
	// The index must be below the point count; the bounds stay as they are.
	void setPoint(size_t index, const Point& point) { points[index] = point; }
	void updateBounds();
	void clampToRect(const Rect& rect);
	// The outline of a rectangle together with the rectangles that stick out of its sides.
	static Polygon fromRects(const Rect& main, const std::vector<Rect>& rects);

	// Empty bounds: origin (32000, 32000), size (-32000, -32000), so their far corner is (0, 0).
	static Rect emptyBounds() { return Rect{{32000, 32000}, {-32000, -32000}}; }

private:
	void straighten();

	Points points;
	Rect bounds = emptyBounds();
};

} // namespace Morvellan::Geometry
