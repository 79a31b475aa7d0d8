// The sorted object array: elements kept in ascending compare order with binary search for insertion
// and lookup, growth by a per-array step, and its index-based iterator.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

class CmOrderedArray : public CmContainer
{
public:
	// Growth step -1 doubles the capacity (10 slots from none), 0 keeps a fixed size, others are added.
	explicit CmOrderedArray(int32 initialCapacity = 0, int32 growthStep = -1);
	// The other's growth step and capacity, then its mode and elements (cloned in owned mode).
	CmOrderedArray(const CmOrderedArray& other);
	// Growth step 10 and the other's total as capacity, then its mode and elements.
	explicit CmOrderedArray(const CmContainer& other);
	CmOrderedArray& operator=(const CmOrderedArray& other);
	~CmOrderedArray() override;

	MORV_TYPE_TEST(CmOrderedArray, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmOrderedArray* clone() const override { return new CmOrderedArray(*this); }

	// count() is the capacity; total() the number of elements.
	int32 total() const override { return elementCount; }
	bool isEmpty() const override { return elementCount == 0; }
	// Inserts behind the elements that compare equal, so equal elements keep the order of adding.
	bool add(CmObject* object) override;
	// The first element equal to object at or after its start index.
	bool remove(CmObject* object) override;
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 index) override;
	using CmContainer::removeAll;
	void removeAll() override;
	CmObject* at(int32 index) const override;
	// Above two elements these answer by compare alone (binary search), not by isEqual.
	CmObject* find(CmObject* object) const override;
	bool contains(CmObject* object) const override;
	int32 occurrencesOf(CmObject* object) const override;
	CmIterator* newIterator() const override;

	// As remove, but looking for that very address.
	bool removePointer(CmObject* object);
	// The start index of object: the first of the run of elements comparing equal to it; -1 when none.
	// The container's virtual indexOf walks in order with the object's isEqual instead.
	int32 indexOf(const CmObject* object) const;
	int32 indexOf(const CmIterator* iterator) const;
	// Elements at and beyond the new capacity are released; 0 empties the array and frees the slots.
	void setCapacity(int32 capacity);
	// Restores the order after sort keys changed; not stable.
	void sort();

	int32 getGrowthStep() const { return growthStep; }

private:
	friend class CmOrderedArrayIterator;

	bool growForOne();
	void reallocate(int32 newCapacity);
	int32 insertionIndex(CmObject* object) const;
	int32 startIndex(const CmObject* object) const;

	int32 growthStep;
	int32 elementCount = 0;
	CmObject** elements = nullptr;
};

class CmOrderedArrayIterator : public CmIterator
{
public:
	explicit CmOrderedArrayIterator(const CmOrderedArray* array) : array(array) {}

	bool done() const override;
	CmObject* next() override;
	CmObject* previous() override;
	CmObject* current() const override;
	void first() override { index = 0; }
	void last() override { index = array->elementCount - 1; }

private:
	const CmOrderedArray* array;
	int32 index = 0;
};

} // namespace Morvellan
