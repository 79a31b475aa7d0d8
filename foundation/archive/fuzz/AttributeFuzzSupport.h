// Shared by the attribute-archive fuzz targets: every persistent class linked and registered, and a
// walk that makes every archived object of a list that was read and writes the list out again.
#pragma once

#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FBinArchive.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/objects/CmUID.h"
#include "foundation/path/fuzz/KnownClasses.h"

namespace Morvellan::Fuzz {

inline const MetaClass* const kAttributeClasses[] = {&FAttributes::metaClassRecord, &CmUID::metaClassRecord};

inline void walkAttributes(FAttributes& attributes, std::set<CmObject*>& emptied, int32 depth = 0)
{
	if (depth > 8)
		return;
	for (int32 i = 0; i < attributes.countAttributes() && i < 256; ++i)
	{
		FStringIDAttribute* entry = attributes.entryAt(i);
		if (!entry || !entry->getKey())
			continue;
		if (entry->getKind() != FAttributeValue::kObject)
			continue;
		if (CmObject* object = attributes.getObject(entry->getKey()))
			releaseRead(object, emptied);
		if (FAttributes* nested = attributes.getAttributes(entry->getKey()))
			walkAttributes(*nested, emptied, depth + 1);
	}
}

// Writing what was read must work on whatever the reader built.
inline void writeBack(FAttributes& attributes)
{
	FMemoryStream binary;
	FBinArchive(&binary, FBinArchive::kModeWrite).writeAttributeList(attributes);
	FMemoryStream xml;
	FXmlArchive(&xml, FXmlArchive::kModeWrite).writeObject("Defaults", attributes);
}

} // namespace Morvellan::Fuzz
