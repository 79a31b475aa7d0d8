// Named values exchanged between components that know each other only through interfaces.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class CmObject;

class IAttributeList : public FUnknown
{
public:
	static constexpr FUID iid{0xE72A95FB, 0xCBBC460E, 0xB8DEDE53, 0x82F79F25};

	virtual bool setInt(const char8* key, int64 value) = 0;
	virtual int64 getInt(const char8* key) = 0;
	virtual bool getInt(const char8* key, int64* value) = 0;
	virtual bool setFloat(const char8* key, double value) = 0;
	virtual double getFloat(const char8* key) = 0;
	virtual bool getFloat(const char8* key, double* value) = 0;
	// The text is copied.
	virtual bool setString(const char8* key, const char16* text) = 0;
	virtual const char16* getString(const char8* key) = 0;
	virtual bool hasAttribute(const char8* key) = 0;
	virtual bool removeAttribute(const char8* key) = 0;
	virtual bool isEmpty() = 0;
};

class IAttributeList2 : public IAttributeList
{
public:
	static constexpr FUID iid{0xDA76D0E4, 0x50CA4F1F, 0xB5CF917F, 0xC146583D};

	// Texts, numbers and integers go over; answers the number of entries, the skipped ones included.
	virtual int32 copyTo(IAttributeList* target) = 0;
	virtual bool setBinary(const char8* key, const void* data, int32 size) = 0;
	virtual bool getBinary(const char8* key, const void** data, int32* size) = 0;
	// Null unless the stored bytes are at least minimumSize.
	virtual const void* getBinaryData(const char8* key, int32 minimumSize) = 0;
	// A CmObject is stored without a reference (the caller keeps it alive); another component is
	// wrapped, the wrapper taking the place of one of the caller's references.
	virtual bool setObject(const char8* key, FUnknown* object) = 0;
	// No reference is added.
	virtual CmObject* getObject(const char8* key) = 0;
};

} // namespace Morvellan
