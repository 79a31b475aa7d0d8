// The hashed object set, its growth and its iterator.
#include "foundation/base/containers/CmHashTable.h"

#include <memory>
#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmHashTable, CmContainer, 0)

CmHashTable::CmHashTable(int32 bucketCount)
{
	if (bucketCount > 0)
	{
		countField = bucketCount;
		buckets = new CmHashTableBucket[static_cast<size_t>(bucketCount)]();
	}
}

CmHashTable::CmHashTable(const CmHashTable& other) : CmContainer(other), autoGrow(other.autoGrow), hashFunction(other.hashFunction)
{
	if (other.countField > 0)
	{
		countField = other.countField;
		buckets = new CmHashTableBucket[static_cast<size_t>(countField)]();
	}
	copyFrom(&other);
}

CmHashTable::CmHashTable(const CmContainer& other) : CmHashTable(other.total())
{
	copyFrom(&other);
}

CmHashTable& CmHashTable::operator=(const CmHashTable& other)
{
	if (this == &other)
		return *this;
	removeAll();
	freeBuckets();
	hashFunction = other.hashFunction;
	if (other.countField > 0)
	{
		countField = other.countField;
		buckets = new CmHashTableBucket[static_cast<size_t>(countField)]();
	}
	copyFrom(&other);
	return *this;
}

CmHashTable::~CmHashTable()
{
	removeAll();
	freeBuckets();
}

void CmHashTable::freeBuckets()
{
	delete[] buckets;
	buckets = nullptr;
	countField = 0;
}

uint32 CmHashTable::bucketOf(const CmObject* object) const
{
	const auto bucketCount = static_cast<uint32>(countField);
	const uint32 index = hashFunction ? hashFunction(object, bucketCount) : object->hash(bucketCount);
	// A hash function answering outside the table must not reach past the bucket array.
	return index < bucketCount ? index : index % bucketCount;
}

void CmHashTable::resize(int32 bucketCount)
{
	if (bucketCount < 2)
		bucketCount = 1;
	auto* fresh = new CmHashTableBucket[static_cast<size_t>(bucketCount)]();
	CmHashTableBucket* old = buckets;
	const int32 oldCount = countField;
	buckets = fresh;
	countField = bucketCount;
	int32 moved = 0;
	for (int32 b = 0; b < oldCount; ++b)
	{
		CmHashTableNode* node = old[b].first;
		while (node)
		{
			CmHashTableNode* following = node->next;
			// Relinked rather than copied: the chain order within each new bucket is the old visiting
			// order, as a fresh append would give.
			CmHashTableBucket& target = buckets[bucketOf(node->element)];
			node->next = nullptr;
			if (target.last)
				target.last->next = node;
			else
				target.first = node;
			target.last = node;
			++target.elements;
			++moved;
			node = following;
		}
	}
	delete[] old;
	elementCount = moved;
}

bool CmHashTable::add(CmObject* object)
{
	if (!object)
		return false;
	// A table made without buckets gets one rather than dividing by zero.
	if (countField <= 0)
		resize(1);
	else if (autoGrow && elementCount / countField >= 2)
		resize(countField > INT32_MAX / 10 ? INT32_MAX : countField * 10);
	CmHashTableBucket& bucket = buckets[bucketOf(object)];
	auto* node = new CmHashTableNode{nullptr, object};
	if (bucket.last)
		bucket.last->next = node;
	else
		bucket.first = node;
	bucket.last = node;
	++bucket.elements;
	++elementCount;
	retainElement(object);
	return true;
}

bool CmHashTable::removeIdentical(CmObject* element)
{
	if (!element || countField <= 0)
		return false;
	// Its own bucket first; the scan of every bucket finds it even after a change of hash function.
	const auto home = static_cast<int32>(bucketOf(element));
	for (int32 step = -1; step < countField; ++step)
	{
		if (step == home)
			continue;
		CmHashTableBucket& bucket = buckets[step < 0 ? home : step];
		CmHashTableNode* previous = nullptr;
		for (CmHashTableNode* node = bucket.first; node; previous = node, node = node->next)
		{
			if (node->element != element)
				continue;
			if (previous)
				previous->next = node->next;
			else
				bucket.first = node->next;
			if (bucket.last == node)
				bucket.last = previous;
			--bucket.elements;
			--elementCount;
			delete node;
			releaseElement(element);
			return true;
		}
	}
	return false;
}

