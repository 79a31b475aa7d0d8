// Interface through which queued change notifications are dropped or delivered.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IUpdateManager : public FUnknown
{
public:
	static constexpr FUID iid{0x030B780C, 0xD6E6418D, 0x8CE00BC2, 0x09C834D4};

	virtual tresult dropQueuedUpdates(FUnknown* object) = 0;
	// A null object delivers the whole queue.
	virtual tresult deliverQueuedUpdates(FUnknown* object) = 0;
};

} // namespace Morvellan
