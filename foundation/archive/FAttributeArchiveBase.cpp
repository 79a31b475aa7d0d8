// Root entries of attribute archives.
#include "foundation/archive/FAttributeArchiveBase.h"

#include "foundation/archive/FXmlObject.h"

namespace Morvellan {

void FAttributeArchiveBase::addRootObject(const char8* name, CmObject* object)
{
	rootObjects.setObject(name, object, FAttributes::kNotOwned);
}

void FAttributeArchiveBase::addRootAttributes(const char8* name, CmObject* object)
{
	rootAttributes.setObject(name, object, FAttributes::kNotOwned);
}

CmObject* FAttributeArchiveBase::getRootObject(const char8* name, const char8* expectedClass)
{
	CmObject* root = FAttributes::objectOf(rootObjects.findValue(name));
	if (!root || !root->isTypeOf("FXmlObject", true))
		return nullptr;
	CmObject* object = static_cast<FXmlObject*>(root)->getObject();
	if (!object || (expectedClass && !object->isTypeOf(expectedClass, true)))
		return nullptr;
	object->addRef();
	return object;
}

bool FAttributeArchiveBase::restoreRootAttributes(const char8* name, CmObject* object)
{
	CmObject* root = FAttributes::objectOf(rootAttributes.findValue(name));
	if (!object || !root || !root->isTypeOf("FAttributes", true))
		return false;
	return object->restoreAttributes(*static_cast<FAttributes*>(root));
}

} // namespace Morvellan
