// Root interface of every shared object and the result codes of interface calls.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/objects/FUID.h"

namespace Morvellan {

using tresult = int32;

enum : tresult
{
	resultOk = 0,
	resultFalse = 1,            // nothing done, nothing to do
	resultInvalidArgument = 2,  // a required out-pointer was null
	resultNoInterface = -1      // the id is not supported
};

// Interfaces carry their id as a constexpr constant named iid, so it exists before any code runs.
class FUnknown
{
public:
	static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

	// On success stores the interface's sub-object in obj with a reference added.
	virtual tresult queryInterface(const TUID id, void** obj) = 0;
	// Both answer the count after the change; release answers 0 when the object was destroyed.
	virtual uint32 addRef() = 0;
	virtual uint32 release() = 0;
};

} // namespace Morvellan
