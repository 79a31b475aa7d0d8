// Interfaces through which components read and change a calendar date.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IDate : public FUnknown
{
public:
	static constexpr FUID iid{0x6A1F3C20, 0x94D24B7E, 0xA53B0C8E, 0x71D2E4F1};

	virtual tresult getDay(int32* day) = 0;
	virtual tresult getMonth(int32* month) = 0;
	virtual tresult getYear(int32* year) = 0;
	virtual tresult setToday() = 0;
	// The date in the locale's style (1 medium, 2 long, other short); buffer holds 128 units.
	virtual tresult toText(int32 style, char16* buffer) = 0;
};

// Setters answer 0 when the value was taken and 1 when it was refused.
class IDateModifier : public IDate
{
public:
	static constexpr FUID iid{0x2E8B5D64, 0x0C9A4F13, 0xB7F6E219, 0x5A3C8D07};

	virtual tresult setDay(int32 day) = 0;
	virtual tresult setMonth(int32 month) = 0;
	virtual tresult setYear(int32 year) = 0;
};

} // namespace Morvellan
