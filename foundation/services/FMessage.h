// The application's message object: an 8-bit id and a sorted list of named, typed attributes,
// delivered directly through notify or posted through the messenger; its binary form is also a wire format.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"
#include "foundation/services/FStrIDAttributeList.h"
#include "foundation/services/IMessage.h"
#include "foundation/services/IObjectMessage.h"

namespace Morvellan {

class FMessage : public CmObject, public IMessage2, public IObjectMessage
{
public:
	FMessage() = default;
	explicit FMessage(const char8* messageId);
	// Copies the id and every attribute not marked as left out of copies.
	FMessage(const FMessage& other);
	FMessage& operator=(const FMessage&) = delete;
	~FMessage() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(FMessage, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// The id, a count of the stored entries, then those entries; pointers and transient entries stay out.
	bool writeBinary(FArchive& archive) override;
	bool readBinary(FArchive& archive) override;
	FMessage* clone() const override { return new FMessage(*this); }

	// IObjectMessage
	bool setObject(const char8* key, CmObject* object, int32 ownership) override;
	CmObject* getObject(const char8* key) override;

	// IMessage2
	tresult isMessageID(const char8* text) override;
	const char8* getMessageID() override;
	tresult setMessageID(const char8* text) override;
	tresult setInt(const char8* key, int64 value) override;
	tresult getInt(const char8* key, int64& value) override;
	tresult setFloat(const char8* key, double value) override;
	tresult getFloat(const char8* key, double& value) override;
	tresult setString8(const char8* key, const char8* text) override;
	const char8* getString8(const char8* key) override;
	tresult setInterface(const char8* key, FUnknown* unknown) override;
	FUnknown* getInterface(const char8* key) override;
	tresult setString16(const char8* key, const char16* text) override;
	const char16* getString16(const char8* key) override;
	tresult setText16(const char8* key, const char16* text) override;
	const char16* getText16(const char8* key) override;

	// The non-virtual twin of isMessageID.
	bool isMessage(const char8* text) const;

	bool setIntValue(const char8* key, int64 value);
	bool setFloatValue(const char8* key, double value);
	bool setString16Value(const char8* key, const char16* text);
	int64 getIntValue(const char8* key) const;
	double getFloatValue(const char8* key) const;
	const char16* getString16Value(const char8* key) const;

	bool hasAttribute(const char8* key) const;
	bool removeAttribute(const char8* key);

	// Held without a reference, never released and never written: for what lives only during a direct call.
	bool setPointer(const char8* key, void* pointer);
	// Null when absent or not a pointer.
	void* getPointer(const char8* key) const;

	// The message's interface as receivers are handed it; no reference added.
	IMessage2* asMessage2() { return this; }
	const FStrIDAttributeList& getAttributes() const { return attributes; }

private:
	FString messageId;
	FStrIDAttributeList attributes;
};

} // namespace Morvellan
