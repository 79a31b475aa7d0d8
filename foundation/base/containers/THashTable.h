// Chained hash table of values with a fixed bucket count; equal values are kept side by side.
#pragma once

#include "foundation/base/containers/TContainer.h"

namespace Morvellan {

template <class T> class THashTableIterator;

template <class T>
class THashTable : public TContainer<T>
{
public:
    // Answers a bucket below bucketCount.
    using HashFunction = uint32_t (*)(const T& value, uint32_t bucketCount);

    // Without a hash function add fails and lookups find nothing.
    explicit THashTable(int32_t bucketCount = 10, HashFunction hashFunction = nullptr)
    : bucketCount(bucketCount > 0 ? bucketCount : 1), hashFunction(hashFunction), buckets(new Bucket[this->bucketCount])
    {
    }

    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    ~THashTable() override
    {
        removeAll();
        delete[] buckets;
    }

    TContainer<T>* newInstance() const override { return new THashTable<T>(10, hashFunction); }
    int32_t total() const override { return count; }
    bool isEmpty() const override { return count == 0; }
    int32_t size() const override { return bucketCount; }

    HashFunction getHashFunction() const { return hashFunction; }
    T& getEmptyElement() { return emptyElement; }

    bool add(const T& value) override
    {
        if (!hashFunction)
            return false;
        Bucket& bucket = buckets[bucketOf(value)];
        Node* node = new Node{nullptr, value};
        if (bucket.last)
            bucket.last->next = node;
        else
            bucket.first = node;
        bucket.last = node;
        ++bucket.count;
        ++count;
        return true;
    }

    bool remove(const T& value) override
    {
        if (!hashFunction)
            return false;
        const int32_t b = bucketOf(value);
        Node* before = nullptr;
        for (Node* node = buckets[b].first; node; before = node, node = node->next)
        {
            if (node->value == value)
            {
                unlink(b, before, node);
                return true;
            }
        }
        return false;
    }

    bool removeCurrent(TIterator<T>& iterator) override
    {
        T value = iterator.current();
        return remove(value);
    }

    bool removeAt(int32_t index) override
    {
        if (index < 0 || index >= count)
            return false;
        for (int32_t b = 0; b < bucketCount; ++b)
        {
            if (index >= buckets[b].count)
            {
                index -= buckets[b].count;
                continue;
            }
            Node* before = nullptr;
            Node* node = buckets[b].first;
            for (; index > 0; --index)
            {
                before = node;
                node = node->next;
            }
            unlink(b, before, node);
            return true;
        }
        return false;
    }

    void removeAll() override
    {
        for (int32_t b = 0; b < bucketCount; ++b)
        {
            for (Node* node = buckets[b].first; node;)
            {
                Node* next = node->next;
                delete node;
                node = next;
            }
            buckets[b] = Bucket{};
        }
        count = 0;
    }

    T& at(int32_t index) override
    {
        if (index < 0 || index >= count)
            return emptyElement;
        THashTableIterator<T> iterator(*this);
        for (int32_t i = 0; i < index; ++i)
            iterator.next();
        return iterator.current();
    }

    T& lookup(const T& value) override
    {
        Node* node = find(value);
        return node ? node->value : emptyElement;
    }

    bool contains(const T& value) const override { return find(value) != nullptr; }

    int32_t occurrences(const T& value) const override
    {
        int32_t n = 0;
        for (int32_t b = 0; b < bucketCount; ++b)
            for (Node* node = buckets[b].first; node; node = node->next)
                if (node->value == value)
                    ++n;
        return n;
    }

    TIterator<T>* newIterator() override { return new THashTableIterator<T>(*this); }

private:
    struct Node
    {
        Node* next;
        T value;
    };

    struct Bucket
    {
        int32_t count = 0;
        Node* first = nullptr;
        Node* last = nullptr;
    };

    int32_t bucketOf(const T& value) const
    {
        return static_cast<int32_t>(hashFunction(value, static_cast<uint32_t>(bucketCount)) %
                                    static_cast<uint32_t>(bucketCount));
    }

    Node* find(const T& value) const
    {
        if (!hashFunction)
            return nullptr;
        for (Node* node = buckets[bucketOf(value)].first; node; node = node->next)
            if (node->value == value)
                return node;
        return nullptr;
    }

    void unlink(int32_t b, Node* before, Node* node)
    {
        Bucket& bucket = buckets[b];
        if (before)
            before->next = node->next;
        else
            bucket.first = node->next;
        if (bucket.last == node)
            bucket.last = before;
        --bucket.count;
        --count;
        delete node;
    }

    T emptyElement{};
    int32_t bucketCount;
    HashFunction hashFunction;
    int32_t count = 0;
    Bucket* buckets;

    friend class THashTableIterator<T>;
};

// Walks the buckets in increasing position, each from its first node to its last.
template <class T>
class THashTableIterator : public TIterator<T>
{
public:
    explicit THashTableIterator(THashTable<T>& table) : table(table) { first(); }

    bool done() const override { return node == nullptr; }

    T& next() override
    {
        if (!node)
            return table.emptyElement;
        T& value = node->value;
        if (node->next)
            node = node->next;
        else
            moveToBucketFrom(bucket + 1, true);
        return value;
    }

    T& previous() override
    {
        if (!node)
            return table.emptyElement;
        T& value = node->value;
        Node* before = nullptr;
        for (Node* n = table.buckets[bucket].first; n != node; n = n->next)
            before = n;
        if (before)
            node = before;
        else
            moveToBucketFrom(bucket - 1, false);
        return value;
    }

    T& current() override { return node ? node->value : table.emptyElement; }

    void first() override { moveToBucketFrom(0, true); }
    void last() override { moveToBucketFrom(table.bucketCount - 1, false); }

private:
    using Node = typename THashTable<T>::Node;

    // Goes to the first (forward) or last node of the nearest non-empty bucket, or to the end.
    void moveToBucketFrom(int32_t start, bool forward)
    {
        for (int32_t b = start; b >= 0 && b < table.bucketCount; b += forward ? 1 : -1)
        {
            if (table.buckets[b].first)
            {
                bucket = b;
                node = forward ? table.buckets[b].first : table.buckets[b].last;
                return;
            }
        }
        bucket = forward ? table.bucketCount : -1;
        node = nullptr;
    }

    THashTable<T>& table;
    int32_t bucket = 0;
    Node* node = nullptr;
};

} // namespace Morvellan
