// The hashed object set: a bucket array fixed at construction, chained buckets in the order of
// adding, an optional hash function of the owner and an optional tenfold growth.
#pragma once

#include "foundation/base/containers/CmContainer.h"
#include "foundation/base/objects/CmIterator.h"

namespace Morvellan {

struct CmHashTableNode
{
	CmHashTableNode* next;
	CmObject* element;
};

struct CmHashTableBucket
{
	int32 elements;
	CmHashTableNode* first;
	CmHashTableNode* last;
};

class CmHashTableIterator;

class CmHashTable : public CmContainer
{
public:
	// Answers the bucket index, below bucketCount, for an element.
	using HashFunction = uint32 (*)(const CmObject* element, uint32 bucketCount);

	CmHashTable() : CmHashTable(10) {}
	// No bucket array for a count below 1; the first add then makes one bucket.
	explicit CmHashTable(int32 buckets);
	CmHashTable(const CmHashTable& other);
	// As many buckets as the other holds elements.
	explicit CmHashTable(const CmContainer& other);
	// Takes the other's hash function and bucket count (not its growth flag), then its elements.
	CmHashTable& operator=(const CmHashTable& other);
	~CmHashTable() override;

	MORV_TYPE_TEST(CmHashTable, CmContainer)
	MORV_DECLARE_CLASS_RECORD
	CmHashTable* clone() const override { return new CmHashTable(*this); }

	// The container's form, read whole; the elements are hashed again as they are added.
	bool readBinary(FArchive& archive) override;

	// count() is the bucket count; total() the number of elements.
	int32 total() const override { return elementCount; }
	bool isEmpty() const override { return elementCount == 0; }
	// Duplicates are accepted; grows tenfold first when autoGrow is set and the table is full.
	bool add(CmObject* object) override;
	// The first element the object finds equal, taken from the object's bucket.
	bool remove(CmObject* object) override;
	bool removeCurrent(CmIterator* iterator) override;
	bool removeAt(int32 index) override;
	using CmContainer::removeAll;
	void removeAll() override;
	// Positions in iteration order, bounded by the number of elements.
	CmObject* at(int32 index) const override;
	CmObject* find(CmObject* object) const override;
	bool contains(CmObject* object) const override;
	// Looks only in the bucket of the object's own hash, so it must be a valid object.
	bool containsPointer(const void* address) const override;
	int32 occurrencesOf(CmObject* object) const override;
	CmIterator* newIterator() const override;

	// Existing elements are not moved: set it while the table is empty.
	void setHashFunction(HashFunction function) { hashFunction = function; }
	HashFunction getHashFunction() const { return hashFunction; }
	// Rebuilds the table with max(n, 1) buckets.
	void resize(int32 buckets);

	// When set, add grows the table tenfold once it holds twice as many elements as buckets.
	bool autoGrow = false;

protected:
	friend class CmHashTableIterator;

	uint32 bucketOf(const CmObject* object) const;
	// Unlinks the node holding that very address, releasing it by the mode.
	bool removeIdentical(CmObject* element);
	void freeBuckets();

	int32 elementCount = 0;
	CmHashTableBucket* buckets = nullptr;
	HashFunction hashFunction = nullptr;
};

class CmHashTableIterator : public CmIterator
{
public:
	explicit CmHashTableIterator(const CmHashTable* table) : table(table) { first(); }

	bool done() const override { return node == nullptr; }
	CmObject* next() override;
	CmObject* previous() override;
	CmObject* current() const override { return node ? node->element : nullptr; }
	void first() override;
	void last() override;

private:
	const CmHashTable* table;
	int32 bucket = 0;
	CmHashTableNode* node = nullptr;
};

} // namespace Morvellan
