// Interface of an object that follows the changes of other objects.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IDependent : public FUnknown
{
public:
	static constexpr FUID iid{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};

	// message is chosen by the sender; 2 announces that the changed object is going away.
	virtual void update(FUnknown* changed, int32 message) = 0;
};

} // namespace Morvellan
