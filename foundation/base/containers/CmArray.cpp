// The growable object array: growth by step, positional edits, sorted insertion and merging,
// sorting, and its index-based iterator.
#include "foundation/base/containers/CmArray.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/io/StreamBytesLeft.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmArray, CmContainer, 0)

namespace {

// The element block is plain malloc'ed memory, so that growth can extend it in place; only the
// first total() slots are ever read.
CmObject** newBlock(int32 capacity)
{
	auto* block = static_cast<CmObject**>(std::calloc(static_cast<size_t>(capacity), sizeof(CmObject*)));
	if (!block)
		throw std::bad_alloc();
	return block;
}
// Limits on a growth step read from a file: any step up to the small one is taken as it is, a
// larger one only when the remaining bytes could hold that many element records, and none beyond
// the largest (a million slots).
constexpr int32 kSmallGrowthStep = 1024;
constexpr int32 kMaxStoredGrowthStep = 1 << 20;
constexpr int64 kSmallestElementRecord = 4;

} // namespace

CmArray::CmArray(int32 initialCapacity, int32 growthStep) : growthStep(growthStep)
{
	if (initialCapacity > 0)
	{
		elements = newBlock(initialCapacity);
		countField = initialCapacity;
	}
}

CmArray::CmArray(const CmArray& other) : CmContainer(other), growthStep(other.growthStep)
{
	if (other.countField > 0)
	{
		elements = newBlock(other.countField);
		countField = other.countField;
	}
	copyFrom(&other);
}

CmArray::CmArray(const CmContainer& other) : growthStep(10)
{
	const int32 capacity = other.total();
	if (capacity > 0)
	{
		elements = newBlock(capacity);
		countField = capacity;
	}
	copyFrom(&other);
}

CmArray& CmArray::operator=(const CmArray& other)
{
	if (this == &other)
		return *this;
	removeAll();
	std::free(elements);
	elements = nullptr;
	countField = 0;
	growthStep = other.growthStep;
	if (other.countField > 0)
	{
		elements = newBlock(other.countField);
		countField = other.countField;
	}
	copyFrom(&other);
	return *this;
}

CmArray::~CmArray()
{
	removeAll();
	std::free(elements);
}

bool CmArray::writeBinary(FArchive& archive)
{
	if (!archive.getStreamer().writeInt32(growthStep < 0 ? 10 : growthStep))
		return false;
	return CmContainer::writeBinary(archive);
}

bool CmArray::readBinary(FArchive& archive)
{
	int32 step = 0;
	if (!archive.getStreamer().readInt32(step))
		return false;
	// The first element read allocates a whole step: a step no real array uses, or one far beyond
	// what the remaining bytes could fill, is damage.
	if (step > kMaxStoredGrowthStep)
		return false;
	if (step > kSmallGrowthStep)
	{
		const int64 left = streamBytesLeft(archive.getStreamer());
		if (left >= 0 && step > left / kSmallestElementRecord)
			return false;
	}
	// The stored form cannot tell doubling from a step of 10; doubling is what comes back.
	growthStep = step == 10 ? -1 : step;
	if (growthStep != 0)
		return CmContainer::readBinary(archive);
	// The capacity is not stored: a fixed-size array grows while it reads, so that no stored
	// element is refused, and is then fixed again at the size it needs.
	const int32 capacityBefore = countField;
	growthStep = -1;
	const bool result = CmContainer::readBinary(archive);
	growthStep = 0;
	const int32 needed = std::max(capacityBefore, elementCount);
	if (countField != needed)
		reallocate(needed);
	return result;
}

bool CmArray::reallocate(int32 newCapacity)
{
	if (newCapacity <= 0)
	{
		std::free(elements);
		elements = nullptr;
		countField = 0;
		return true;
	}
	// The slots past the elements are left as they come: nothing reads them before they are written.
	auto* block = static_cast<CmObject**>(std::realloc(elements, static_cast<size_t>(newCapacity) * sizeof(CmObject*)));
	if (!block)
		throw std::bad_alloc();
	elements = block;
	countField = newCapacity;
	return true;
}

