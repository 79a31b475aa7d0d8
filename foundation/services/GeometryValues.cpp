// Points and rectangles in messages and attribute lists.
#include "foundation/services/GeometryValues.h"

#include "foundation/base/geometry/CmRect.h"
#include "foundation/services/FMessage.h"

namespace Morvellan {

const Point* getMessagePoint(FMessage* message, const char8* name)
{
	CmObject* object = message ? message->getObject(name) : nullptr;
	return object && object->isTypeOf("CmPoint", true) ? static_cast<CmPoint*>(object) : nullptr;
}

const Rect* getMessageRect(FMessage* message, const char8* name)
{
	CmObject* object = message ? message->getObject(name) : nullptr;
	return object && object->isTypeOf("CmRect", true) ? static_cast<CmRect*>(object) : nullptr;
}

void setMessagePoint(FMessage* message, const char8* name, const Point& point)
{
	if (message)
		message->setObject(name, new CmPoint(point), 1);
}

void setMessageRect(FMessage* message, const char8* name, const Rect& rect)
{
	if (message)
		message->setObject(name, new CmRect(rect), 1);
}

const Point* getListPoint(const FStrIDAttributeList& list, const char8* name)
{
	CmObject* object = list.getObject(name);
	return object && object->isTypeOf("CmPoint", true) ? static_cast<CmPoint*>(object) : nullptr;
}

const Rect* getListRect(const FStrIDAttributeList& list, const char8* name)
{
	CmObject* object = list.getObject(name);
	return object && object->isTypeOf("CmRect", true) ? static_cast<CmRect*>(object) : nullptr;
}

namespace {

// A list holding its own reference (type 2) leaves the one made here to be given back.
bool storeNew(FStrIDAttributeList& list, const char8* name, CmObject* object, int32 ownershipType, int32 creationFlags)
{
	const bool stored = list.setObject(name, object, ownershipType, creationFlags);
	if (!stored || ownershipType == 2)
		object->release();
	return stored;
}

} // namespace

bool setListPoint(FStrIDAttributeList& list, const char8* name, const Point& point, int32 ownershipType, int32 creationFlags)
{
	return storeNew(list, name, new CmPoint(point), ownershipType, creationFlags);
}

bool setListRect(FStrIDAttributeList& list, const char8* name, const Rect& rect, int32 ownershipType, int32 creationFlags)
{
	return storeNew(list, name, new CmRect(rect), ownershipType, creationFlags);
}

} // namespace Morvellan
