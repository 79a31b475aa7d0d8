// The sorted object array: insertion index and start index by binary search, growth by step, and
// its index-based iterator.
#include "foundation/base/containers/CmOrderedArray.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmOrderedArray, CmContainer, 0)

CmOrderedArray::CmOrderedArray(int32 initialCapacity, int32 growthStep) : growthStep(growthStep)
{
	if (initialCapacity > 0)
		reallocate(initialCapacity);
}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmContainer(other), growthStep(other.growthStep)
{
	if (other.countField > 0)
		reallocate(other.countField);
	copyFrom(&other);
}

CmOrderedArray::CmOrderedArray(const CmContainer& other) : growthStep(10)
{
	if (other.total() > 0)
		reallocate(other.total());
	copyFrom(&other);
}

CmOrderedArray& CmOrderedArray::operator=(const CmOrderedArray& other)
{
	if (this == &other)
		return *this;
	removeAll();
	reallocate(0);
	growthStep = other.growthStep;
	if (other.countField > 0)
		reallocate(other.countField);
	copyFrom(&other);
	return *this;
}

CmOrderedArray::~CmOrderedArray()
{
	removeAll();
	delete[] elements;
}

void CmOrderedArray::reallocate(int32 newCapacity)
{
	auto* block = newCapacity > 0 ? new CmObject*[static_cast<size_t>(newCapacity)]() : nullptr;
	const int32 kept = std::min(newCapacity, elementCount);
	if (kept > 0)
		std::memcpy(block, elements, static_cast<size_t>(kept) * sizeof(CmObject*));
	delete[] elements;
	elements = block;
	countField = std::max(newCapacity, 0);
}

bool CmOrderedArray::growForOne()
{
	if (elementCount < countField)
		return true;
	if (growthStep == 0)
		return false;
	int64 newCapacity;
	if (growthStep == -1)
		newCapacity = countField == 0 ? 10 : int64(countField) * 2;
	else
		newCapacity = int64(countField) + growthStep;
	// A step that would not make room (any negative step but -1) must not shrink the block under
	// the elements; nor may the capacity wrap.
	if (newCapacity <= elementCount || newCapacity > std::numeric_limits<int32>::max())
		return false;
	reallocate(static_cast<int32>(newCapacity));
	return true;
}

int32 CmOrderedArray::insertionIndex(CmObject* object) const
{
	if (elementCount == 0 || object->compare(elements[0]) < 0)
		return 0;
	if (object->compare(elements[elementCount - 1]) >= 0)
		return elementCount;
	int32 low = 0, high = elementCount - 1;
	int32 mid = high / 2;
	while (high >= low)
	{
		const int32 result = elements[mid]->compare(object);
		if (result == 0)
			break;
		if (result < 0)
			low = mid + 1;
		else
			high = mid - 1;
		mid = (low + high) / 2;
	}
	int32 index = std::max(mid, 0);
	while (index < elementCount && object->compare(elements[index]) >= 0)
		++index;
	return index;
}

int32 CmOrderedArray::startIndex(const CmObject* object) const
{
	if (!object || elementCount == 0)
		return -1;
	auto* given = const_cast<CmObject*>(object);
	if (elementCount <= 2)
	{
		for (int32 i = 0; i < elementCount; ++i)
		{
			if (elements[i]->isEqual(given))
				return i;
		}
		return -1;
	}
	int32 low = 0, high = elementCount - 1;
	int32 mid = high / 2;
	while (high >= low)
	{
		const int32 result = elements[mid]->compare(given);
		if (result == 0)
		{
			while (mid > 0 && elements[mid - 1]->compare(given) == 0)
				--mid;
			return mid;
		}
		if (result < 0)
			low = mid + 1;
		else
			high = mid - 1;
		mid = (low + high) / 2;
	}
	return -1;
}

bool CmOrderedArray::add(CmObject* object)
{
	if (!object || !growForOne())
		return false;
	const int32 index = insertionIndex(object);
	std::memmove(elements + index + 1, elements + index, static_cast<size_t>(elementCount - index) * sizeof(CmObject*));
	elements[index] = object;
	++elementCount;
	retainElement(object);
	return true;
}

