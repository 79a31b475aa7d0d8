// Interface of a component that can make an independent copy of itself.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class ICloneable : public FUnknown
{
public:
	static constexpr FUID iid{0xD45406B9, 0x3A2D4443, 0x9DAD9BA9, 0x85A1454B};

	// A new copy with one reference for the caller, or null.
	virtual FUnknown* clone() = 0;
};

} // namespace Morvellan
