// Type records and text forms of the geometry types. Texts are the numbers in field order separated by ','.
#include "foundation/core/Geometry.h"

#include "foundation/core/EnumTextIO.h"
#include "foundation/core/ReflectedType.h"
#include "foundation/core/SerializerRegistry.h"

#include <mutex>

namespace Morvellan::Geometry {

namespace {

using namespace Core;

template <class T>
void appendNumber(String& out, T value)
{
	if constexpr (std::is_integral_v<T>)
		out += std::to_string(value);
	else
		out += formatNumber(value, 6);
}

// A piece that does not parse leaves a double unchanged and sets an int32 to 0; numbers without a piece
// stay as they are.
template <class T>
void readNumber(T& target, const StringView& piece)
{
	T value = target;
	StringView copy = piece;
	if (parseText(value, copy))
		target = value;
	else if constexpr (std::is_integral_v<T>)
		target = 0;
}

template <class T, size_t N>
class NumbersText final : public TextIO
{
public:
	bool read(void* object, StringView& text) override
	{
		if (text.empty())
			return false;
		T* numbers = static_cast<T*>(object);
		const std::vector<StringView> pieces = splitText(text, ',', false);
		for (size_t i = 0; i < N && i < pieces.size(); ++i)
			readNumber(numbers[i], pieces[i]);
		return true;
	}
	bool write(const void* object, String& out) override
	{
		out.clear();
		const T* numbers = static_cast<const T*>(object);
		for (size_t i = 0; i < N; ++i)
		{
			if (i)
				out += ',';
			appendNumber(out, numbers[i]);
		}
		return true;
	}
};

template <class P>
bool pointLessOp(const void* a, const void* b)
{
	return pointLess(*static_cast<const P*>(a), *static_cast<const P*>(b));
}

template <class S>
bool sizeLessOp(const void* a, const void* b)
{
	return sizeLess(*static_cast<const S*>(a), *static_cast<const S*>(b));
}

template <class T>
TypeInfo* add(const char* name, bool (*less)(const void*, const void*))
{
	TypeDescription description = Reflect::describe<T>(name);
	description.equal = &Reflect::equal<T>;
	description.less = less;
	return TypeRegistry::instance().registerType(description);
}

template <class P>
void addPoint(const char* name, const char* number)
{
	TypeInfo* type = add<P>(name, &pointLessOp<P>);
	type->addField(ORV_REFLECT_FIELD(P, x, number, 0, 0));
	type->addField(ORV_REFLECT_FIELD(P, y, number, 0, 1));
}

template <class S>
void addSize(const char* name, const char* number)
{
	TypeInfo* type = add<S>(name, &sizeLessOp<S>);
	type->addField(ORV_REFLECT_FIELD(S, width, number, 0, 0));
	type->addField(ORV_REFLECT_FIELD(S, height, number, 0, 1));
}

template <class R>
void addRect(const char* name, const char* point, const char* size)
{
	TypeInfo* type = add<R>(name, nullptr);
	type->addField(ORV_REFLECT_FIELD(R, origin, point, 0, 0));
	type->addField(ORV_REFLECT_FIELD(R, size, size, 0, 1));
}

bool enumLess(const void* a, const void* b)
{
	return *static_cast<const int32_t*>(a) < *static_cast<const int32_t*>(b);
}

} // namespace

void registerTypes()
{
	addPoint<Point>("Geometry::Point", "double");
	addPoint<IntPoint>("Geometry::IntPoint", "int32");
	addSize<Size>("Geometry::Size", "double");
	addSize<IntSize>("Geometry::IntSize", "int32");
	addRect<Rect>("Geometry::Rect", "Geometry::Point", "Geometry::Size");
	addRect<IntRect>("Geometry::IntRect", "Geometry::IntPoint", "Geometry::IntSize");
	add<Direction>("Direction", &enumLess);
	add<Orientation>("Orientation", &enumLess);

	SerializerRegistry& serializers = SerializerRegistry::instance();
	serializers.setTextIO("Geometry::Point", new NumbersText<double, 2>);
	serializers.setTextIO("Geometry::Size", new NumbersText<double, 2>);
	serializers.setTextIO("Geometry::Rect", new NumbersText<double, 4>);
	serializers.setTextIO("Geometry::IntPoint", new NumbersText<int32_t, 2>);
	serializers.setTextIO("Geometry::IntSize", new NumbersText<int32_t, 2>);
	serializers.setTextIO("Geometry::IntRect", new NumbersText<int32_t, 4>);
	auto* orientation = new EnumTextIO<Orientation, 2>;
	orientation->setName(0, "horizontal");
	orientation->setName(1, "vertical");
	serializers.setTextIO("Orientation", orientation);
	auto* direction = new EnumTextIO<Direction, 9>;
	const char* names[] = {"north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west", "none"};
	for (size_t i = 0; i < 9; ++i)
		direction->setName(i, names[i]);
	serializers.setTextIO("Direction", direction);
}

const void* ensureTypesRegistered()
{
	static std::once_flag once;
	std::call_once(once, &registerTypes);
	return &once;
}

} // namespace Morvellan::Geometry

static_assert(sizeof(Morvellan::Geometry::Point) == 16 && sizeof(Morvellan::Geometry::IntPoint) == 8);
static_assert(sizeof(Morvellan::Geometry::Rect) == 32 && sizeof(Morvellan::Geometry::IntRect) == 16);
