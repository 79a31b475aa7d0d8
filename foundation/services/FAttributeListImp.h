// The attribute-list interfaces over a string-keyed attribute list: a list of its own, or a view of
// the list field of another object.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/services/FStrIDAttributeList.h"
#include "foundation/services/IAttributeList.h"

namespace Morvellan {

class FAttributeListImp : public CmObject, public IAttributeList2
{
public:
	// With a list, a view of it that leaves it alone on destruction; with null, a list of its own.
	explicit FAttributeListImp(FStrIDAttributeList* list = nullptr);
	FAttributeListImp(const FAttributeListImp&) = delete;
	FAttributeListImp& operator=(const FAttributeListImp&) = delete;
	~FAttributeListImp() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	bool setInt(const char8* key, int64 value) override;
	int64 getInt(const char8* key) override;
	bool getInt(const char8* key, int64* value) override;
	bool setFloat(const char8* key, double value) override;
	double getFloat(const char8* key) override;
	bool getFloat(const char8* key, double* value) override;
	bool setString(const char8* key, const char16* text) override;
	const char16* getString(const char8* key) override;
	bool hasAttribute(const char8* key) override;
	bool removeAttribute(const char8* key) override;
	bool isEmpty() override;
	int32 copyTo(IAttributeList* target) override;
	bool setBinary(const char8* key, const void* data, int32 size) override;
	bool getBinary(const char8* key, const void** data, int32* size) override;
	const void* getBinaryData(const char8* key, int32 minimumSize) override;
	bool setObject(const char8* key, FUnknown* object) override;
	CmObject* getObject(const char8* key) override;

	FStrIDAttributeList& getList() { return *list; }

private:
	// The stored object of the key: an object entry's, or the CmObject behind an interface entry.
	CmObject* objectOf(const char8* key) const;

	FStrIDAttributeList* list;
	bool ownsList;
};

} // namespace Morvellan
