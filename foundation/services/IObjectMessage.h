// Object attributes of a message, reached by a cast of the object rather than by an interface query.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class CmObject;

class IObjectMessage
{
public:
	virtual ~IObjectMessage() = default;

	// An object value, or the classic object behind an interface value; no reference added.
	virtual CmObject* getObject(const char8* key) = 0;
	// ownership 1: owned; 2: a reference is added now; other: a plain pointer. Null removes the entry.
	virtual bool setObject(const char8* key, CmObject* object, int32 ownership) = 0;
};

} // namespace Morvellan