bool CmOrderedArray::remove(CmObject* object)
{
	const int32 start = startIndex(object);
	if (start < 0)
		return false;
	for (int32 i = start; i < elementCount; ++i)
	{
		if (elements[i]->isEqual(object))
			return removeAt(i);
	}
	return false;
}

bool CmOrderedArray::removePointer(CmObject* object)
{
	const int32 start = startIndex(object);
	if (start < 0)
		return false;
	for (int32 i = start; i < elementCount; ++i)
	{
		if (elements[i] == object)
			return removeAt(i);
	}
	return false;
}

bool CmOrderedArray::removeCurrent(CmIterator* iterator)
{
	if (elementCount == 0 || !iterator || iterator->done())
		return false;
	const int32 index = indexOf(iterator);
	return index >= 0 && removeAt(index);
}

bool CmOrderedArray::removeAt(int32 index)
{
	if (index < 0 || index >= elementCount)
		return false;
	CmObject* element = elements[index];
	std::memmove(elements + index, elements + index + 1, static_cast<size_t>(elementCount - index - 1) * sizeof(CmObject*));
	elements[--elementCount] = nullptr;
	releaseElement(element);
	return true;
}

void CmOrderedArray::removeAll()
{
	const std::vector<CmObject*> dropped(elements, elements + elementCount);
	if (elementCount > 0)
		std::fill(elements, elements + elementCount, nullptr);
	elementCount = 0;
	for (CmObject* element : dropped)
		releaseElement(element);
}

CmObject* CmOrderedArray::at(int32 index) const
{
	if (index < 0 || index >= elementCount)
		return nullptr;
	return elements[index];
}

CmObject* CmOrderedArray::find(CmObject* object) const
{
	const int32 index = startIndex(object);
	return index >= 0 ? elements[index] : nullptr;
}

bool CmOrderedArray::contains(CmObject* object) const
{
	return startIndex(object) >= 0;
}

int32 CmOrderedArray::indexOf(const CmObject* object) const
{
	return startIndex(object);
}

int32 CmOrderedArray::indexOf(const CmIterator* iterator) const
{
	if (!iterator)
		return -1;
	const CmObject* current = iterator->current();
	if (!current)
		return -1;
	for (int32 i = 0; i < elementCount; ++i)
	{
		if (elements[i] == current)
			return i;
	}
	return -1;
}

int32 CmOrderedArray::occurrencesOf(CmObject* object) const
{
	if (!object)
		return 0;
	int32 found = 0;
	for (int32 i = 0; i < elementCount; ++i)
	{
		if (elements[i]->isEqual(object))
			++found;
	}
	return found;
}

void CmOrderedArray::setCapacity(int32 capacity)
{
	if (capacity < 0)
		return;
	if (capacity == 0)
	{
		removeAll();
		reallocate(0);
		return;
	}
	std::vector<CmObject*> dropped;
	if (capacity < elementCount)
		dropped.assign(elements + capacity, elements + elementCount);
	reallocate(capacity);
	elementCount = std::min(elementCount, capacity);
	for (CmObject* element : dropped)
		releaseElement(element);
}

void CmOrderedArray::sort()
{
	std::sort(elements, elements + elementCount, [](CmObject* a, CmObject* b) { return a->compare(b) < 0; });
}

CmIterator* CmOrderedArray::newIterator() const
{
	return new CmOrderedArrayIterator(this);
}

bool CmOrderedArrayIterator::done() const
{
	return index < 0 || index >= array->elementCount;
}

CmObject* CmOrderedArrayIterator::next()
{
	if (done())
		return nullptr;
	return array->elements[index++];
}

CmObject* CmOrderedArrayIterator::previous()
{
	if (done())
		return nullptr;
	return array->elements[index--];
}

CmObject* CmOrderedArrayIterator::current() const
{
	return done() ? nullptr : array->elements[index];
}

} // namespace Morvellan
