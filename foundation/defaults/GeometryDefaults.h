// Points and rectangles stored under a name in a preference group or an attribute set (window and
// view positions are kept this way).
#pragma once

#include "foundation/base/geometry/Rect.h"

namespace Morvellan {

class FAttributes;
class FDefaults;

// The value inside the group's object, valid while it exists; null when the name holds none.
const Point* getDefaultsPoint(FDefaults& group, const char8* name);
const Rect* getDefaultsRect(FDefaults& group, const char8* name);
// A new object holding a copy; the group owns it.
void setDefaultsPoint(FDefaults& group, const char8* name, const Point& point);
void setDefaultsRect(FDefaults& group, const char8* name, const Rect& rect);

// From the sub-set stored under the name, "H" and "V" ("L", "T", "R", "B"); absent ones keep their
// value. False when there is no sub-set.
bool getAttributesPoint(FAttributes& attributes, const char8* name, Point& point);
bool getAttributesRect(FAttributes& attributes, const char8* name, Rect& rect);
bool setAttributesPoint(FAttributes& attributes, const char8* name, const Point& point);
bool setAttributesRect(FAttributes& attributes, const char8* name, const Rect& rect);

} // namespace Morvellan
