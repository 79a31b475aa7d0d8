// Elements for the container tests: value objects that compare and test equality by their number,
// and a count of the ones alive so that tests see which were destroyed.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan::Testing {

// Equal and ordered by value; the tag tells equal but distinct objects apart and plays no part in
// comparisons.
class TestNumber : public CmObject
{
public:
	explicit TestNumber(int32 value = 0, int32 tag = 0) : value(value), tag(tag) { ++alive; }
	TestNumber(const TestNumber& other) : CmObject(other), value(other.value), tag(other.tag) { ++alive; }
	~TestNumber() override { --alive; }

	MORV_TYPE_TEST(TestNumber, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmObject* clone() const override { return new TestNumber(*this); }

	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	// Value and tag as two 32-bit integers.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;

	int32 value;
	int32 tag;
	static int32 alive;
};

// Finds itself equal to every object, while no TestNumber finds itself equal to it: shows which side
// of isEqual a container asks.
class Anything : public CmObject
{
public:
	MORV_TYPE_TEST(Anything, CmObject)
	bool isEqual(CmObject*) const override { return true; }
};

// Writes a word it then refuses to read back: an object the archive cannot produce.
class Unreadable : public CmObject
{
public:
	MORV_TYPE_TEST(Unreadable, CmObject)
	MORV_DECLARE_CLASS_RECORD
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
};

// The object's reference count, read without changing it.
inline int32 refs(CmObject* object)
{
	object->addRef();
	return static_cast<int32>(object->release());
}

} // namespace Morvellan::Testing
