// Iterator over the entries of one folder of a file system. The entry paths it hands out belong to
// the iterator and stay valid until the next call on it.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class FPath;

class FFileIterator : public CmObject
{
public:
	// Holds the folder with a reference; null is allowed.
	explicit FFileIterator(FPath* folder);
	FFileIterator(const FFileIterator&) = delete;
	FFileIterator& operator=(const FFileIterator&) = delete;
	~FFileIterator() override;

	MORV_TYPE_TEST(FFileIterator, CmObject)

	CmObject* clone() const override { return nullptr; }
	// The entry at the cursor, or null; the cursor stays.
	virtual FPath* current() { return nullptr; }
	// The entry at the cursor, then the cursor moves on; null at the end.
	virtual FPath* next() { return nullptr; }
	virtual void first() {}

	FPath* getFolder() const { return folder; }

protected:
	FPath* folder;
};

} // namespace Morvellan
