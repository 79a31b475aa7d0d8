// A component's own defaults pool in an XML file of the settings folder, and its factory record.
#include "foundation/defaults/FPlugDefaults.h"

#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/objects/MetaClass.h"
#include "foundation/base/text/String.h"

namespace Morvellan {

namespace {

FUnknown* createPlugDefaults()
{
	return static_cast<IPlugDefaults*>(new FPlugDefaults);
}

MetaClass plugDefaultsRecord(nullptr, &createPlugDefaults, reinterpret_cast<const char8*>(IPlugDefaults::iid.toTUID()),
                             nullptr, 0);

} // namespace

tresult FPlugDefaults::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IPlugDefaults::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IPlugDefaults*>(this);
		return resultOk;
	}
	return FDefaultPool::queryInterface(id, obj);
}

bool FPlugDefaults::load(const char16* fileName, const char8* rootName)
{
	if (!fileName || !rootName)
		return false;
	return FXmlArchive::restoreObjectFromFile(String(fileName), rootName, this);
}

bool FPlugDefaults::save(const char16* fileName, const char8* rootName)
{
	if (!fileName || !rootName)
		return false;
	return FXmlArchive::storeObjectToFile(String(fileName), rootName, this, 0);
}

} // namespace Morvellan
