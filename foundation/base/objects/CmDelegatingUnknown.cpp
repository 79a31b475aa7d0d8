// The component wrapper: forwarding of interface queries and the component's persistence through
// IPersistent.
#include "foundation/base/objects/CmDelegatingUnknown.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/objects/CmUID.h"
#include "foundation/base/objects/ComponentFactory.h"
#include "foundation/base/objects/IAttributes.h"
#include "foundation/base/objects/IPersistent.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmDelegatingUnknown, CmObject, 0)

namespace {

// The component's IPersistent face with the query's reference, released by the caller.
IPersistent* persistentOf(FUnknown* component)
{
	if (!component)
		return nullptr;
	void* face = nullptr;
	if (component->queryInterface(IPersistent::iid, &face) != resultOk)
		return nullptr;
	return static_cast<IPersistent*>(face);
}

// The attribute set is reached through the class factory and its interfaces only: it lives in the archive library,
// above this one.
tresult saveComponent(IPersistent* persistent, CmObject* set)
{
	IAttributes* face = AttributeForms::faceOfSet(set);
	if (!face)
		return resultFalse;
	tresult result = persistent->saveToAttributes(face);
	face->release();
	return result;
}

tresult loadComponent(IPersistent* persistent, CmObject* set)
{
	IAttributes* face = AttributeForms::faceOfSet(set);
	if (!face)
		return resultFalse;
	tresult result = persistent->loadFromAttributes(face);
	face->release();
	return result;
}

} // namespace

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* inner, IDelegatingUnknownOwner* owner) : inner(inner), owner(owner)
{
	if (inner)
		inner->addRef();
}

CmDelegatingUnknown::~CmDelegatingUnknown()
{
	if (inner)
		inner->release();
	inner = nullptr;
	if (owner)
		owner->wrapperDestroyed(this);
}

tresult CmDelegatingUnknown::queryInterface(const TUID id, void** obj)
{
	if (!inner)
	{
		if (obj)
			*obj = nullptr;
		return resultNoInterface;
	}
	return inner->queryInterface(id, obj);
}

bool CmDelegatingUnknown::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmDelegatingUnknown", true))
		return static_cast<CmDelegatingUnknown*>(other)->owner == owner;
	return other == this;
}

void CmDelegatingUnknown::replaceInner(const FUID& classId)
{
	if (inner)
		inner->release();
	inner = ComponentFactory::createObjectByID(classId);
}

bool CmDelegatingUnknown::writeBinary(FArchive& archive)
{
	IPersistent* persistent = persistentOf(inner);
	if (!persistent)
		return false;
	bool written = false;
	CmObject* set = AttributeForms::newAttributes();
	char8 classId[16];
	if (set && saveComponent(persistent, set) == resultOk && persistent->getPersistentClassId(classId) == resultOk)
	{
		FUID id;
		id.copyFrom(classId);
		CmUID storedId(id);
		if (storedId.writeBinary(archive))
			written = set->writeBinary(archive);
	}
	if (set)
		set->release();
	persistent->release();
	return written;
}

bool CmDelegatingUnknown::readBinary(FArchive& archive)
{
	CmUID storedId;
	if (!storedId.readBinary(archive))
		return false;
	replaceInner(storedId);
	IPersistent* persistent = persistentOf(inner);
	if (!persistent)
		return false;
	bool loaded = false;
	CmObject* set = AttributeForms::newAttributes();
	if (set && set->readBinary(archive))
		loaded = loadComponent(persistent, set) == resultOk;
	if (set)
		set->release();
	persistent->release();
	return loaded;
}

bool CmDelegatingUnknown::storeAttributes(FAttributes& attributes)
{
	IPersistent* persistent = persistentOf(inner);
	if (!persistent)
		return false;
	char8 classId[16];
	if (persistent->getPersistentClassId(classId) != resultOk)
	{
		persistent->release();
		return false;
	}
	FUID id;
	id.copyFrom(classId);
	CmUID(id).storeAttributes(attributes);
	CmObject* set = AttributeForms::newAttributes();
	bool stored = set && saveComponent(persistent, set) == resultOk;
	persistent->release();
	stored = stored && AttributeForms::setHeldObject(attributes, "ObjData", set);
	if (set)
		set->release();
	return stored;
}

bool CmDelegatingUnknown::restoreAttributes(FAttributes& attributes)
{
	CmUID storedId;
	if (!storedId.restoreAttributes(attributes))
		return false;
	replaceInner(storedId);
	IPersistent* persistent = persistentOf(inner);
	if (!persistent)
		return false;
	bool loaded = false;
	if (CmObject* data = AttributeForms::getAttributes(attributes, "ObjData"))
	{
		loaded = loadComponent(persistent, data) == resultOk;
		data->release();
	}
	persistent->release();
	return loaded;
}

} // namespace Morvellan
