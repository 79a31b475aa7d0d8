// The dictionaries' key/value pair: copying by clones, comparison and hashing by key.
#include "foundation/base/containers/CmAssociation.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmAssociation, CmObject, 0)

CmAssociation::CmAssociation(const CmAssociation& other)
    : CmObject(other), key(other.key ? other.key->clone() : nullptr), value(other.value ? other.value->clone() : nullptr)
{
}

CmAssociation& CmAssociation::operator=(const CmAssociation& other)
{
	if (this == &other)
		return *this;
	key = other.key ? other.key->clone() : nullptr;
	value = other.value ? other.value->clone() : nullptr;
	return *this;
}

const CmAssociation* CmAssociation::asAssociation(CmObject* other) const
{
	if (!other || !key || !other->isTypeOf("CmAssociation", true))
		return nullptr;
	return static_cast<const CmAssociation*>(other);
}

bool CmAssociation::isEqual(CmObject* other) const
{
	const CmAssociation* association = asAssociation(other);
	return association && key->isEqual(association->key);
}

int32 CmAssociation::compare(CmObject* other) const
{
	const CmAssociation* association = asAssociation(other);
	return association ? key->compare(association->key) : -1;
}

bool CmAssociation::writeBinary(FArchive& archive)
{
	const bool keyWritten = archive.writeObject(key);
	const bool valueWritten = archive.writeObject(value);
	return keyWritten && valueWritten;
}

bool CmAssociation::readBinary(FArchive& archive)
{
	key = archive.readObject("CmObject");
	value = archive.readObject("CmObject");
	if (key && value)
		return true;
	// The archive destroys an association that failed to read; it holds no references, so what
	// did arrive is released here.
	if (key)
		key->release();
	if (value)
		value->release();
	key = value = nullptr;
	return false;
}

uint32 CmAssociation::hash(uint32 tableSize) const
{
	return key ? key->hash(tableSize) : CmObject::hash(tableSize);
}

bool CmAssociation::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setObject(attributes, "Key", key);
	AttributeForms::setObject(attributes, "Obj", value);
	return true;
}

bool CmAssociation::restoreAttributes(FAttributes& attributes)
{
	key = AttributeForms::getObject(attributes, "Key");
	value = AttributeForms::getObject(attributes, "Obj");
	return true;
}

} // namespace Morvellan