bool CmArray::growForOne()
{
	if (elementCount < countField)
		return true;
	if (growthStep == 0)
		return false;
	int64 newCapacity;
	if (growthStep < 0)
		newCapacity = countField <= 0 ? 10 : int64(countField) * 2;
	else
		newCapacity = int64(countField) + growthStep;
	// A capacity the count field cannot hold refuses the element rather than wrapping.
	if (newCapacity > std::numeric_limits<int32>::max())
		return false;
	return reallocate(static_cast<int32>(newCapacity));
}

bool CmArray::addGrowing(CmObject* object)
{
	if (!object || (elementCount >= countField && !growForOne()))
		return false;
	elements[elementCount++] = object;
	retainElement(object);
	return true;
}

bool CmArray::insertAt(int32 index, CmObject* object)
{
	if (!object || index < 0 || index > elementCount || !growForOne())
		return false;
	std::memmove(elements + index + 1, elements + index, static_cast<size_t>(elementCount - index) * sizeof(CmObject*));
	elements[index] = object;
	++elementCount;
	retainElement(object);
	return true;
}

bool CmArray::insertBefore(CmObject* reference, CmObject* object)
{
	const int32 index = indexOf(reference);
	if (index < 0)
		return false;
	return insertAt(index, object);
}

int32 CmArray::sortedPosition(CmObject* object, int32 low, int32 high) const
{
	if (high == elementCount - 1 && object->compare(elements[high]) >= 0)
		return elementCount;
	if (low == 0 && object->compare(elements[0]) <= 0)
		return 0;
	int32 mid = (low + high) >> 1;
	while (low <= high)
	{
		const int32 result = object->compare(elements[mid]);
		if (result == 0)
			break;
		if (result > 0)
			low = mid + 1;
		else
			high = mid - 1;
		mid = (low + high) >> 1;
	}
	// A compare that contradicts itself can leave the bisection in front of the block.
	int32 position = std::max(mid, 0);
	while (position < elementCount && object->compare(elements[position]) >= 0)
		++position;
	return position;
}

bool CmArray::addSorted(CmObject* object)
{
	if (!object)
		return false;
	if (elementCount == 0)
		return add(object);
	return insertAt(sortedPosition(object, 0, elementCount - 1), object);
}

bool CmArray::addAllReserved(const CmContainer* other)
{
	if (!other)
		return true;
	const std::vector<CmObject*> incoming = snapshot(other);
	const int64 needed = int64(elementCount) + int64(incoming.size());
	if (needed > countField && needed <= std::numeric_limits<int32>::max())
		reallocate(static_cast<int32>(needed));
	for (CmObject* element : incoming)
		add(element);
	return true;
}

bool CmArray::mergeSorted(const CmContainer* other)
{
	std::vector<CmObject*> incoming = snapshot(other);
	std::erase(incoming, nullptr);
	if (incoming.empty())
		return true;
	const auto m = static_cast<int32>(incoming.size());
	const int64 needed = int64(elementCount) + m;
	if (needed > std::numeric_limits<int32>::max())
		return false;
	if (needed > countField)
		reallocate(static_cast<int32>(needed));

	if (elementCount == 0 || incoming.front()->compare(elements[elementCount - 1]) >= 0)
	{
		for (CmObject* element : incoming)
			elements[elementCount++] = element;
	}
	else if (incoming.back()->compare(elements[0]) <= 0)
	{
		std::memmove(elements + m, elements, static_cast<size_t>(elementCount) * sizeof(CmObject*));
		std::copy(incoming.begin(), incoming.end(), elements);
		elementCount += m;
	}
	else
	{
		// Positions found from both ends inwards, each search bounded by those already found.
		std::vector<int32> positions(static_cast<size_t>(m));
		int32 left = 0, right = m - 1;
		int32 lowBound = 0, highBound = elementCount - 1;
		while (left <= right)
		{
			const int32 found = sortedPosition(incoming[size_t(left)], lowBound, highBound);
			positions[size_t(left++)] = found;
			lowBound = std::min(found, elementCount - 1);
			if (left > right)
				break;
			const int32 foundRight = sortedPosition(incoming[size_t(right)], lowBound, highBound);
			positions[size_t(right--)] = foundRight;
			highBound = std::max(foundRight - 1, -1);
		}
		// One pass from the end: every element moves once, straight to its final slot.
		int32 source = elementCount - 1;
		int32 target = elementCount + m - 1;
		for (int32 j = m - 1; j >= 0; --j)
		{
			while (source >= 0 && source >= positions[size_t(j)])
				elements[target--] = elements[source--];
			elements[target--] = incoming[size_t(j)];
		}
		elementCount += m;
	}
	for (CmObject* element : incoming)
		retainElement(element);
	return true;
}

