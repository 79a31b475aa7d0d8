// Points and rectangles in preference groups and attribute sets.
#include "foundation/defaults/GeometryDefaults.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/geometry/CmRect.h"
#include "foundation/defaults/FDefaults.h"

namespace Morvellan {

const Point* getDefaultsPoint(FDefaults& group, const char8* name)
{
	CmObject* object = group.getObject(name, "CmPoint");
	return object && object->isTypeOf("CmPoint", true) ? static_cast<CmPoint*>(object) : nullptr;
}

const Rect* getDefaultsRect(FDefaults& group, const char8* name)
{
	CmObject* object = group.getObject(name, "CmRect");
	return object && object->isTypeOf("CmRect", true) ? static_cast<CmRect*>(object) : nullptr;
}

void setDefaultsPoint(FDefaults& group, const char8* name, const Point& point)
{
	group.setObject(name, new CmPoint(point));
}

void setDefaultsRect(FDefaults& group, const char8* name, const Rect& rect)
{
	group.setObject(name, new CmRect(rect));
}

bool getAttributesPoint(FAttributes& attributes, const char8* name, Point& point)
{
	FAttributes* sub = attributes.getAttributes(name);
	if (!sub)
		return false;
	CmPoint value(point);
	value.restoreAttributes(*sub);
	point = value;
	return true;
}

bool getAttributesRect(FAttributes& attributes, const char8* name, Rect& rect)
{
	FAttributes* sub = attributes.getAttributes(name);
	if (!sub)
		return false;
	CmRect value(rect);
	value.restoreAttributes(*sub);
	rect = value;
	return true;
}

bool setAttributesPoint(FAttributes& attributes, const char8* name, const Point& point)
{
	auto* sub = new FAttributes;
	CmPoint(point).storeAttributes(*sub);
	attributes.setObjectValue(name, sub, 1);
	return true;
}

bool setAttributesRect(FAttributes& attributes, const char8* name, const Rect& rect)
{
	auto* sub = new FAttributes;
	CmRect(rect).storeAttributes(*sub);
	attributes.setObjectValue(name, sub, 1);
	return true;
}

} // namespace Morvellan
