// The key/value pair of the dictionaries, compared and hashed by its key; it holds no references of
// its own: whoever stores it (a dictionary, by its ownership mode) looks after key and value.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class CmAssociation : public CmObject
{
public:
	CmAssociation() = default;
	// No references are added.
	CmAssociation(CmObject* key, CmObject* value) : key(key), value(value) {}
	// Clones of the other's key and value (null stays null).
	CmAssociation(const CmAssociation& other);
	// Clones of the other's key and value; the previous ones are not released.
	CmAssociation& operator=(const CmAssociation& other);
	~CmAssociation() override = default;

	MORV_TYPE_TEST(CmAssociation, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmAssociation* clone() const override { return new CmAssociation(*this); }

	// The key and then the value as object records; reading answers true only when both came.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// The key under "Key" and the value under "Obj", each only when not null; restoring takes both
	// over with a reference each (null when missing).
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	// By key: false (or -1) for a null key or another kind of object.
	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;

	CmObject* getKey() const { return key; }
	CmObject* getValue() const { return value; }
	void setKey(CmObject* newKey) { key = newKey; }
	void setValue(CmObject* newValue) { value = newValue; }

private:
	const CmAssociation* asAssociation(CmObject* other) const;

	CmObject* key = nullptr;
	CmObject* value = nullptr;
};

} // namespace Morvellan
