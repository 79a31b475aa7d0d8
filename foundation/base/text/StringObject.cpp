// The reference-counted string object and its two interface faces.
#include "foundation/base/text/StringObject.h"

namespace Morvellan {

tresult StringObject::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IStringResult::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IStringResult*>(this);
		return resultOk;
	}
	if (iidEqual(id, IString::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IString*>(this);
		return resultOk;
	}
	return FObject::queryInterface(id, obj);
}

void StringObject::setText(const char8* text)
{
	assign8(text);
}

void StringObject::setText8(const char8* text)
{
	assign8(text);
}

void StringObject::setText16(const char16* text)
{
	assignWide(text);
}

const char8* StringObject::getText8()
{
	return narrowText();
}

const char16* StringObject::getText16()
{
	return wideText();
}

void StringObject::take(void* buffer, bool isWide)
{
	String::take(buffer, isWide);
}

bool StringObject::isWideString() const
{
	return isWide();
}

} // namespace Morvellan
