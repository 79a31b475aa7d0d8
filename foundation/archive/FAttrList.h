// The list values of attribute sets (integers, numbers, UTF-16 texts, objects, nested sets), each
// with the read position that the getNext operations advance, and the borrowed binary block.
#pragma once

#include "foundation/base/containers/CmArray.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/base/containers/TArray.h"

namespace Morvellan {

class FAttributes;

class FAttrList : public CmObject
{
public:
	FAttrList() = default;
	FAttrList(const FAttrList& other) : CmObject(other), readPosition(other.readPosition) {}

	MORV_TYPE_TEST(FAttrList, CmObject)

	virtual int32 getCount() const = 0;

	// Index of the next item handed out.
	int32 readPosition = 0;
};

class FIntList : public FAttrList
{
public:
	FIntList() = default;
	FIntList(const FIntList& other) = default;

	MORV_TYPE_TEST(FIntList, FAttrList)
	FIntList* clone() const override { return new FIntList(*this); }
	int32 getCount() const override { return values.total(); }

	TArray<int64> values{0, 10};
};

class FFloatList : public FAttrList
{
public:
	FFloatList() = default;
	FFloatList(const FFloatList& other) = default;

	MORV_TYPE_TEST(FFloatList, FAttrList)
	FFloatList* clone() const override { return new FFloatList(*this); }
	int32 getCount() const override { return values.total(); }

	TArray<double> values{0, 10};
};

class FStringList : public FAttrList
{
public:
	FStringList() = default;
	// The copy always owns private copies of the texts.
	FStringList(const FStringList& other);
	FStringList& operator=(const FStringList&) = delete;
	~FStringList() override;

	MORV_TYPE_TEST(FStringList, FAttrList)
	FStringList* clone() const override { return new FStringList(*this); }
	int32 getCount() const override { return values.total(); }

	// With copyText the text goes into a new malloc block; with markOwning the list owns its texts
	// from now on. A null text is stored as null.
	void append(const char16* text, bool copyText, bool markOwning);
	const char16* at(int32 index) const { return values.at(index); }

	TArray<char16*> values{0, 10};
	bool ownsTexts = false;
};

class FObjectList : public FAttrList
{
public:
	// owned: the list releases its items (container ownership 1), else it borrows them.
	explicit FObjectList(bool owned = true);
	FObjectList(const FObjectList& other) = default;

	MORV_TYPE_TEST(FObjectList, FAttrList)
	FObjectList* clone() const override { return new FObjectList(*this); }
	int32 getCount() const override { return items.total(); }
	bool isOwning() const { return items.getOwnership() == CmContainer::kOwned; }

	CmArray items;
};

class FSubList : public FAttrList
{
public:
	FSubList();
	FSubList(const FSubList& other) = default;

	MORV_TYPE_TEST(FSubList, FAttrList)
	FSubList* clone() const override { return new FSubList(*this); }
	int32 getCount() const override { return items.total(); }
	FAttributes* at(int32 index) const;

	// Of FAttributes, owned.
	CmArray items;
};

// Bytes that belong to someone else; copies point at the same bytes.
class FAttrBuffer : public CmObject
{
public:
	FAttrBuffer(void* data, int32 size) : data(data), size(size) {}
	FAttrBuffer(const FAttrBuffer& other) : CmObject(other), data(other.data), size(other.size) {}

	MORV_TYPE_TEST(FAttrBuffer, CmObject)
	FAttrBuffer* clone() const override { return new FAttrBuffer(*this); }

	void* data;
	int32 size;
};

} // namespace Morvellan
