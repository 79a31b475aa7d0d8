// Interfaces through which components hand texts to each other without sharing a string class.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

// Receives one 8-bit text.
class IStringResult : public FUnknown
{
public:
	static constexpr FUID iid{0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8};

	virtual void setText(const char8* text) = 0;
};

// A text held by another component, readable and writable in either width.
class IString : public FUnknown
{
public:
	static constexpr FUID iid{0xF99DB7A3, 0x0FC14821, 0x800B0CF9, 0x8E348EDF};

	virtual void setText8(const char8* text) = 0;
	virtual void setText16(const char16* text) = 0;
	virtual const char8* getText8() = 0;
	virtual const char16* getText16() = 0;
	// Adopts a buffer from malloc holding zero-terminated text of the given width.
	virtual void take(void* buffer, bool isWide) = 0;
	virtual bool isWideString() const = 0;
};

} // namespace Morvellan