bool CmArray::replaceAt(int32 index, CmObject* object)
{
	if (!object || index < 0 || index >= elementCount)
		return false;
	CmObject* old = elements[index];
	elements[index] = object;
	retainElement(object);
	releaseElement(old);
	return true;
}

bool CmArray::swap(int32 index, int32 otherIndex)
{
	if (index < 0 || index >= elementCount || otherIndex < 0 || otherIndex >= elementCount)
		return false;
	std::swap(elements[index], elements[otherIndex]);
	return true;
}

bool CmArray::remove(CmObject* object)
{
	if (!object)
		return false;
	const int32 index = indexOfPointer(object);
	return index >= 0 && removeAt(index);
}

bool CmArray::removeCurrent(CmIterator* iterator)
{
	if (elementCount == 0 || !iterator)
		return false;
	CmObject* current = iterator->current();
	return current && remove(current);
}

bool CmArray::removeAt(int32 index)
{
	if (index < 0 || index >= elementCount)
		return false;
	CmObject* element = elements[index];
	std::memmove(elements + index, elements + index + 1, static_cast<size_t>(elementCount - index - 1) * sizeof(CmObject*));
	elements[--elementCount] = nullptr;
	releaseElement(element);
	return true;
}

void CmArray::removeAll()
{
	if (ownership == kNotOwned)
	{
		// Nothing to release, and the slots past the count are never read.
		elementCount = 0;
		return;
	}
	// Emptied before releasing, so that an element's destructor never sees a half-emptied array.
	const std::vector<CmObject*> dropped(elements, elements + elementCount);
	if (elementCount > 0)
		std::fill(elements, elements + elementCount, nullptr);
	elementCount = 0;
	for (CmObject* element : dropped)
		releaseElement(element);
}

void CmArray::setCapacity(int32 capacity)
{
	if (capacity < 0)
		return;
	if (capacity == 0)
	{
		removeAll();
		std::free(elements);
		elements = nullptr;
		countField = 0;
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

void CmArray::sort()
{
	std::sort(elements, elements + elementCount, [](CmObject* a, CmObject* b) { return a->compare(b) < 0; });
}

CmObject* CmArray::at(int32 index) const
{
	if (index < 0 || index >= elementCount)
		return nullptr;
	return elements[index];
}

CmObject* CmArray::find(CmObject* object) const
{
	const int32 index = indexOf(object);
	return index >= 0 ? elements[index] : nullptr;
}

bool CmArray::contains(CmObject* object) const
{
	return indexOf(object) >= 0;
}

bool CmArray::containsPointer(const void* address) const
{
	return indexOfPointer(address) >= 0;
}

int32 CmArray::occurrencesOf(CmObject* object) const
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

int32 CmArray::indexOf(const CmObject* object) const
{
	if (!object)
		return -1;
	for (int32 i = 0; i < elementCount; ++i)
	{
		if (elements[i]->isEqual(const_cast<CmObject*>(object)))
			return i;
	}
	return -1;
}

int32 CmArray::indexOfPointer(const void* address) const
{
	if (!address)
		return -1;
	for (int32 i = 0; i < elementCount; ++i)
	{
		if (elements[i] == address)
			return i;
	}
	return -1;
}

int32 CmArray::indexOfCurrent(const CmIterator* iterator) const
{
	return iterator ? indexOfPointer(iterator->current()) : -1;
}

CmIterator* CmArray::newIterator() const
{
	return new CmArrayIterator(this);
}

bool CmArrayIterator::done() const
{
	return index < 0 || index >= array->elementCount;
}

CmObject* CmArrayIterator::next()
{
	if (done())
		return nullptr;
	return array->elements[index++];
}

CmObject* CmArrayIterator::previous()
{
	if (done())
		return nullptr;
	return array->elements[index--];
}

CmObject* CmArrayIterator::current() const
{
	return done() ? nullptr : array->elements[index];
}

CmObject* CmArrayIterator::skip(int32 n)
{
	index += n;
	return current();
}

CmObject* CmArrayIterator::skipBack(int32 n)
{
	index -= n;
	return current();
}

} // namespace Morvellan
