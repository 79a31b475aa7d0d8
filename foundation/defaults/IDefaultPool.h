// The interfaces through which components read and write remembered settings in a defaults pool:
// typed values by group name and key.
#pragma once

#include "foundation/base/objects/FUID.h"
#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IDefaultPool : public FUnknown
{
public:
	static constexpr FUID iid{0x14960B00, 0xA15411D5, 0xBECC00A0, 0xC9A636BC};

	// Setters answer false when the group cannot be had; getters false, null or 0.
	virtual bool setInt(const char8* group, const char8* key, int32 value) = 0;
	virtual bool getInt(const char8* group, const char8* key, int32* value) = 0;
	virtual bool setFloat(const char8* group, const char8* key, double value) = 0;
	virtual bool getFloat(const char8* group, const char8* key, double* value) = 0;
	virtual bool setString(const char8* group, const char8* key, const char8* text) = 0;
	virtual const char8* getString(const char8* group, const char8* key) = 0;
};

class IDefaultPool2 : public IDefaultPool
{
public:
	static constexpr FUID iid{0x6A534E7E, 0xFB5C424C, 0x8FA86035, 0x6CAA9C13};

	// The pool takes over the caller's reference; null removes the entry.
	virtual bool setObject(const char8* group, const char8* key, FUnknown* object) = 0;
	// No reference added.
	virtual FUnknown* getObject(const char8* group, const char8* key) = 0;
};

class IDefaultPool3 : public IDefaultPool2
{
public:
	static constexpr FUID iid{0x1464F3B4, 0x08D64A65, 0xAFB8066A, 0x898649A4};

	virtual bool setWideString(const char8* group, const char8* key, const char16* text) = 0;
	virtual const char16* getWideString(const char8* group, const char8* key) = 0;
	virtual bool setString16(const char8* group, const char8* key, const char16* text) = 0;
	virtual const char16* getString16(const char8* group, const char8* key) = 0;
};

} // namespace Morvellan
