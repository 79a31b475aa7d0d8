// The records that attribute-archive readers make for archived objects: an instance (id, class name,
// stored attributes; the object is made from them on first request) and a reference to an instance
// by id, resolved once the whole document has been read.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

class FAttributes;

class FXmlObject : public CmObject
{
public:
	explicit FXmlObject(uint64 id) : id(id) {}
	FXmlObject(const FXmlObject& other) : CmObject(other), id(other.id) {}

	MORV_TYPE_TEST(FXmlObject, CmObject)

	// Records are equal by id, whatever their kind.
	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;

	// The object the record stands for, kept by the record (the caller adds its own reference).
	virtual CmObject* getObject() = 0;
	virtual FAttributes* getAttributes() = 0;
	virtual bool isClass(const char8* name) = 0;

	uint64 getId() const { return id; }

protected:
	uint64 id;
};

class FXmlInstance : public FXmlObject
{
public:
	// Takes over the caller's reference to attributes.
	FXmlInstance(uint64 id, const char8* className, FAttributes* attributes);
	// Shares the object and the attributes.
	FXmlInstance(const FXmlInstance& other);
	FXmlInstance& operator=(const FXmlInstance&) = delete;
	~FXmlInstance() override;

	MORV_TYPE_TEST(FXmlInstance, FXmlObject)
	FXmlInstance* clone() const override { return new FXmlInstance(*this); }

	// Makes the object once: by class name, restored from the attributes, which are released
	// afterwards. An unknown class is told to the archive error hook; after a failure the answer stays null.
	CmObject* getObject() override;
	FAttributes* getAttributes() override { return attributes; }
	bool isClass(const char8* name) override;

	const char8* getClassName() const { return storedClassName.narrowText(); }
	// The object, only when it has already been made.
	CmObject* getMadeObject() const { return object; }

private:
	CmObject* object = nullptr;
	FAttributes* attributes;
	String storedClassName;
	bool making = false;
};

class FXmlReference : public FXmlObject
{
public:
	explicit FXmlReference(uint64 id) : FXmlObject(id) {}
	FXmlReference(const FXmlReference& other);
	FXmlReference& operator=(const FXmlReference&) = delete;
	~FXmlReference() override;

	MORV_TYPE_TEST(FXmlReference, FXmlObject)
	FXmlReference* clone() const override { return new FXmlReference(*this); }

	CmObject* getObject() override;
	FAttributes* getAttributes() override;
	bool isClass(const char8* name) override;

	FXmlInstance* getTarget() const { return target; }
	// Adds a reference to the instance; a resolved reference keeps its first target.
	void setTarget(FXmlInstance* instance);

private:
	FXmlInstance* target = nullptr;
};

// Instances and references by id, other objects by address: (value / 16) modulo the bucket count.
uint32 archiveObjectHash(const CmObject* object, uint32 bucketCount);

// The name an object is archived and made again under: the storage name of its class's own
// record, else its class name.
const char8* archiveClassName(CmObject* object);

} // namespace Morvellan
