// The growable array of object pointers: insertion order in one block, growth by a per-array step,
// positional access, sorted insertion and sorting, and its index-based iterator.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

class CmArray : public CmContainer
{
public:
	// Growth step -1 doubles the capacity (10 slots from none), 0 keeps a fixed size, n > 0 adds n.
	explicit CmArray(int32 initialCapacity = 0, int32 growthStep = -1);
	// The other's growth step and capacity, then its mode and elements (cloned in owned mode).
	CmArray(const CmArray& other);
	// Growth step 10 and the other's total as capacity, then its mode and elements.
	explicit CmArray(const CmContainer& other);
	CmArray& operator=(const CmArray& other);
	~CmArray() override;

	MORV_TYPE_TEST(CmArray, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmArray* clone() const override { return new CmArray(*this); }

	// The growth step (a negative one written as 10, and 10 read back as -1), then the container.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;

	// count() is the capacity; total() the number of elements.
	int32 total() const override { return elementCount; }
	bool isEmpty() const override { return elementCount == 0; }
	bool add(CmObject* object) override
	{
		// Room left and nothing to retain: the common case, inline where the array's type is known.
		if (object && elementCount < countField && ownership != kShared)
		{
			elements[elementCount++] = object;
			return true;
		}
		return addGrowing(object);
	}
	bool remove(CmObject* object) override;
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 index) override;
	using CmContainer::removeAll;
	void removeAll() override;
	CmObject* at(int32 index) const override;
	// These ask each element with the given object, where the container base asks the object.
	CmObject* find(CmObject* object) const override;
	bool contains(CmObject* object) const override;
	bool containsPointer(const void* address) const override;
	int32 occurrencesOf(CmObject* object) const override;
	CmIterator* newIterator() const override;

	// Inserts before index (index = total appends).
	bool insertAt(int32 index, CmObject* object);
	// Inserts before the first element equal to reference.
	bool insertBefore(CmObject* reference, CmObject* object);
	// Inserts at the sorted position: after equal elements, but before an equal first element.
	bool addSorted(CmObject* object);
	// Makes room for the other's elements at once, then adds them (no clones).
	bool addAllReserved(const CmContainer* other);
	// Inserts every element of an already sorted container into this sorted array.
	bool mergeSorted(const CmContainer* other);
	bool replaceAt(int32 index, CmObject* object);
	bool swap(int32 index, int32 otherIndex);
	// Elements beyond the new capacity are released; 0 empties the array and frees the block.
	void setCapacity(int32 capacity);
	// Ascending by compare; the order of elements that compare equal is not kept.
	void sort();

	// The first element that finds itself equal to object; the container's virtual indexOf asks the
	// object instead.
	int32 indexOf(const CmObject* object) const;
	int32 indexOfPointer(const void* address) const;
	int32 indexOfCurrent(const CmIterator* iterator) const;

	int32 getGrowthStep() const { return growthStep; }
	void setGrowthStep(int32 step) { growthStep = step; }

private:
	friend class CmArrayIterator;

	// Makes room for one more element; false for a full fixed-size array.
	bool growForOne();
	bool addGrowing(CmObject* object);
	bool reallocate(int32 newCapacity);
	// Sorted position among elements low to high (inclusive).
	int32 sortedPosition(CmObject* object, int32 low, int32 high) const;

	int32 growthStep;
	int32 elementCount = 0;
	CmObject** elements = nullptr;
};

class CmArrayIterator : public CmIterator
{
public:
	explicit CmArrayIterator(const CmArray* array) : array(array) {}

	bool done() const override;
	CmObject* next() override;
	CmObject* previous() override;
	CmObject* current() const override;
	void first() override { index = 0; }
	void last() override { index = array->elementCount - 1; }
	CmObject* skip(int32 n) override;
	CmObject* skipBack(int32 n) override;

private:
	const CmArray* array;
	int32 index = 0;
};

} // namespace Morvellan
