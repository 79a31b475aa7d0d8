// Generated life-cycle operations and member descriptors for registering a C++ type with the type registry.
#pragma once

#include "foundation/core/TypeRegistry.h"

#include <cstddef>
#include <utility>

namespace Morvellan::Core::Reflect {

template <class T>
void* create()
{
	return new T();
}
template <class T>
void destroy(void* object)
{
	delete static_cast<T*>(object);
}
template <class T>
void copy(const void* source, void* destination)
{
	*static_cast<T*>(destination) = *static_cast<const T*>(source);
}
template <class T>
void move(void* source, void* destination)
{
	*static_cast<T*>(destination) = std::move(*static_cast<T*>(source));
}
template <class T>
bool equal(const void* a, const void* b)
{
	return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}
template <class T>
bool less(const void* a, const void* b)
{
	return *static_cast<const T*>(a) < *static_cast<const T*>(b);
}
inline void* identity(void* object)
{
	return object;
}

// A description with create, destroy, copy and move of T.
template <class T>
TypeDescription describe(const char* name)
{
	TypeDescription description;
	description.name = name;
	description.size = sizeof(T);
	description.toPrimaryBase = &identity;
	description.create = &create<T>;
	description.destroy = &destroy<T>;
	description.copy = &copy<T>;
	description.move = &move<T>;
	return description;
}

// The descriptor of member M of Owner (use through ORV_REFLECT_FIELD).
template <class Owner, class M, M Owner::*member>
FieldInfo field(const char* name, const char* typeName, uint8_t flags, uint8_t ordinal)
{
	FieldInfo info;
	info.name = name;
	info.typeName = typeName;
	info.flags = flags;
	info.address = [](void* owner) -> void* { return &(static_cast<Owner*>(owner)->*member); };
	info.assign = [](void* owner, const void* value) { static_cast<Owner*>(owner)->*member = *static_cast<const M*>(value); };
	info.moveAssign = [](void* owner, void* value) { static_cast<Owner*>(owner)->*member = std::move(*static_cast<M*>(value)); };
	info.ordinal = ordinal;
	Owner probe{};
	info.offset = reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe);
	return info;
}

} // namespace Morvellan::Core::Reflect

#define ORV_REFLECT_FIELD(Owner, member, typeName, flags, ordinal)                                                   \
	::Morvellan::Core::Reflect::field<Owner, decltype(Owner::member), &Owner::member>(#member, typeName, flags, ordinal)