bool CmHashTable::remove(CmObject* object)
{
	if (!object || countField <= 0)
		return false;
	CmHashTableBucket& bucket = buckets[bucketOf(object)];
	CmHashTableNode* previous = nullptr;
	for (CmHashTableNode* node = bucket.first; node; previous = node, node = node->next)
	{
		if (!object->isEqual(node->element))
			continue;
		CmObject* element = node->element;
		if (previous)
			previous->next = node->next;
		else
			bucket.first = node->next;
		if (bucket.last == node)
			bucket.last = previous;
		--bucket.elements;
		--elementCount;
		delete node;
		releaseElement(element);
		return true;
	}
	return false;
}

bool CmHashTable::removeCurrent(CmIterator* iterator)
{
	if (!iterator || iterator->done())
		return false;
	return removeIdentical(iterator->current());
}

CmObject* CmHashTable::at(int32 index) const
{
	if (index < 0 || index >= elementCount)
		return nullptr;
	int32 skipped = 0;
	for (int32 b = 0; b < countField; ++b)
	{
		const CmHashTableBucket& bucket = buckets[b];
		if (index >= skipped + bucket.elements)
		{
			skipped += bucket.elements;
			continue;
		}
		CmHashTableNode* node = bucket.first;
		for (int32 i = skipped; i < index && node; ++i)
			node = node->next;
		return node ? node->element : nullptr;
	}
	return nullptr;
}

bool CmHashTable::removeAt(int32 index)
{
	CmObject* element = at(index);
	return element && removeIdentical(element);
}

void CmHashTable::removeAll()
{
	// Emptied before the elements are released, so an element's destructor never meets a table
	// that still holds freed elements.
	std::vector<CmObject*> dropped;
	dropped.reserve(static_cast<size_t>(elementCount));
	for (int32 b = 0; b < countField; ++b)
	{
		CmHashTableBucket& bucket = buckets[b];
		CmHashTableNode* node = bucket.first;
		while (node)
		{
			CmHashTableNode* following = node->next;
			dropped.push_back(node->element);
			delete node;
			node = following;
		}
		bucket = CmHashTableBucket{};
	}
	elementCount = 0;
	for (CmObject* element : dropped)
		releaseElement(element);
}

CmObject* CmHashTable::find(CmObject* object) const
{
	if (!object || countField <= 0)
		return nullptr;
	for (CmHashTableNode* node = buckets[bucketOf(object)].first; node; node = node->next)
	{
		if (object->isEqual(node->element))
			return node->element;
	}
	return nullptr;
}

bool CmHashTable::contains(CmObject* object) const
{
	return find(object) != nullptr;
}

bool CmHashTable::containsPointer(const void* address) const
{
	if (!address || countField <= 0)
		return false;
	const auto* object = static_cast<const CmObject*>(address);
	for (CmHashTableNode* node = buckets[bucketOf(object)].first; node; node = node->next)
	{
		if (node->element == address)
			return true;
	}
	return false;
}

int32 CmHashTable::occurrencesOf(CmObject* object) const
{
	if (!object)
		return 0;
	int32 found = 0;
	for (int32 b = 0; b < countField; ++b)
	{
		for (CmHashTableNode* node = buckets[b].first; node; node = node->next)
		{
			if (object->isEqual(node->element))
				++found;
		}
	}
	return found;
}

CmIterator* CmHashTable::newIterator() const
{
	return new CmHashTableIterator(this);
}

bool CmHashTable::readBinary(FArchive& archive)
{
	if (countField <= 0)
		resize(1);
	const bool result = CmContainer::readBinary(archive);
	// A long record read into a small table is spread out once rather than chained deep.
	if (elementCount > 2 * countField)
		resize(elementCount);
	return result;
}

void CmHashTableIterator::first()
{
	node = nullptr;
	for (bucket = 0; bucket < table->countField; ++bucket)
	{
		if (table->buckets[bucket].first)
		{
			node = table->buckets[bucket].first;
			return;
		}
	}
}

void CmHashTableIterator::last()
{
	node = nullptr;
	for (bucket = table->countField - 1; bucket >= 0; --bucket)
	{
		if (table->buckets[bucket].last)
		{
			node = table->buckets[bucket].last;
			return;
		}
	}
	bucket = 0;
}

CmObject* CmHashTableIterator::next()
{
	if (!node)
		return nullptr;
	CmObject* element = node->element;
	node = node->next;
	while (!node && ++bucket < table->countField)
		node = table->buckets[bucket].first;
	return element;
}

CmObject* CmHashTableIterator::previous()
{
	if (!node)
		return nullptr;
	CmObject* element = node->element;
	CmHashTableNode* head = table->buckets[bucket].first;
	if (node == head)
	{
		node = nullptr;
		while (!node && --bucket >= 0)
			node = table->buckets[bucket].last;
		if (bucket < 0)
			bucket = 0;
		return element;
	}
	CmHashTableNode* walk = head;
	while (walk->next != node)
		walk = walk->next;
	node = walk;
	return element;
}

} // namespace Morvellan
