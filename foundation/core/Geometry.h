// Geometry value types (points, sizes and rectangles in double and 32-bit integer coordinates) and the
// orientation and compass-direction enumerations, made known to the reflected types with their text forms.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Morvellan {

enum Orientation : int32_t
{
	kHorizontal = 0,
	kVertical = 1
};

enum Direction : int32_t
{
	kNorth = 0,
	kNorthEast,
	kEast,
	kSouthEast,
	kSouth,
	kSouthWest,
	kWest,
	kNorthWest,
	kNoDirection
};

namespace Geometry {

template <class T>
struct VPoint
{
	T x = 0;
	T y = 0;
	bool operator==(const VPoint& other) const { return x == other.x && y == other.y; }
	bool operator!=(const VPoint& other) const { return !(*this == other); }
};

template <class T>
struct VSize
{
	T width = 0;
	T height = 0;
	bool operator==(const VSize& other) const { return width == other.width && height == other.height; }
	bool operator!=(const VSize& other) const { return !(*this == other); }
};

template <class T>
struct VRect
{
	VPoint<T> origin;
	VSize<T> size;
	bool operator==(const VRect& other) const { return origin == other.origin && size == other.size; }
};

using Point = VPoint<double>;
using IntPoint = VPoint<int32_t>;
using Size = VSize<double>;
using IntSize = VSize<int32_t>;
using Rect = VRect<double>;
using IntRect = VRect<int32_t>;

// Smaller in either coordinate: not a strict weak ordering (two points can each be less than the other),
// so it must never order a std::sort, std::set or std::map.
template <class T>
bool pointLess(const VPoint<T>& a, const VPoint<T>& b)
{
	return a.x < b.x || a.y < b.y;
}

// Area not larger and not equal. Integer products are taken in 64 bits: 32-bit products overflow.
template <class T>
bool sizeLess(const VSize<T>& a, const VSize<T>& b)
{
	using Wide = std::conditional_t<std::is_integral_v<T>, int64_t, T>;
	return static_cast<Wide>(a.width) * a.height <= static_cast<Wide>(b.width) * b.height && a != b;
}

// Runs the registration once per process; answers its once-flag's address.
const void* ensureTypesRegistered();
void registerTypes();

} // namespace Geometry
} // namespace Morvellan
