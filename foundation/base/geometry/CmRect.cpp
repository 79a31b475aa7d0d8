// The point and rectangle objects' forms.
#include "foundation/base/geometry/CmRect.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan {

namespace {

FUnknown* createPoint()
{
	return static_cast<FObject*>(new CmPoint);
}

FUnknown* createRect()
{
	return static_cast<FObject*>(new CmRect);
}

int32 order(int32 a, int32 b)
{
	return a < b ? -1 : (a > b ? 1 : 0);
}

void readInt(FAttributes& attributes, const char8* name, int32& target)
{
	int64 stored = 0;
	if (AttributeForms::getInt(attributes, name, stored) && stored >= INT32_MIN && stored <= INT32_MAX)
		target = static_cast<int32>(stored);
}

} // namespace

MetaClass CmPoint::metaClassRecord("UPoint", &createPoint, nullptr, &CmObject::metaClassRecord, 0);
MetaClass CmRect::metaClassRecord("URect", &createRect, nullptr, &CmObject::metaClassRecord, 0);

namespace {

// Attribute archives name an object whose record is named otherwise by its class name; these records
// let readers of such documents make the objects again.
MetaClass pointByClassName("CmPoint", &createPoint, nullptr, &CmObject::metaClassRecord, 0);
MetaClass rectByClassName("CmRect", &createRect, nullptr, &CmObject::metaClassRecord, 0);

} // namespace

bool CmPoint::isEqual(CmObject* other) const
{
	return other && other->isTypeOf("CmPoint", true) && static_cast<const Point&>(*static_cast<CmPoint*>(other)) == *this;
}

int32 CmPoint::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("CmPoint", true))
		return 1;
	const auto* p = static_cast<CmPoint*>(other);
	const int32 byX = order(x, p->x);
	return byX ? byX : order(y, p->y);
}

bool CmPoint::writeBinary(FArchive& archive)
{
	writeToStreamer(archive.getStreamer());
	return archive.checkError() == 0;
}

bool CmPoint::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 px = 0, py = 0;
	if (!streamer.readInt32(px) || !streamer.readInt32(py))
		return false;
	x = px;
	y = py;
	return archive.checkError() == 0;
}

bool CmPoint::writeToStreamer(FStreamer& streamer) const
{
	streamer.writeInt32(x);
	streamer.writeInt32(y);
	return true;
}

bool CmPoint::readFromStreamer(FStreamer& streamer)
{
	streamer.readInt32(x);
	streamer.readInt32(y);
	return true;
}

bool CmPoint::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setInt(attributes, "H", x);
	AttributeForms::setInt(attributes, "V", y);
	return true;
}

bool CmPoint::restoreAttributes(FAttributes& attributes)
{
	readInt(attributes, "H", x);
	readInt(attributes, "V", y);
	return true;
}

bool CmRect::isEqual(CmObject* other) const
{
	return other && other->isTypeOf("CmRect", true) && static_cast<const Rect&>(*static_cast<CmRect*>(other)) == *this;
}

int32 CmRect::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("CmRect", true))
		return 1;
	const auto* r = static_cast<CmRect*>(other);
	for (int32 result : {order(left, r->left), order(top, r->top), order(right, r->right), order(bottom, r->bottom)})
	{
		if (result)
			return result;
	}
	return 0;
}

bool CmRect::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	streamer.writeInt32(top);
	streamer.writeInt32(left);
	streamer.writeInt32(bottom);
	streamer.writeInt32(right);
	return archive.checkError() == 0;
}

bool CmRect::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 t = 0, l = 0, b = 0, r = 0;
	if (!streamer.readInt32(t) || !streamer.readInt32(l) || !streamer.readInt32(b) || !streamer.readInt32(r))
		return false;
	top = t;
	left = l;
	bottom = b;
	right = r;
	return archive.checkError() == 0;
}

bool CmRect::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setInt(attributes, "L", left);
	AttributeForms::setInt(attributes, "T", top);
	AttributeForms::setInt(attributes, "R", right);
	AttributeForms::setInt(attributes, "B", bottom);
	return true;
}

bool CmRect::restoreAttributes(FAttributes& attributes)
{
	readInt(attributes, "L", left);
	readInt(attributes, "T", top);
	readInt(attributes, "R", right);
	readInt(attributes, "B", bottom);
	return true;
}

} // namespace Morvellan
