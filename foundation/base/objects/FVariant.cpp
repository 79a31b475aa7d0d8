// Tagged value: ownership of texts and objects on emptying and copying.
#include "foundation/base/objects/FVariant.h"

#include "foundation/base/objects/FUnknown.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Morvellan {

namespace {

template <class Char>
Char* duplicate(const Char* text)
{
	size_t length = 0;
	while (text[length])
		++length;
	auto* copy = static_cast<Char*>(std::malloc((length + 1) * sizeof(Char)));
	if (!copy)
		throw std::bad_alloc();
	std::memcpy(copy, text, (length + 1) * sizeof(Char));
	return copy;
}

} // namespace

FVariant& FVariant::operator=(const FVariant& other)
{
	// Emptying first would free or release the very value that is to be copied.
	if (this == &other)
		return *this;
	empty();
	type = other.type;
	intValue = other.intValue;
	if ((type & kString8) && string8)
	{
		string8 = duplicate(string8);
		type |= kOwner;
	}
	else if ((type & kString16) && string16)
	{
		string16 = duplicate(string16);
		type |= kOwner;
	}
	else if ((type & kObject) && object)
	{
		object->addRef();
		type |= kOwner;
	}
	return *this;
}

void FVariant::empty()
{
	if (type & kOwner)
	{
		if (type & kString8)
			std::free(const_cast<char8*>(string8));
		else if (type & kString16)
			std::free(const_cast<char16*>(string16));
		else if ((type & kObject) && object)
			object->release();
	}
	type = 0;
	intValue = 0;
}

void FVariant::setInt(int64 value)
{
	empty();
	type = kInteger;
	intValue = value;
}

void FVariant::setFloat(double value)
{
	empty();
	type = kFloat;
	floatValue = value;
}

void FVariant::setString8(const char8* text)
{
	empty();
	type = kString8;
	string8 = text;
}

void FVariant::setString16(const char16* text)
{
	empty();
	type = kString16;
	string16 = text;
}

void FVariant::setObject(FUnknown* object)
{
	empty();
	type = kObject;
	this->object = object;
}

void FVariant::setOwner(bool owner)
{
	if (owner)
		type |= kOwner;
	else
		type &= static_cast<uint16>(~kOwner);
}

} // namespace Morvellan
