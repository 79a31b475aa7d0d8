// How a String hands its text to variants and interfaces, and takes it from an IString.
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/IString.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

String::String(IString* object)
{
	if (!object)
		return;
	if (object->isWideString())
		assignWide(object->getText16());
	else
	{
		wide = 0;
		assign8(object->getText8());
	}
}

void String::toVariant(FVariant& value) const
{
	if (wide)
		value.setString16(wideText());
	else
		value.setString8(narrowText());
}

void String::passToVariant(FVariant& value)
{
	discardNarrowCopy();
	if (!buffer)
	{
		if (wide)
			value.setString16(kEmpty16);
		else
			value.setString8(kEmpty8);
		return;
	}
	void* text = pass();
	if (wide)
		value.setString16(static_cast<const char16*>(text));
	else
		value.setString8(static_cast<const char8*>(text));
	value.setOwner(true);
}

void String::toStringResult(IStringResult* result) const
{
	if (!result)
		return;
	if (!wide)
	{
		result->setText(narrowText());
		return;
	}
	void* face = nullptr;
	if (result->queryInterface(IString::iid.toTUID(), &face) == resultOk && face)
	{
		auto* target = static_cast<IString*>(face);
		target->setText16(wideText());
		target->release();
		return;
	}
	String narrow(*this);
	narrow.convertToNarrow(kCodePageDefault);
	result->setText(narrow.narrowText());
}

void String::toIString(IString* target) const
{
	if (!target)
		return;
	if (wide)
		target->setText16(wideText());
	else
		target->setText8(narrowText());
}

} // namespace Morvellan
