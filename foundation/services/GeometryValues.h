// Points and rectangles stored under a name in a message or a string-keyed attribute list.
#pragma once

#include "foundation/base/geometry/Rect.h"
#include "foundation/services/FStrIDAttributeList.h"

namespace Morvellan {

class FMessage;

// The value inside the stored object, valid while it exists; null when the name holds none.
const Point* getMessagePoint(FMessage* message, const char8* name);
const Rect* getMessageRect(FMessage* message, const char8* name);
// A new object holding a copy, owned by the message.
void setMessagePoint(FMessage* message, const char8* name, const Point& point);
void setMessageRect(FMessage* message, const char8* name, const Rect& rect);

const Point* getListPoint(const FStrIDAttributeList& list, const char8* name);
const Rect* getListRect(const FStrIDAttributeList& list, const char8* name);
bool setListPoint(FStrIDAttributeList& list, const char8* name, const Point& point, int32 ownershipType, int32 creationFlags);
bool setListRect(FStrIDAttributeList& list, const char8* name, const Rect& rect, int32 ownershipType, int32 creationFlags);

} // namespace Morvellan
