// Interface through which components read and set a time value.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class ITime : public FUnknown
{
public:
	static constexpr FUID iid{0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024};

	// The local parts (daylight saving applied).
	virtual tresult getHour(int32* hour) = 0;
	virtual tresult getMinute(int32* minute) = 0;
	virtual tresult getSecond(int32* second) = 0;
	// The current local time of day, without a date.
	virtual tresult setNow() = 0;
	// Sets a date object (a CmDate behind the interface) to the local date of the time; 2 for
	// anything else.
	virtual tresult getDate(FUnknown* date) = 0;
};

} // namespace Morvellan
