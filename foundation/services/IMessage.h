// The message interfaces handed to receivers that are not classic objects: an 8-bit message id and
// named, typed attributes.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IMessage : public FUnknown
{
public:
	static constexpr FUID iid{0x9B3554AA, 0x04E94449, 0x9034D05B, 0x61F454F0};

	// 1 when the id equals text exactly (case-sensitive), else 0.
	virtual tresult isMessageID(const char8* text) = 0;
	virtual const char8* getMessageID() = 0;
	virtual tresult setMessageID(const char8* text) = 0;

	virtual tresult setInt(const char8* key, int64 value) = 0;
	// resultOk when the key exists, resultFalse (and 0 written) when not.
	virtual tresult getInt(const char8* key, int64& value) = 0;
	virtual tresult setFloat(const char8* key, double value) = 0;
	virtual tresult getFloat(const char8* key, double& value) = 0;
	virtual tresult setString8(const char8* key, const char8* text) = 0;
	// Null when absent or not a text.
	virtual const char8* getString8(const char8* key) = 0;
	// A reference is added; null removes the key's entry.
	virtual tresult setInterface(const char8* key, FUnknown* unknown) = 0;
	// No reference added.
	virtual FUnknown* getInterface(const char8* key) = 0;
};

class IMessage2 : public IMessage
{
public:
	static constexpr FUID iid{0xBA8586DE, 0xFC4A4737, 0x9BAD0542, 0xC8E6B953};

	virtual tresult setString16(const char8* key, const char16* text) = 0;
	virtual const char16* getString16(const char8* key) = 0;
	virtual tresult setText16(const char8* key, const char16* text) = 0;
	virtual const char16* getText16(const char8* key) = 0;
};

} // namespace Morvellan
