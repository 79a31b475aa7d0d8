// Interface of the hub that keeps dependents and delivers change notifications.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IDependent;

class IUpdateHandler : public FUnknown
{
public:
	static constexpr FUID iid{0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37};

	virtual tresult addDependent(FUnknown* object, IDependent* dependent) = 0;
	virtual tresult removeDependent(FUnknown* object, IDependent* dependent) = 0;
	virtual tresult notifyDependentsNow(FUnknown* object, int32 message) = 0;
	virtual tresult queueDeferredUpdate(FUnknown* object, int32 message) = 0;
};

} // namespace Morvellan
