// Reference counting of the core framework's interfaces: add a reference, release one.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan::Core {

// Interfaces that objects of several implementations share derive from this one virtually, so that
// one count serves every interface of an object.
class IReference
{
public:
	virtual ~IReference() = default;
	// Both answer the count after the change.
	virtual int32 addRef() = 0;
	virtual int32 release() = 0;
};

// The base through which an implementation reaches an IReference that its interfaces inherit
// virtually.
class IVirtualReference : public virtual IReference
{
};

} // namespace Morvellan::Core
