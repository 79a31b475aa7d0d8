// Interfaces of code that binds a value by an interface pointer instead of a target object: it hears
// of changes, and optionally of the boundaries of edits.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IValue2;

class IValueChangeTarget : public FUnknown
{
public:
	static constexpr FUID iid{0x8BE935EB, 0xA5B1415F, 0xA7E44F24, 0xE631BF3A};

	// Not called by the values; a binder may use it to announce that it now follows the value.
	virtual void valueBound(IValue2* value, int32 tag) = 0;
	// The value told its target of a change; value and tag identify it.
	virtual void valueChanged(IValue2* value, int32 tag) = 0;
};

class IValueEditTarget : public FUnknown
{
public:
	static constexpr FUID iid{0x4D8EB37D, 0xEFC14DF2, 0x8D1AC594, 0xFA2A1675};

	virtual void onBeginEdit(IValue2* value) = 0;
	virtual void onEndEdit(IValue2* value) = 0;
};

} // namespace Morvellan
