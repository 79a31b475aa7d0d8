// Lets a component that is not a CmObject live in the classic object model: the wrapper holds a
// reference to it, forwards interface queries to it and persists it as its class id plus the
// attribute set the component fills.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class CmDelegatingUnknown;

// Told when a wrapper it made goes away (the component registry's descriptions).
class IDelegatingUnknownOwner
{
public:
	virtual ~IDelegatingUnknownOwner() = default;
	virtual void wrapperDestroyed(CmDelegatingUnknown* wrapper) = 0;
};

class CmDelegatingUnknown : public CmObject
{
public:
	CmDelegatingUnknown() = default;
	// Adds one reference to a non-null inner.
	CmDelegatingUnknown(FUnknown* inner, IDelegatingUnknownOwner* owner);
	CmDelegatingUnknown(const CmDelegatingUnknown&) = delete;
	CmDelegatingUnknown& operator=(const CmDelegatingUnknown&) = delete;
	~CmDelegatingUnknown() override;

	// Every query goes to the component; without one there is no interface.
	tresult queryInterface(const TUID id, void** obj) override;

	MORV_TYPE_TEST(CmDelegatingUnknown, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Wrappers of the same owner are equal (two without owner too); otherwise identity.
	bool isEqual(CmObject* other) const override;
	// The component's class id, then its attribute set; nothing without a persistent component.
	bool writeBinary(FArchive& archive) override;
	// Makes a new component for the stored class id and lets it load the stored attribute set.
	bool readBinary(FArchive& archive) override;
	// "GUID" and the component's state as the nested set "ObjData".
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	// A wrapper cannot be copied.
	CmObject* clone() const override { return nullptr; }

	FUnknown* getInner() const { return inner; }
	IDelegatingUnknownOwner* getOwner() const { return owner; }

private:
	// Releases the component and makes a new one for the class id (possibly none).
	void replaceInner(const FUID& classId);

	FUnknown* inner = nullptr;
	IDelegatingUnknownOwner* owner = nullptr;
};

} // namespace Morvellan
