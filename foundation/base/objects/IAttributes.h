// Interface of an attribute set: named values (numbers, texts, objects), lists of values under a
// name, and byte blocks, through which objects and components store their state by name.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class FVariant;

class IAttributes : public FUnknown
{
public:
	static constexpr FUID iid{0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58};

	// Stores the value under the name; 0 when it was accepted.
	virtual tresult set(const char8* attributeId, const FVariant& value) = 0;
	// Appends the value to the list stored under the name.
	virtual tresult queue(const char8* listId, const FVariant& value) = 0;
	virtual tresult setBinaryData(const char8* attributeId, void* data, int32 size, bool copyBytes) = 0;
	// 0 when the name is present, value then holding it; the caller empties value afterwards,
	// which releases what the variant owns.
	virtual tresult get(const char8* attributeId, FVariant& value) = 0;
	// The next item of the list under the name; 1 at its end (the read position returns to 0).
	virtual tresult unqueue(const char8* listId, FVariant& value) = 0;
	virtual int32 getQueueItemCount(const char8* listId) = 0;
	virtual tresult resetQueue(const char8* listId) = 0;
	virtual tresult resetAllQueues() = 0;
	// Copies size bytes; 1 when the block is missing or smaller.
	virtual tresult getBinaryData(const char8* attributeId, void* data, int32 size) = 0;
	virtual int32 getBinaryDataSize(const char8* attributeId) = 0;
};

} // namespace Morvellan

namespace Morvellan {

// The attribute set as components see it: IAttributes plus walking the entries by index.
class IAttributes2 : public IAttributes
{
public:
	static constexpr FUID iid{0x1382126A, 0xFECA4871, 0x97D52A45, 0xB042AE99};

	virtual int32 countAttributes() = 0;
	// The entry's name, owned by the entry; null outside the range.
	virtual const char8* getAttributeName(int32 index) = 0;
};

} // namespace Morvellan
