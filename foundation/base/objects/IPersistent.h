// Interface of a component that stores its state in an attribute set.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IAttributes;

class IPersistent : public FUnknown
{
public:
	static constexpr FUID iid{0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829};

	virtual tresult getPersistentClassId(char8 buffer[16]) = 0;
	virtual tresult saveToAttributes(IAttributes* attributes) = 0;
	virtual tresult loadFromAttributes(IAttributes* attributes) = 0;
};

} // namespace Morvellan
