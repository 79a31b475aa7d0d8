// Points and rectangles as persistent objects, stored in archives under "UPoint" and "URect".
#pragma once

#include "foundation/base/geometry/Rect.h"
#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class FStreamer;

class CmPoint : public CmObject, public Point
{
public:
	CmPoint() = default;
	explicit CmPoint(const Point& p) : Point(p) {}
	CmPoint(const CmPoint& other) : CmObject(other), Point(other) {}

	MORV_TYPE_TEST(CmPoint, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmPoint* clone() const override { return new CmPoint(*this); }

	bool isEqual(CmObject* other) const override;
	// By x, then y; 1 for null and other classes.
	int32 compare(CmObject* other) const override;
	// x, then y.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	bool writeToStreamer(FStreamer& streamer) const;
	bool readFromStreamer(FStreamer& streamer);
	// "H" and "V"; an absent one keeps its coordinate.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
};

class CmRect : public CmObject, public Rect
{
public:
	CmRect() = default;
	explicit CmRect(const Rect& r) : Rect(r) {}
	CmRect(const CmRect& other) : CmObject(other), Rect(other) {}

	MORV_TYPE_TEST(CmRect, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmRect* clone() const override { return new CmRect(*this); }

	bool isEqual(CmObject* other) const override;
	// By left, top, right, then bottom; 1 for null and other classes.
	int32 compare(CmObject* other) const override;
	// top, left, bottom, right.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "L", "T", "R", "B"; an absent one keeps its side.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
};

} // namespace Morvellan
