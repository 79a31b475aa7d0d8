// The Core value types the type registry registers itself when it is made.
#include "foundation/base/objects/FUID.h"
#include "foundation/core/AnyObject.h"
#include "foundation/core/CorePath.h"
#include "foundation/core/ReflectedType.h"
#include "foundation/core/Serializer.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

namespace Morvellan::Core {

namespace {

template <class T>
bool sameAddress(const void* a, const void* b)
{
	return *static_cast<T const*>(a) == *static_cast<T const*>(b);
}

template <class T>
bool addressLess(const void* a, const void* b)
{
	return std::less<const void*>()(*static_cast<T const*>(a), *static_cast<T const*>(b));
}

// Absolute, not relative: the type's machine epsilon.
template <class T>
bool nearlyEqual(const void* a, const void* b)
{
	constexpr double epsilon = std::is_same_v<T, float> ? 1.1920929e-7 : 2.220446049250313e-16;
	return std::fabs(static_cast<double>(*static_cast<const T*>(a)) - static_cast<double>(*static_cast<const T*>(b))) <=
	       epsilon;
}

bool fuidEqual(const void* a, const void* b)
{
	return std::memcmp(static_cast<const FUID*>(a)->toTUID(), static_cast<const FUID*>(b)->toTUID(), 16) == 0;
}

bool fuidLess(const void* a, const void* b)
{
	return std::memcmp(static_cast<const FUID*>(a)->toTUID(), static_cast<const FUID*>(b)->toTUID(), 16) < 0;
}

bool stringViewEqual(const void* a, const void* b)
{
	return static_cast<const StringView*>(a)->view() == static_cast<const StringView*>(b)->view();
}

bool stringViewLess(const void* a, const void* b)
{
	return static_cast<const StringView*>(a)->view() < static_cast<const StringView*>(b)->view();
}

bool pathLess(const void* a, const void* b)
{
	return static_cast<const Path*>(a)->text < static_cast<const Path*>(b)->text;
}

bool uriLess(const void* a, const void* b)
{
	const URI& x = *static_cast<const URI*>(a);
	const URI& y = *static_cast<const URI*>(b);
	return std::tie(x.scheme, x.authority, x.path, x.query, x.fragment) <
	       std::tie(y.scheme, y.authority, y.path, y.query, y.fragment);
}

template <class T>
void add(TypeRegistry& registry, const char* name, bool (*equal)(const void*, const void*),
         bool (*less)(const void*, const void*))
{
	typeNameOf<T>().set(name);
	TypeDescription description = Reflect::describe<T>(name);
	description.equal = equal;
	description.less = less;
	registry.registerType(description);
}

template <class T>
void addPlain(TypeRegistry& registry, const char* name)
{
	add<T>(registry, name, &Reflect::equal<T>, &Reflect::less<T>);
}

} // namespace

void registerBuiltInTypes(TypeRegistry& registry)
{
	TypeDescription voidType;
	voidType.name = "void";
	voidType.toPrimaryBase = &Reflect::identity;
	registry.registerType(voidType);
	add<void*>(registry, "void_ptr", &sameAddress<void*>, &addressLess<void*>);
	addPlain<bool>(registry, "bool");
	addPlain<uint8_t>(registry, "uint8");
	addPlain<uint16_t>(registry, "uint16");
	addPlain<uint32_t>(registry, "uint32");
	addPlain<uint64_t>(registry, "uint64");
	addPlain<int8_t>(registry, "int8");
	addPlain<int16_t>(registry, "int16");
	addPlain<int32_t>(registry, "int32");
	addPlain<int64_t>(registry, "int64");
	add<float>(registry, "float", &nearlyEqual<float>, &Reflect::less<float>);
	add<double>(registry, "double", &nearlyEqual<double>, &Reflect::less<double>);
	add<const char*>(registry, "char_ptr", &sameAddress<const char*>, &addressLess<const char*>);
	add<const char16_t*>(registry, "tchar_ptr", &sameAddress<const char16_t*>, &addressLess<const char16_t*>);
	add<FUID>(registry, "FUID", &fuidEqual, &fuidLess);
	addPlain<String>(registry, "Core::String");
	add<StringView>(registry, "Core::StringView", &stringViewEqual, &stringViewLess);
	add<Path>(registry, "Core::Path", &Reflect::equal<Path>, &pathLess);
	add<URI>(registry, "Core::URI", &Reflect::equal<URI>, &uriLess);
	add<AnyObject>(registry, "Core::AnyObject", &Reflect::equal<AnyObject>, &Reflect::less<AnyObject>);
	add<AnyProp>(registry, "Core::AnyProp", nullptr, nullptr);
	add<AnyProps>(registry, "Core::AnyProps", nullptr, nullptr);
	add<Structures::StringList>(registry, "Structures::StringList", &Reflect::equal<Structures::StringList>, nullptr);
	add<Structures::Int8List>(registry, "Structures::Int8List", &Reflect::equal<Structures::Int8List>, nullptr);
	add<Structures::UInt8List>(registry, "Structures::UInt8List", &Reflect::equal<Structures::UInt8List>, nullptr);
	add<Structures::Int16List>(registry, "Structures::Int16List", &Reflect::equal<Structures::Int16List>, nullptr);
	add<Structures::UInt16List>(registry, "Structures::UInt16List", &Reflect::equal<Structures::UInt16List>, nullptr);
	add<Structures::Int32List>(registry, "Structures::Int32List", &Reflect::equal<Structures::Int32List>, nullptr);
	add<Structures::UInt32List>(registry, "Structures::UInt32List", &Reflect::equal<Structures::UInt32List>, nullptr);
	add<Structures::Int64List>(registry, "Structures::Int64List", &Reflect::equal<Structures::Int64List>, nullptr);
	add<Structures::UInt64List>(registry, "Structures::UInt64List", &Reflect::equal<Structures::UInt64List>, nullptr);
	add<Structures::FloatList>(registry, "Structures::FloatList", &Reflect::equal<Structures::FloatList>, nullptr);
	add<Structures::DoubleList>(registry, "Structures::DoubleList", &Reflect::equal<Structures::DoubleList>, nullptr);
	add<Structures::BinaryData>(registry, "Structures::BinaryData", &Reflect::equal<Structures::BinaryData>, nullptr);
}

} // namespace Morvellan::Core
