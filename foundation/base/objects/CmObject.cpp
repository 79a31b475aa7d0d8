// Default behaviour of the persistent root class and its registration as "CmObject".
#include "foundation/base/objects/CmObject.h"

#include <cstdint>

namespace Morvellan {

MetaClass CmObject::metaClassRecord("CmObject", &MetaClasses::createInstance<CmObject>, nullptr, nullptr, 0);

void CmObject::update(FUnknown* changed, int32 message)
{
	// Objects from outside the process (no FObject id) or already gone never reach the typed update.
	FObject* object = FObject::objectFromUnknown(changed);
	if (object && object->isTypeOf("CmObject", true))
		update(static_cast<CmObject*>(object), message);
}

bool CmObject::isEqual(CmObject* other) const
{
	return other == this;
}

int32 CmObject::compare(CmObject* other) const
{
	if (other == this)
		return 0;
	return reinterpret_cast<std::uintptr_t>(this) > reinterpret_cast<std::uintptr_t>(other) ? 1 : -1;
}

uint32 CmObject::hash(uint32 tableSize) const
{
	// Callers pass at least 1; a zero size answers 0 rather than dividing by zero.
	if (tableSize == 0)
		return 0;
	return static_cast<uint32>((reinterpret_cast<std::uintptr_t>(this) / 16) % tableSize);
}

void CmObject::update(CmObject*, int32) {}

bool CmObject::readBinary(FArchive&)
{
	return true;
}

bool CmObject::writeBinary(FArchive&)
{
	return true;
}

bool CmObject::storeAttributes(FAttributes&)
{
	return false;
}

bool CmObject::restoreAttributes(FAttributes&)
{
	return false;
}

bool CmObject::notify(FMessage*)
{
	return false;
}

MetaClass* CmObject::metaClass() const
{
	return &metaClassRecord;
}

CmObject* CmObject::clone() const
{
	return new CmObject(*this);
}

} // namespace Morvellan
