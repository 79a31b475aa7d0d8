// The general attribute set in which persistent objects and components store themselves by name.
// Its implementation belongs to the attribute archives; this is the face the foundation uses.
#pragma once

#include "foundation/archive/IAttributes.h"
#include "foundation/base/CmObject.h"

namespace Morvellan {

class String;

class FAttributes : public CmObject, public IAttributes
{
public:
	// Empty, with no entry array yet.
	FAttributes();
	~FAttributes() override;
	FAttributes(const FAttributes&) = delete;
	FAttributes& operator=(const FAttributes&) = delete;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FAttributes, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override;
	bool readBinary(FArchive& archive) override;

	// IAttributes
	tresult set(const char8* attributeId, const FVariant& value) override;
	tresult queue(const char8* listId, const FVariant& value) override;
	tresult setBinaryData(const char8* attributeId, void* data, int32 size, bool copyBytes) override;
	tresult get(const char8* attributeId, FVariant& value) override;
	tresult unqueue(const char8* listId, FVariant& value) override;
	int32 getQueueItemCount(const char8* listId) override;
	tresult resetQueue(const char8* listId) override;
	tresult resetAllQueues() override;
	tresult getBinaryData(const char8* attributeId, void* data, int32 size) override;
	int32 getBinaryDataSize(const char8* attributeId) override;

	// Texts: keepReference 0 copies; a null text removes the entry of the name.
	bool setString8(const char8* name, const char8* text, int32 keepReference);
	bool setString16(const char8* name, const char16* text, int32 keepReference);
	// Null when absent or not a text.
	const char8* getString8(const char8* name);
	const char16* getString16(const char8* name);

	// Owned by the set when owned says so; a null object stores nothing.
	bool setObject(const char8* name, CmObject* object, int32 owned);
	// With a reference added for the caller; null when absent or not of the expected class.
	CmObject* getObject(const char8* name, const char8* expectedClass);
	// The nested set stored under the name, no reference added; null when absent.
	FAttributes* getAttributes(const char8* name);
};

} // namespace Morvellan
