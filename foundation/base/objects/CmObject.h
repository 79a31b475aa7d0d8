// Root of the persistent model classes: value comparison and hashing, typed change notification,
// binary and attribute persistence, messages, class record and copying.
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/MetaClass.h"

namespace Morvellan {

class FArchive;    // binary object archive (files area)
class FAttributes; // attribute set (attribute archives)
class FMessage;    // named message (foundation services)

class CmObject : public FObject
{
public:
	CmObject() = default;
	// A copy is a new object with its creator's single reference; nothing is copied from the source.
	CmObject(const CmObject& other) : FObject(other) {}
	CmObject& operator=(const CmObject&) { return *this; }
	~CmObject() override = default;

	// Forwards to the typed update when the changed object is a CmObject of this process.
	void update(FUnknown* changed, int32 message) override;

	MORV_TYPE_TEST(CmObject, FObject)

	// Identity in this class; classes with a value compare their values.
	virtual bool isEqual(CmObject* other) const;
	// Below, at or above 0; by address in this class.
	virtual int32 compare(CmObject* other) const;
	// A bucket below tableSize; equal objects land in the same bucket.
	virtual uint32 hash(uint32 tableSize) const;
	virtual void update(CmObject* changed, int32 message);
	// True when the state was read or written; the archive checks its own error state afterwards.
	virtual bool readBinary(FArchive& archive);
	virtual bool writeBinary(FArchive& archive);
	// True when the class supports being stored as named attributes.
	virtual bool storeAttributes(FAttributes& attributes);
	virtual bool restoreAttributes(FAttributes& attributes);
	// True when the message was handled.
	virtual bool notify(FMessage* message);
	// The class's own registration record; every persistent class answers its own.
	virtual MetaClass* metaClass() const;
	// A copy with one reference, owned by the caller.
	virtual CmObject* clone() const;

	static MetaClass metaClassRecord;
};

} // namespace Morvellan
