// The envelopes in which components travel through registries: an owning {name, object, deleter} and a
// borrowed {name, pointer} pair.
#pragma once

#include <utility>

namespace Morvellan::Core {

// Owns one object together with the function that gives it up. Move-only: a moved-from envelope holds no
// object and the do-nothing deleter, so the object is deleted exactly once, by whoever holds it last.
class AnyData
{
public:
	using Deleter = void (*)(void* object);

	static void keep(void*) {}

	AnyData() = default;
	AnyData(const char* name, void* object, Deleter deleter) : name(name), object(object), deleter(deleter ? deleter : &keep) {}
	AnyData(AnyData&& other) noexcept
	: name(other.name), object(std::exchange(other.object, nullptr)), deleter(std::exchange(other.deleter, &keep))
	{
	}
	AnyData& operator=(AnyData&& other) noexcept
	{
		if (this != &other)
		{
			reset();
			name = other.name;
			object = std::exchange(other.object, nullptr);
			deleter = std::exchange(other.deleter, &keep);
		}
		return *this;
	}
	AnyData(const AnyData&) = delete;
	AnyData& operator=(const AnyData&) = delete;
	~AnyData() { reset(); }

	// Gives the object up through its deleter and leaves the envelope empty.
	void reset()
	{
		void* held = std::exchange(object, nullptr);
		Deleter drop = std::exchange(deleter, &keep);
		if (held)
			drop(held);
	}

	// The interface name: a text of static storage duration, never copied.
	const char* name = nullptr;
	void* object = nullptr;
	Deleter deleter = &keep;
};

// A borrowed pair: the answer of a lookup (interface name and object), both null when there is none.
struct AnyRef
{
	const char* name = nullptr;
	void* pointer = nullptr;
};

} // namespace Morvellan::Core
